#include "core/fountain_element.h"

#include "core/text.h"

namespace tolvex {

namespace {

struct TypeName
{
    FountainElementType type;
    const char16_t *raw;
};

constexpr TypeName kTypeNames[] = {
    {FountainElementType::sceneHeading, u"sceneHeading"},
    {FountainElementType::action, u"action"},
    {FountainElementType::character, u"character"},
    {FountainElementType::dialogue, u"dialogue"},
    {FountainElementType::parenthetical, u"parenthetical"},
    {FountainElementType::transition, u"transition"},
    {FountainElementType::centered, u"centered"},
    {FountainElementType::lyrics, u"lyrics"},
    {FountainElementType::section, u"section"},
    {FountainElementType::synopsis, u"synopsis"},
    {FountainElementType::boneyard, u"boneyard"},
    {FountainElementType::pageBreak, u"pageBreak"},
    {FountainElementType::dualDialogue, u"dualDialogue"},
    {FountainElementType::more, u"more"},
    {FountainElementType::note, u"note"},
};

} // namespace

QString rawValue(FountainElementType type)
{
    for (const auto &entry : kTypeNames) {
        if (entry.type == type)
            return QString::fromUtf16(entry.raw);
    }
    return {};
}

std::optional<FountainElementType> fountainElementTypeFromRaw(const QString &raw)
{
    for (const auto &entry : kTypeNames) {
        if (raw == QStringView(entry.raw))
            return entry.type;
    }
    return std::nullopt;
}

const std::vector<FountainElementType> &allFountainElementTypes()
{
    static const std::vector<FountainElementType> all = [] {
        std::vector<FountainElementType> list;
        for (const auto &entry : kTypeNames)
            list.push_back(entry.type);
        return list;
    }();
    return all;
}

bool operator==(const FountainElement &a, const FountainElement &b)
{
    return a.id == b.id && a.type == b.type && text::canonicallyEqual(a.text, b.text)
        && a.sceneNumber.has_value() == b.sceneNumber.has_value()
        && (!a.sceneNumber || text::canonicallyEqual(*a.sceneNumber, *b.sceneNumber))
        && a.dual == b.dual && a.level == b.level && a.left == b.left && a.right == b.right
        && a.sourceRange == b.sourceRange;
}

} // namespace tolvex

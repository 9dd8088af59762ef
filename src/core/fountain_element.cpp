/*
 * Turns screenplay elements into JSON and back, and compares them. One table pairs each element
 * kind with its raw name; the lookups in both directions and the list of kinds are read from it,
 * so they cannot disagree. Writing and reading both recurse through the left and right columns of
 * a dual dialogue. The source range is not written, so an element read back has none.
 */
#include "core/fountain_element.h"

#include "core/json_coding.h"
#include "core/text.h"

#include <QJsonArray>
#include <limits>

namespace tolvex {

namespace {

struct TypeName
{
    FountainElementType type;
    const char16_t *raw;
};

// The names are what toJson writes and fromJson looks up, so changing one makes JSON written
// earlier unreadable. The rows keep the enum's order, which allFountainElementTypes passes on.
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

// A kind without a row gives a null string, which fromJson would then refuse as a type, so a new
// enum case needs its row here.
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
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<FountainElementType> all = [] {
        std::vector<FountainElementType> list;
        for (const auto &entry : kTypeNames)
            list.push_back(entry.type);
        return list;
    }();
    return all;
}

namespace {

QJsonArray elementsToJson(const std::vector<FountainElement> &elements)
{
    QJsonArray array;
    for (const auto &element : elements)
        array.append(element.toJson());
    return array;
}

} // namespace

QJsonObject FountainElement::toJson() const
{
    QJsonObject object{
        {QStringLiteral("id"), json::uuidText(id)},
        {QStringLiteral("type"), rawValue(type)},
        {QStringLiteral("text"), text},
        {QStringLiteral("dual"), dual},
    };
    // Optional fields are left out when unset rather than written as null; a set but empty column
    // still writes an empty array.
    if (sceneNumber)
        object.insert(QStringLiteral("sceneNumber"), *sceneNumber);
    if (level)
        object.insert(QStringLiteral("level"), *level);
    if (left)
        object.insert(QStringLiteral("left"), elementsToJson(*left));
    if (right)
        object.insert(QStringLiteral("right"), elementsToJson(*right));
    return object;
}

FountainElement FountainElement::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("Fountain element"));
    FountainElement element;
    element.id = reader.requiredUuid(QStringLiteral("id"));
    const QString raw = reader.requiredString(QStringLiteral("type"));
    const auto type = fountainElementTypeFromRaw(raw);
    // The failure has to leave the function, as the next line dereferences the type.
    if (!type)
        reader.fail(QStringLiteral("type"), QStringLiteral("is not an element kind (%1)").arg(raw));
    element.type = *type;
    element.text = reader.requiredString(QStringLiteral("text"));
    element.dual = reader.requiredBool(QStringLiteral("dual"));
    element.sceneNumber = reader.optionalString(QStringLiteral("sceneNumber"));
    // Checked before narrowing: with a 32-bit int, 2147483648 is refused instead of wrapping to a
    // negative level.
    if (const auto level = reader.optionalInt(QStringLiteral("level"))) {
        if (*level < std::numeric_limits<int>::min() || *level > std::numeric_limits<int>::max())
            reader.fail(QStringLiteral("level"), QStringLiteral("is out of range"));
        element.level = int(*level);
    }
    element.left = reader.optionalList<std::vector<FountainElement>>(QStringLiteral("left"));
    element.right = reader.optionalList<std::vector<FountainElement>>(QStringLiteral("right"));
    return element;
}

bool operator==(const FountainElement &a, const FountainElement &b)
{
    // Both scene numbers must be present or both absent before they are dereferenced; an absent
    // number differs from an empty one. Ids count too, so two elements with the same words but
    // fresh ids are unequal.
    return a.id == b.id && a.type == b.type && text::canonicallyEqual(a.text, b.text)
        && a.sceneNumber.has_value() == b.sceneNumber.has_value()
        && (!a.sceneNumber || text::canonicallyEqual(*a.sceneNumber, *b.sceneNumber))
        && a.dual == b.dual && a.level == b.level && a.left == b.left && a.right == b.right
        && a.sourceRange == b.sourceRange;
}

} // namespace tolvex

#include "core/unmarked_speakers.h"

#include "core/line_shapes/cue_shape.h"

#include <QHash>
#include <QStringList>

namespace tolvex {

namespace {

bool holdsCue(const std::vector<FountainElement> &elements)
{
    for (const FountainElement &element : elements) {
        if (element.type == FountainElementType::character)
            return true;
        if ((element.left && holdsCue(*element.left)) || (element.right && holdsCue(*element.right)))
            return true;
    }
    return false;
}

/// The name a paragraph of action opens with when a line of speech stands under it.
std::optional<QString> nameOverSpeech(const FountainElement &element)
{
    const qsizetype lineEnd = element.text.indexOf(u'\n');
    if (lineEnd < 0 || QStringView(element.text).mid(lineEnd + 1).trimmed().isEmpty())
        return std::nullopt;
    if (const auto cue = line_shapes::caselessCue(QStringView(element.text).first(lineEnd)))
        return cue->name;
    return std::nullopt;
}

} // namespace

std::optional<QString> UnmarkedSpeakers::exampleName(const ParsedFountain &script)
{
    if (holdsCue(script.elements))
        return std::nullopt;
    QHash<QString, int> counts;
    QStringList order;
    for (const FountainElement &element : script.elements) {
        if (element.type != FountainElementType::action)
            continue;
        if (const std::optional<QString> name = nameOverSpeech(element)) {
            if (!counts.contains(*name))
                order << *name;
            ++counts[*name];
        }
    }
    std::optional<QString> best;
    for (const QString &name : std::as_const(order)) {
        if (!best || counts.value(name) > counts.value(*best))
            best = name;
    }
    return best;
}

} // namespace tolvex

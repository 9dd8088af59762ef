/*
 * Suggests speakers whose names were left unmarked. One pass gathers the names that cues already
 * carry, both columns of dual dialogue included; a second takes the caseless name opening each
 * top-level action paragraph and drops those already gathered. What remains is counted and sorted
 * by frequency.
 */
#include "core/unmarked_speakers.h"

#include "core/cue_name.h"
#include "core/line_shapes/cue_shape.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace tolvex {

namespace {

/// The names of the cues among `elements`, dual dialogue's included.
void collectSpeakers(const std::vector<FountainElement> &elements, QSet<QString> &names)
{
    for (const FountainElement &element : elements) {
        if (element.type == FountainElementType::character) {
            QString name = CueName::of(element.text);
            // Without its "@", a marked cue's name can match the bare name read from an action
            // paragraph in namesOf.
            if (name.startsWith(u'@'))
                name.remove(0, 1);
            names.insert(name);
        }
        if (element.left)
            collectSpeakers(*element.left, names);
        if (element.right)
            collectSpeakers(*element.right, names);
    }
}

/// The name a paragraph of action opens with when a line of speech stands under it.
std::optional<QString> nameOverSpeech(const FountainElement &element)
{
    const qsizetype lineEnd = element.text.indexOf(u'\n');
    // A name alone, or with only blank lines under it, has no speech beneath it and is not
    // counted.
    if (lineEnd < 0 || QStringView(element.text).mid(lineEnd + 1).trimmed().isEmpty())
        return std::nullopt;
    if (const auto cue = line_shapes::caselessCue(QStringView(element.text).first(lineEnd)))
        return cue->name;
    return std::nullopt;
}

} // namespace

bool UnmarkedSpeakers::anyoneSpeaks(const ParsedFountain &script)
{
    QSet<QString> names;
    collectSpeakers(script.elements, names);
    return !names.isEmpty();
}

QStringList UnmarkedSpeakers::namesOf(const ParsedFountain &script)
{
    QSet<QString> speakers;
    collectSpeakers(script.elements, speakers);
    QHash<QString, int> counts;
    QStringList order;
    for (const FountainElement &element : script.elements) {
        if (element.type != FountainElementType::action)
            continue;
        if (const std::optional<QString> name = nameOverSpeech(element); name && !speakers.contains(*name)) {
            if (!counts.contains(*name))
                order << *name;
            ++counts[*name];
        }
    }
    // Stability keeps first-written order among equals: A once, B twice, C once gives B, A, C.
    std::stable_sort(order.begin(), order.end(),
                     [&counts](const QString &a, const QString &b) { return counts.value(a) > counts.value(b); });
    return order;
}

} // namespace tolvex

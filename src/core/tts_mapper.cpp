#include "core/tts_mapper.h"

#include "core/fountain_inline_formatter.h"
#include "core/regex.h"

#include <vector>

namespace tolvex {

namespace {

const Regex &ageNotePattern()
{
    static const Regex pattern(u"\\s+-\\s+[A-Z][A-Z]+(\\s+[A-Z][A-Z]+)*");
    return pattern;
}

const Regex &trailingParentheticalsPattern()
{
    static const Regex pattern(u"(?:\\s*\\([^)]*\\))+\\s*$");
    return pattern;
}

void collectCharacters(const std::vector<FountainElement> &elements, QSet<QString> &names)
{
    for (const FountainElement &element : elements) {
        if (element.type == FountainElementType::character) {
            const QString name = TTSMapper::cleanCueName(element.text);
            if (!name.isEmpty())
                names.insert(name);
        } else if (element.type == FountainElementType::dualDialogue) {
            if (element.left)
                collectCharacters(*element.left, names);
            if (element.right)
                collectCharacters(*element.right, names);
        }
    }
}

} // namespace

QString TTSMapper::cleanCueName(const QString &cue)
{
    QString name = cue;
    name.replace(QChar(0x2019), u'\'');
    if (name.contains(u'-'))
        name = ageNotePattern().replaceAll(name, u"");
    if (name.contains(u'('))
        name = trailingParentheticalsPattern().replaceAll(name, u"");
    return FountainInlineFormatter::plainText(name).trimmed();
}

QSet<QString> TTSMapper::characterNamesFromCues(const ParsedFountain &parsed)
{
    QSet<QString> names;
    collectCharacters(parsed.elements, names);
    return names;
}

} // namespace tolvex

// Script-to-speech mapping: element walk, pause rules, spoken scene headings and cue names.
#include "core/tts_mapper.h"

#include "core/cue_name.h"
#include "core/fountain_inline_formatter.h"
#include "core/printed_text.h"
#include "core/regex.h"
#include "core/text.h"

#include <QStringList>
#include <QTextBoundaryFinder>

namespace tolvex {

namespace {

bool isAllCapitals(const QString &text) { return text::uppercased(text) == text; }

QString plainTrimmed(const QString &text) { return FountainInlineFormatter::plainText(text).trimmed(); }

struct WalkState
{
    std::vector<SpeechUnit> units;
    std::optional<SpeechRole> previousRole;
};

void appendPause(WalkState &state, SpeechRole current)
{
    if (const auto pause = TTSMapper::pauseBetween(current, state.previousRole))
        state.units.push_back(SpeechUnit::pause(*pause));
}

QString spokenCue(const QString &cleaned)
{
    if (cleaned.size() >= 2 && isAllCapitals(cleaned))
        return TTSMapper::titleCased(cleaned);
    return cleaned;
}

PauseLength parentheticalPause(const QString &text)
{
    QString inner = text.trimmed();
    if (inner.size() >= 2 && inner.startsWith(u'(') && inner.endsWith(u')'))
        inner = inner.mid(1, inner.size() - 2);
    return TTSMapper::beatParentheticals().contains(text::lowercased(inner)) ? PauseLength::medium : PauseLength::short_;
}

void walk(const std::vector<FountainElement> &elements, WalkState &state, const QSet<QString> &characters,
          bool speakCharacterCues)
{
    std::optional<QString> speaker;
    for (const FountainElement &element : elements) {
        switch (element.type) {
        case FountainElementType::sceneHeading:
            appendPause(state, SpeechRole::sceneHeading);
            state.units.push_back(SpeechUnit::speak(TTSMapper::spokenSceneHeading(element.text), SpeechRole::sceneHeading));
            speaker.reset();
            state.previousRole = SpeechRole::sceneHeading;
            break;
        case FountainElementType::action:
            appendPause(state, SpeechRole::action);
            // A sung line is said without the mark that sets it apart on the page.
            state.units.push_back(SpeechUnit::speak(
                TTSMapper::spokenNarration(element.text, characters, lineMarksOf(element.type)), SpeechRole::action));
            state.previousRole = SpeechRole::action;
            break;
        case FountainElementType::character:
            appendPause(state, SpeechRole::characterCue);
            speaker = TTSMapper::cleanCueName(element.text);
            if (speakCharacterCues)
                state.units.push_back(SpeechUnit::speak(spokenCue(*speaker), SpeechRole::characterCue, speaker));
            state.previousRole = SpeechRole::characterCue;
            break;
        case FountainElementType::dialogue:
            appendPause(state, SpeechRole::dialogue);
            // A sung line is said without the mark that sets it apart on the page.
            state.units.push_back(SpeechUnit::speak(
                FountainInlineFormatter::plainText(element.text, LineMarks::sung).trimmed(), SpeechRole::dialogue, speaker));
            state.previousRole = SpeechRole::dialogue;
            break;
        case FountainElementType::parenthetical:
            state.units.push_back(SpeechUnit::pause(parentheticalPause(element.text)));
            break;
        case FountainElementType::transition:
            appendPause(state, SpeechRole::transition);
            state.units.push_back(SpeechUnit::speak(plainTrimmed(element.text), SpeechRole::transition));
            state.previousRole = SpeechRole::transition;
            break;
        case FountainElementType::centered:
            state.units.push_back(SpeechUnit::speak(TTSMapper::spokenNarration(element.text, characters), SpeechRole::centered));
            state.previousRole = SpeechRole::centered;
            break;
        case FountainElementType::lyrics:
            state.units.push_back(SpeechUnit::speak(TTSMapper::spokenNarration(element.text, characters), SpeechRole::lyrics));
            state.previousRole = SpeechRole::lyrics;
            break;
        case FountainElementType::dualDialogue:
            // Each column has a speaker of its own, but the pause rules see one continuous reading.
            if (element.left)
                walk(*element.left, state, characters, speakCharacterCues);
            if (element.right)
                walk(*element.right, state, characters, speakCharacterCues);
            break;
        case FountainElementType::section:
        case FountainElementType::synopsis:
        case FountainElementType::boneyard:
        case FountainElementType::pageBreak:
        case FountainElementType::more:
        case FountainElementType::note:
            break;
        }
    }
}

QString spokenSluglineWord(const QString &word)
{
    static const QString edgePunctuation = QStringLiteral(".,;:!?");
    qsizetype first = 0;
    qsizetype last = word.size();
    while (first < last && edgePunctuation.contains(word.at(first)))
        ++first;
    while (last > first && edgePunctuation.contains(word.at(last - 1)))
        --last;
    const QString core = word.mid(first, last - first);
    if (TTSMapper::acronyms().contains(text::uppercased(core)) && isAllCapitals(core))
        return word;
    if (!isAllCapitals(word))
        return word;
    if (word.contains(u'\'')) {
        const QStringList pieces = word.split(u'\'');
        if (pieces.size() == 2)
            return TTSMapper::titleCased(pieces.at(0)) + u'\'' + text::lowercased(pieces.at(1));
        return TTSMapper::titleCased(word);
    }
    return word.size() >= 2 ? TTSMapper::titleCased(word) : word;
}

QStringList wordsOf(const QString &text)
{
    QStringList words;
    QString current;
    for (const QChar c : text) {
        if (c.isSpace()) {
            if (!current.isEmpty())
                words.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    if (!current.isEmpty())
        words.append(current);
    return words;
}

bool isReCasedName(const QString &word, const QSet<QString> &characters)
{
    return word.size() >= 2 && isAllCapitals(word) && characters.contains(word);
}

} // namespace

const QSet<QString> &TTSMapper::acronyms()
{
    static const QSet<QString> set{
        "FBI", "CIA", "DEA", "ATF", "NSA", "CDC", "DMV", "NYPD", "LAPD", "DA",  "ADA", "PD",  "UC",
        "ID",  "AKA", "DUI", "DWI", "GPS", "BOLO", "DOA", "ICU", "ER",  "OR",  "IV",  "CPR", "EMT",
        "EMS", "DNA", "DNR", "PTSD", "MRI", "EKG", "CT",  "OD",  "BP",  "CSI", "SUV", "TV",  "UFO",
        "CEO", "CFO", "COO", "VP",  "PR",  "HR",  "MIA", "KIA", "POV", "PA"};
    return set;
}

const QHash<QString, QString> &TTSMapper::titleAbbreviations()
{
    static const QHash<QString, QString> table{
        {"Sgt.", "Sergeant"}, {"Lt.", "Lieutenant"}, {"Det.", "Detective"}, {"Capt.", "Captain"},
        {"Cpt.", "Captain"},  {"Cpl.", "Corporal"},  {"Col.", "Colonel"},   {"Maj.", "Major"},
        {"Gen.", "General"},  {"Cmdr.", "Commander"}, {"Pvt.", "Private"},  {"Ofc.", "Officer"},
        {"Adm.", "Admiral"},  {"Gov.", "Governor"},  {"Sen.", "Senator"},   {"Rep.", "Representative"},
        {"Rev.", "Reverend"}, {"Prof.", "Professor"}};
    return table;
}

const QSet<QString> &TTSMapper::beatParentheticals()
{
    static const QSet<QString> set{"beat",  "long beat",  "short beat", "a beat", "beat.",
                                   "pause", "long pause", "moment",     "silence"};
    return set;
}

std::vector<SpeechUnit> TTSMapper::utterances(const ParsedFountain &script, const QSet<QString> &characters,
                                   bool speakCharacterCues)
{
    WalkState state;
    walk(script.elements, state, characters, speakCharacterCues);
    return std::move(state.units);
}

std::vector<SpeechUnit> TTSMapper::utterancesInScenes(const ParsedFountain &script, int sceneOrdinal,
                                           const QSet<QString> &characters, bool speakCharacterCues)
{
    if (sceneOrdinal < 0)
        return {};
    int ordinal = 0;
    for (auto it = script.elements.begin(); it != script.elements.end(); ++it) {
        if (it->type != FountainElementType::sceneHeading)
            continue;
        if (ordinal++ != sceneOrdinal)
            continue;
        WalkState state;
        walk(std::vector<FountainElement>(it, script.elements.end()), state, characters, speakCharacterCues);
        return std::move(state.units);
    }
    return {};
}

QSet<QString> TTSMapper::characterNamesFromCues(const ParsedFountain &parsed) { return speakingCharacters(parsed); }

QSet<QString> TTSMapper::speakingCharacters(const ParsedFountain &script)
{
    QSet<QString> names;
    TTSMapper::collectCharacters(script.elements, names);
    return names;
}

void TTSMapper::collectCharacters(const std::vector<FountainElement> &elements, QSet<QString> &names)
{
    for (const FountainElement &element : elements) {
        if (element.type == FountainElementType::dualDialogue) {
            if (element.left)
                TTSMapper::collectCharacters(*element.left, names);
            if (element.right)
                TTSMapper::collectCharacters(*element.right, names);
            continue;
        }
        if (element.type != FountainElementType::character)
            continue;
        const QString name = cleanCueName(element.text);
        if (!name.isEmpty())
            names.insert(name);
    }
}

QString TTSMapper::speakableCharacterName(const QString &cue) { return spokenCue(cleanCueName(cue)); }

QString TTSMapper::cleanCueName(const QString &cue)
{
    // After a hyphen, or the en or em dash a word processor makes of one.
    static const Regex ageNote(u"\\s+[-\u2013\u2014]\\s+[A-Z][A-Z]+(\\s+[A-Z][A-Z]+)*");
    // Extensions in either bracket width: "(V.O.)", or the "（声）" of CJK input.
    static const Regex extensions(u"(?:\\s*[(\uFF08][^)\uFF09]*[)\uFF09])+\\s*$");
    // A note to self beside the name is no part of it.
    QString name = FountainInlineFormatter::removeNotes(cue);
    name.replace(QChar(0x2019), u'\'');
    name = ageNote.replaceAll(name, u"");
    if (const auto match = extensions.firstMatch(name))
        name.remove(match->start, match->length());
    return CueName::unquoted(plainTrimmed(name));
}

QString TTSMapper::titleCased(const QString &text)
{
    if (text.isEmpty())
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype firstEnd = finder.toNextBoundary();
    if (firstEnd <= 0)
        firstEnd = text.size();
    return text::uppercased(text.left(firstEnd)) + text::lowercased(text.mid(firstEnd));
}

std::optional<PauseLength> TTSMapper::pauseBetween(SpeechRole current, std::optional<SpeechRole> previous)
{
    if (!previous)
        return std::nullopt;
    if (current == SpeechRole::sceneHeading)
        return PauseLength::long_;
    if (*previous == SpeechRole::sceneHeading)
        return PauseLength::medium;
    if (current == SpeechRole::transition)
        return PauseLength::medium;
    if (*previous == SpeechRole::transition)
        return PauseLength::long_;
    if (current == SpeechRole::characterCue
        && (*previous == SpeechRole::characterCue || *previous == SpeechRole::dialogue))
        return PauseLength::medium;
    return std::nullopt;
}

QString TTSMapper::spokenSceneHeading(const QString &text)
{
    const QString heading = plainTrimmed(text);
    if (heading.isEmpty())
        return heading;

    struct SluglinePrefix
    {
        const Regex pattern;
        const char16_t *replacement;
    };
    static const SluglinePrefix prefixes[] = {
        {Regex(u"^INT\\.?/EXT\\.?\\s+", Regex::CaseInsensitive), u"Interior and exterior. "},
        {Regex(u"^EXT\\.?/INT\\.?\\s+", Regex::CaseInsensitive), u"Exterior and interior. "},
        {Regex(u"^I/E\\s+", Regex::CaseInsensitive), u"Interior and exterior. "},
        {Regex(u"^INT\\.?\\s+", Regex::CaseInsensitive), u"Interior. "},
        {Regex(u"^EXT\\.?\\s+", Regex::CaseInsensitive), u"Exterior. "},
        {Regex(u"^EST\\.?\\s+", Regex::CaseInsensitive), u"Establishing. "},
    };
    static const Regex partSeparator(u"\\s+-\\s+");

    for (const SluglinePrefix &prefix : prefixes) {
        const auto match = prefix.pattern.firstMatch(heading);
        if (!match || match->start != 0)
            continue;
        const QString rewritten = QString::fromUtf16(prefix.replacement) + heading.mid(match->end);
        const qsizetype prefixEnd = rewritten.indexOf(QStringLiteral(". "));
        const QString spokenPrefix = rewritten.left(prefixEnd) + u'.';
        const QString rest = rewritten.mid(prefixEnd + 2);

        QStringList parts;
        qsizetype from = 0;
        QStringList rawParts;
        for (const Regex::Match &separator : partSeparator.allMatches(rest)) {
            rawParts.append(rest.mid(from, separator.start - from));
            from = separator.end;
        }
        rawParts.append(rest.mid(from));
        for (const QString &raw : rawParts) {
            QStringList words;
            for (const QString &word : wordsOf(raw))
                words.append(spokenSluglineWord(word));
            if (!words.isEmpty())
                parts.append(words.join(u' '));
        }
        return spokenPrefix + u' ' + parts.join(QStringLiteral(", ")) + u'.';
    }

    QString unprefixed = heading;
    while (unprefixed.endsWith(u'.'))
        unprefixed.chop(1);
    return unprefixed + u'.';
}

QString TTSMapper::spokenNarration(const QString &text, const QSet<QString> &characters, LineMarks marks)
{
    const QString narration = FountainInlineFormatter::plainText(text, marks).trimmed();
    if (narration.isEmpty() || characters.isEmpty())
        return narration;

    static const Regex wordPattern(u"[A-Za-z]+(?:['\u2019][A-Za-z]+)?");
    QString result;
    qsizetype from = 0;
    for (const Regex::Match &match : wordPattern.allMatches(narration)) {
        result += QStringView(narration).mid(from, match.start - from);
        const QString word = narration.mid(match.start, match.length());
        qsizetype apostrophe = word.indexOf(u'\'');
        if (apostrophe < 0)
            apostrophe = word.indexOf(QChar(0x2019));
        if (apostrophe >= 0) {
            const QString head = word.left(apostrophe);
            if (isReCasedName(head, characters))
                result += titleCased(head) + word.at(apostrophe) + text::lowercased(word.mid(apostrophe + 1));
            else
                result += word;
        } else {
            result += isReCasedName(word, characters) ? titleCased(word) : word;
        }
        from = match.end;
    }
    result += QStringView(narration).mid(from);
    return result;
}

} // namespace tolvex

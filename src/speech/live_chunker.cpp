// Sentence detection, sentence grouping, word-limit splitting and voice chunking.
#include "speech/live_chunker.h"

#include "core/text.h"

namespace tolvex::LiveChunker {

namespace {

// Runs of spaces count as one separator because empty parts are skipped.
QStringList spaceSeparatedWords(const QString &text) { return text.split(u' ', Qt::SkipEmptyParts); }

bool isWordBreak(QChar c) { return c == u' ' || c == u'\n' || c == u'\r' || c == u'\t'; }

// Skips trailing breaks first, so the word before "Dr ." is still "Dr". Text made of breaks alone
// gives an empty word.
QString lastWord(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && isWordBreak(text.at(end - 1)))
        --end;
    qsizetype start = end;
    while (start > 0 && !isWordBreak(text.at(start - 1)))
        --start;
    return text.mid(start, end - start);
}

// Strips the two ends only: ("Dr gives Dr, while the inner period of "e.g" stays. The second loop
// stops at `first`, so a word of nothing but edge characters comes out empty.
QString trimmedOfQuotesAndPunctuation(const QString &word)
{
    static const QString edges = QStringLiteral(".,;:!?\"'()[]\u2018\u2019\u201C\u201D");
    qsizetype first = 0;
    qsizetype last = word.size();
    while (first < last && edges.contains(word.at(first)))
        ++first;
    while (last > first && edges.contains(word.at(last - 1)))
        --last;
    return word.mid(first, last - first);
}

/// Whether the "." just appended at `index` of `text` closes `sentence`.
bool endsSentence(const QString &sentence, const QString &text, qsizetype index)
{
    // `sentence` already ends in the period being judged, so it is cut off before the word in
    // front is looked up.
    const QString before = sentence.left(sentence.size() - 1);
    const QString word = trimmedOfQuotesAndPunctuation(text::lowercased(lastWord(before)));
    if (nonTerminalAbbreviations().contains(word))
        return false;
    // A lone letter is taken for an initial: the period after "J" in "J. Smith" leaves the
    // sentence open.
    if (word.size() == 1 && word.at(0).isLetter())
        return false;
    // Looks ahead in `text`, since `sentence` stops at the period: "3.14" stays whole, while "in
    // 1999. Then" closes because a space follows.
    if (!before.isEmpty() && before.back().isNumber() && index + 1 < text.size() && text.at(index + 1).isNumber())
        return false;
    return true;
}

// Copies role and character to each piece, because chunks() asks `voiceFor` about every piece
// separately.
std::vector<SpeechUnit> spokenPieces(const SpeechUnit::SpokenText &spoken, const QStringList &pieces)
{
    std::vector<SpeechUnit> units;
    for (const QString &piece : pieces)
        units.push_back(SpeechUnit::speak(piece, spoken.role, spoken.character));
    return units;
}

} // namespace

const QSet<QString> &nonTerminalAbbreviations()
{
    // Entries must be lower-case and without a period: endsSentence() looks up a word already
    // lowered and stripped, so "Dr." would never match.
    static const QSet<QString> set{"mr", "mrs", "ms",  "messrs", "mssrs", "dr",  "prof", "st",
                                   "mt", "sr",  "jr",  "lt",     "capt",  "sgt", "col",  "gen",
                                   "gov", "sen", "rev", "hon",    "fr",    "vs"};
    return set;
}

// Only spaces separate words here, unlike in lastWord(): "one\ntwo" counts as one. splitByWords()
// cuts by the same rule, so counts and cuts agree.
int wordCount(const QString &text) { return int(spaceSeparatedWords(text).size()); }

QStringList sentences(const QString &text)
{
    QStringList result;
    QString current;
    const auto close = [&] {
        const QString sentence = text::trimmed(current);
        if (!sentence.isEmpty())
            result.append(sentence);
        current.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        current.append(c);
        if (c == u'!' || c == u'?' || (c == u'.' && endsSentence(current, text, i)))
            close();
    }
    // Text after the last end mark still forms a sentence of its own.
    close();
    // Blank text leaves nothing after trimming and is handed back unchanged, so the list holds at
    // least one element.
    if (result.isEmpty())
        return {text};
    return result;
}

QStringList splitByWords(const QString &text, int maxWords)
{
    const QStringList words = spaceSeparatedWords(text);
    // Text within the limit keeps its original spacing; only cut groups are rejoined with single
    // spaces. Seven words at a limit of 3 give groups of 3, 3 and 1.
    if (maxWords <= 0 || maxWords >= words.size())
        return {text};
    QStringList groups;
    for (qsizetype start = 0; start < words.size(); start += maxWords)
        groups.append(words.mid(start, maxWords).join(u' '));
    return groups;
}

// Packs whole sentences greedily. At a limit of 10, sentences of 4, 5 and 6 words give pieces of 9
// and 6, since adding the third would make 15.
QStringList splitText(const QString &text, int maxWords)
{
    if (wordCount(text) <= maxWords)
        return {text};
    QStringList pieces;
    // Only a sentence too long by itself is cut between words: 12 words at a limit of 5 become 5,
    // 5 and 2, and the last 2 are not joined to the next sentence.
    const auto emitPiece = [&](const QString &piece) {
        if (wordCount(piece) > maxWords)
            pieces.append(splitByWords(piece, maxWords));
        else
            pieces.append(piece);
    };
    std::optional<QString> current;
    for (const QString &sentence : sentences(text)) {
        if (!current) {
            current = sentence;
            continue;
        }
        if (wordCount(*current) + wordCount(sentence) <= maxWords) {
            *current += u' ' + sentence;
            continue;
        }
        emitPiece(*current);
        current = sentence;
    }
    // The loop emits a piece only when the next sentence does not fit, so the last one is still
    // held here.
    if (current)
        emitPiece(*current);
    if (pieces.isEmpty())
        return {text};
    return pieces;
}

// With `minWords` 4, sentences of 2, 6, 3 and 5 words form two groups: the first three together,
// then the last. Short sentences attach to the group being built, and the second long one opens a
// new group.
std::vector<SpeechUnit> mergeShortUtterances(const std::vector<SpeechUnit> &units, int minWords)
{
    std::vector<SpeechUnit> result;
    for (const SpeechUnit &unit : units) {
        const auto *spoken = std::get_if<SpeechUnit::SpokenText>(&unit.kind);
        if (!spoken) {
            result.push_back(unit);
            continue;
        }
        const QStringList parts = sentences(spoken->text);
        if (parts.size() < 2) {
            result.push_back(unit);
            continue;
        }
        QStringList groups;
        QString group = parts.first();
        bool groupHasLongSentence = wordCount(group) >= minWords;
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const bool isLong = wordCount(parts.at(i)) >= minWords;
            if (groupHasLongSentence && isLong) {
                groups.append(group);
                // `groupHasLongSentence` stays true without being set again, because the sentence
                // opening the new group is itself long.
                group = parts.at(i);
                continue;
            }
            group += u' ' + parts.at(i);
            groupHasLongSentence = groupHasLongSentence || isLong;
        }
        groups.append(group);
        for (qsizetype i = 0; i < groups.size(); ++i) {
            // Pauses go between groups only, so a unit that stays one group gains none.
            if (i > 0)
                result.push_back(SpeechUnit::pause(PauseLength::sentence));
            result.push_back(SpeechUnit::speak(groups.at(i), spoken->role, spoken->character));
        }
    }
    return result;
}

std::vector<SpeechUnit> splitLongUtterances(const std::vector<SpeechUnit> &units, int maxWords)
{
    std::vector<SpeechUnit> result;
    for (const SpeechUnit &unit : units) {
        const auto *spoken = std::get_if<SpeechUnit::SpokenText>(&unit.kind);
        if (!spoken) {
            result.push_back(unit);
            continue;
        }
        const QStringList pieces = splitText(spoken->text, maxWords);
        if (pieces.size() <= 1) {
            result.push_back(unit);
            continue;
        }
        // With no pause between them, chunks() can still join neighbouring pieces of one voice.
        for (SpeechUnit &piece : spokenPieces(*spoken, pieces))
            result.push_back(std::move(piece));
    }
    return result;
}

// Splitting comes first, so each text added has at most `maxWords` words when that limit is
// positive. `silence` collects until the next chunk is created, which takes it and resets it to
// zero.
std::vector<Chunk> chunks(const std::vector<SpeechUnit> &units, const VoiceFunction &voiceFor, int wordTarget,
                          int maxWords)
{
    std::vector<Chunk> result;
    bool lastIsOpen = false; // whether the last chunk may still take the next spoken text
    double silence = 0;
    for (const SpeechUnit &unit : splitLongUtterances(units, maxWords)) {
        if (const auto *spoken = std::get_if<SpeechUnit::SpokenText>(&unit.kind)) {
            const Voice voice = voiceFor(*spoken);
            const QString text = spoken->text.trimmed();
            // Blank text leaves the open chunk and the collected silence untouched.
            if (text.isEmpty())
                continue;
            // The target is tested before the text is added, so a chunk can overshoot it: at a
            // target of 20, a chunk of 19 words still takes a piece of 30 and ends at 49.
            if (lastIsOpen && result.back().voice == voice && wordCount(result.back().text) < wordTarget) {
                result.back().text += u' ' + text;
                continue;
            }
            result.push_back(Chunk{text, voice, silence});
            lastIsOpen = true;
            silence = 0;
            continue;
        }
        // Any unit that is not speech closes the chunk, even one adding no silence. Consecutive
        // pauses and gaps add up.
        lastIsOpen = false;
        if (const auto length = unit.pauseLength())
            silence += seconds(*length);
        else if (const auto gap = unit.rehearsalGapSeconds())
            silence += *gap;
    }
    // Silence after the last spoken text belongs to no chunk and is dropped.
    return result;
}

} // namespace tolvex::LiveChunker

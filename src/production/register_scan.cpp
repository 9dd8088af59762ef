#include "production/register_scan.h"

#include "core/text.h"

#include <QTextBoundaryFinder>

namespace tolvex {

namespace {

/// Below U+0300, and among the dashes, quotes and other general punctuation scripts are typed
/// with, no character joins the one before it, so each code unit is a whole user-perceived
/// character (CR LF aside, which is never a letter, digit or period).
bool isSimpleText(const QString &text)
{
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code >= 0x300 && !(code >= 0x2010 && code <= 0x205E))
            return false;
    }
    return true;
}

/// Offsets of the user-perceived character boundaries of `text`, 0 and size() included.
QList<qsizetype> graphemeBoundaries(const QString &text)
{
    QList<qsizetype> boundaries;
    boundaries.append(0);
    if (isSimpleText(text)) {
        for (qsizetype i = 1; i <= text.size(); ++i) {
            if (!(i < text.size() && text[i - 1] == u'\r' && text[i] == u'\n'))
                boundaries.append(i);
        }
        return boundaries;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary())
        boundaries.append(next);
    if (boundaries.last() != text.size())
        boundaries.append(text.size());
    return boundaries;
}

/// A character is part of a word when its first code point is a letter or a number.
bool startsWithLetterOrNumber(QStringView character)
{
    if (character.isEmpty())
        return false;
    char32_t code = character[0].unicode();
    if (character[0].isHighSurrogate() && character.size() > 1 && character[1].isLowSurrogate())
        code = QChar::surrogateToUcs4(character[0], character[1]);
    return QChar::isLetterOrNumber(code);
}

/// The first "." that stands as a character of its own (not carrying a combining mark).
qsizetype firstPeriod(const QString &text, const QList<qsizetype> &boundaries)
{
    for (qsizetype i = 0; i + 1 < boundaries.size(); ++i) {
        if (boundaries[i + 1] - boundaries[i] == 1 && text[boundaries[i]] == u'.')
            return boundaries[i];
    }
    return -1;
}

} // namespace

QString sourcePhraseExcerpt(const QString &text, qsizetype limit)
{
    const QString whole = text.trimmed();
    const qsizetype period = firstPeriod(whole, graphemeBoundaries(whole));
    QString phrase = period < 0 ? text::trimmed(whole) : text::trimmed(QStringView(whole).left(period));
    if (phrase.isEmpty())
        phrase = whole;
    const QList<qsizetype> boundaries = graphemeBoundaries(phrase);
    const qsizetype characters = boundaries.size() - 1;
    if (characters <= limit)
        return phrase;
    const QStringView cut = QStringView(phrase).left(boundaries[qMax<qsizetype>(limit, 0)]);
    qsizetype end = cut.size();
    while (end > 0 && text::isSpaceOrTab(cut[end - 1]))
        --end;
    return cut.left(end).toString() + QChar(0x2026);
}

QStringList scanWords(const QString &text)
{
    QStringList words;
    if (isSimpleText(text)) {
        qsizetype start = -1;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const bool inWord = text[i].isLetterOrNumber();
            if (inWord && start < 0)
                start = i;
            if (!inWord && start >= 0) {
                words.append(text.mid(start, i - start));
                start = -1;
            }
        }
        if (start >= 0)
            words.append(text.mid(start));
        return words;
    }
    const QList<qsizetype> boundaries = graphemeBoundaries(text);
    qsizetype wordStart = -1;
    for (qsizetype i = 0; i + 1 < boundaries.size(); ++i) {
        const qsizetype start = boundaries[i];
        const bool inWord = startsWithLetterOrNumber(QStringView(text).mid(start, boundaries[i + 1] - start));
        if (inWord && wordStart < 0)
            wordStart = start;
        if (!inWord && wordStart >= 0) {
            words.append(text.mid(wordStart, start - wordStart));
            wordStart = -1;
        }
    }
    if (wordStart >= 0)
        words.append(text.mid(wordStart));
    return words;
}

void forEachSceneAction(const ParsedFountain &script, const ActionVisitor &visit)
{
    int sceneCount = 0;
    QString sceneRef;
    QString heading;
    for (const FountainElement &element : script.elements) {
        if (element.type == FountainElementType::sceneHeading) {
            ++sceneCount;
            heading = element.text;
            const QString number = element.sceneNumber ? text::trimmed(*element.sceneNumber) : QString();
            sceneRef = number.isEmpty() ? QString::number(sceneCount) : number;
            continue;
        }
        if (element.type == FountainElementType::action && sceneCount > 0)
            visit(element.text, sceneRef, heading);
    }
}

} // namespace tolvex

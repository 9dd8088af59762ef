/*
 * Turns an element's written text into the characters a page draws, with runs giving the bold and
 * italic of each stretch. `of` sets capitals first through `shown` and reads inline markup
 * afterwards, so run offsets count the resulting text, not the written one. The face of the whole
 * kind is combined with that of the markup, which can add bold or italic but never take it away.
 */
#include "core/printed_text.h"

#include "core/fountain_inline_formatter.h"
#include "core/markup_characters.h"
#include "core/text.h"

namespace tolvex {

namespace {

using Type = FountainElementType;

bool isAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

} // namespace

LineMarks lineMarksOf(FountainElementType type)
{
    if (type == Type::dialogue)
        return LineMarks::sung;
    return type == Type::action ? LineMarks::sungWithWords : LineMarks::none;
}

bool isSetUppercased(FountainElementType type)
{
    return type == Type::sceneHeading || type == Type::character || type == Type::transition;
}

bool isSetBold(FountainElementType type)
{
    return isSetUppercased(type);
}

bool isSetItalic(FountainElementType type)
{
    return type == Type::lyrics || type == Type::note;
}

QString PrintedText::shown(FountainElementType type, const QString &written)
{
    if (!isSetUppercased(type))
        return written;
    // Capitals of plain ASCII are upper-cased in place; other text may change its length ("ß").
    return isAscii(written) ? written.toUpper() : text::uppercased(written);
}

PrintedText PrintedText::plain(const QString &text, bool bold, bool italic)
{
    PrintedText printed;
    printed.text = text;
    // Empty text gets no run at all, so `runs` may be empty.
    if (!text.isEmpty())
        printed.runs.push_back({0, text.size(), bold, italic});
    return printed;
}

PrintedText PrintedText::left(qsizetype length) const
{
    PrintedText prefix;
    prefix.text = text.left(length);
    for (const PrintedRun &run : runs) {
        // Compared with the prefix's real size, since `length` may exceed the text.
        if (run.start >= prefix.text.size())
            break;
        PrintedRun kept = run;
        // A run across the cut is shortened: start 4, length 6, cut at 7 keeps 3.
        kept.length = qMin(run.length, prefix.text.size() - run.start);
        prefix.runs.push_back(kept);
    }
    return prefix;
}

PrintedText PrintedText::of(FountainElementType type, const QString &written)
{
    const bool bold = isSetBold(type);
    const bool italic = isSetItalic(type);
    if (type == Type::note)
        return plain(QStringLiteral("[[ ") + written + QStringLiteral(" ]]"), bold, italic);
    const QString text = shown(type, written);
    if (!holdsMarkupCharacter(text))
        return plain(text, bold, italic);
    PrintedText printed;
    for (const InlineRun &run : FountainInlineFormatter::runs(text, lineMarksOf(type))) {
        const bool runBold = bold || run.styles.bold;
        const bool runItalic = italic || run.styles.italic;
        // Neighbours whose final faces agree are joined, so bold markup in a scene heading starts
        // no new run.
        if (!printed.runs.empty() && printed.runs.back().bold == runBold && printed.runs.back().italic == runItalic)
            printed.runs.back().length += run.text.size();
        else
            printed.runs.push_back({printed.text.size(), run.text.size(), runBold, runItalic});
        // Appended last, because a new run starts at the size the text had before it.
        printed.text += run.text;
    }
    return printed;
}

} // namespace tolvex

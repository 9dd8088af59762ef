// The script's size and lines carried through an edit come out as the edited script measures
// whole: where an edit makes or parts a surrogate pair or a CR LF, and at either end.
#include "document/script_measure.h"

#include <QRandomGenerator>
#include <QString>

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

/// `body` with the `removed` characters at `from` replaced by `inserted`.
QString edited(QString body, qsizetype from, qsizetype removed, const QString &inserted)
{
    // The string comes in by value, so the replacement works on a copy and the caller's text stays
    // as it was before the edit.
    return body.replace(from, removed, inserted);
}

} // namespace

TEST(ScriptMeasure, TheWholeScriptIsMeasuredAsASaveWritesIt)
{
    // One character outside the 16-bit range: two QChars, a high and a low surrogate, but four
    // bytes in UTF-8.
    const QString clef = QString::fromUtf16(u"\U0001D11E");
    struct Case
    {
        const char *name;
        QString body;
        qint64 bytes;
        qsizetype lines;
    };
    // Sizes are UTF-8 bytes. In the row of breaks, five letters take 5, CR and U+000B 1 each,
    // U+0085 2 and U+2028 3, which makes 12; four breaks part five lines. A break at the very end
    // opens no further line, and an empty script still counts one. A lone surrogate counts three
    // bytes, as U+FFFD would.
    const Case cases[] = {
        {"nothing", QString(), 0, 1},
        {"a line", QStringLiteral("Rain."), 5, 1},
        {"a line ended by its break", QStringLiteral("Rain.\n"), 6, 1},
        {"a blank line after it", QStringLiteral("Rain.\n\n"), 7, 2},
        {"a CR LF is one line end", QStringLiteral("a\r\nb\r\n"), 6, 2},
        {"every break the reader knows", QStringLiteral("a\rb\u2028c\u0085d\u000be"), 12, 5},
        {"two, three and four bytes", QStringLiteral("\u00e9\u20ac") + clef, 9, 1},
        {"a surrogate without its other half", QString(QChar(0xD834)), 3, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The 40 is a byte count added on top of the script's own: the empty body measures 40
        // bytes, and its line count is untouched.
        const ScriptMeasure measure = ScriptMeasure::of(c.body, 40);
        EXPECT_EQ(measure.bytes(), c.bytes + 40);
        EXPECT_EQ(measure.lines(), c.lines);
    }
}

TEST(ScriptMeasure, AnEditMovesTheMeasureAsItMovesTheScript)
{
    const QString clef = QString::fromUtf16(u"\U0001D11E");
    const QChar high = clef[0];
    const QChar low = clef[1];
    struct Case
    {
        const char *name;
        QString body;
        qsizetype from;
        qsizetype removed;
        QString inserted;
    };
    // Most rows change what a neighbour of the edit counts. A low half typed after "a" and a lone
    // high takes 4 bytes to 5, not 7, as the pair is four bytes together. A letter put inside the
    // CR LF of "a\r\nb" takes two lines to three with no break inserted.
    const Case cases[] = {
        {"a letter typed", QStringLiteral("Rain."), 4, 0, QStringLiteral("s")},
        {"a line break ending the script", QStringLiteral("Rain."), 5, 0, QStringLiteral("\n")},
        {"the line break ending it taken out", QStringLiteral("Rain.\n"), 5, 1, QString()},
        {"a letter after it", QStringLiteral("Rain.\n"), 6, 0, QStringLiteral("a")},
        {"everything taken out", QStringLiteral("Rain.\n\n"), 0, 7, QString()},
        {"into nothing", QString(), 0, 0, QStringLiteral("a\n")},
        {"a LF pairing with the CR before it", QStringLiteral("a\rb"), 2, 0, QStringLiteral("\n")},
        {"a CR pairing with the LF after it", QStringLiteral("a\nb"), 1, 0, QStringLiteral("\r")},
        {"a letter parting a CR LF", QStringLiteral("a\r\nb"), 2, 0, QStringLiteral("x")},
        {"the CR of a CR LF taken out", QStringLiteral("a\r\nb"), 1, 1, QString()},
        {"the LF of a CR LF at the end taken out", QStringLiteral("a\r\n"), 2, 1, QString()},
        {"a low half joining the high before it", QStringLiteral("a") + high, 2, 0, QString(low)},
        {"a high half joining the low after it", QString(low) + u'b', 0, 0, QString(high)},
        {"a letter parting a pair", QStringLiteral("a") + clef + u'b', 2, 0, QStringLiteral("x")},
        {"the low half of a pair taken out", clef + u'b', 1, 1, QString()},
        {"a pair typed over a pair", QStringLiteral("a") + clef, 1, 2, clef},
        {"text put in with lines of its own", QStringLiteral("a\r\nb"), 3, 0, QStringLiteral("\r\n\u00e9\n\u2029")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The edit is described against the body as it stood before, so the unedited text is
        // passed in.
        const ScriptMeasure measure = ScriptMeasure::of(c.body, 12).edited(c.body, c.from, c.removed, c.inserted);
        EXPECT_EQ(measure, ScriptMeasure::of(edited(c.body, c.from, c.removed, c.inserted), 12));
    }
}

// Edits of every kind at random places of a script made of the characters whose neighbours
// change what they count, each carried on from the last, against the script measured whole.
TEST(ScriptMeasure, ARunOfRandomEditsAgreesWithTheScriptMeasuredWhole)
{
    const QString clef = QString::fromUtf16(u"\U0001D11E");
    // The two halves of the pair are separate pieces, as are CR and LF, so random neighbours join
    // and part them.
    const QChar pieces[] = {u'a', u'\r', u'\n', u'\u00e9', u'\u2028', clef[0], clef[1], u'\u20ac'};
    // A fixed seed repeats the same edits on each run, so a failing step can be reached again.
    QRandomGenerator random(74);
    const auto some = [&](qsizetype most) {
        QString text;
        // The upper bound of bounded() is exclusive; the added one lets the length reach `most`,
        // and zero gives an empty text.
        const qsizetype length = random.bounded(int(most) + 1);
        for (qsizetype i = 0; i < length; ++i)
            text += pieces[random.bounded(int(std::size(pieces)))];
        return text;
    };
    QString body = some(40);
    ScriptMeasure measure = ScriptMeasure::of(body);
    for (int step = 0; step < 5000; ++step) {
        // The position may equal the size, which appends, and the removal is capped at what is
        // left after it. An emptied body gives 0 for both.
        const qsizetype from = random.bounded(int(body.size()) + 1);
        const qsizetype removed = random.bounded(int(std::min<qsizetype>(body.size() - from, 4)) + 1);
        const QString inserted = some(3);
        // This has to come before the body is replaced, since it reads the text the edit is about
        // to remove.
        measure = measure.edited(body, from, removed, inserted);
        body.replace(from, removed, inserted);
        // Stops at the first mismatch, because later steps build on this measure and would carry
        // its error along.
        ASSERT_EQ(measure, ScriptMeasure::of(body)) << "step " << step;
    }
}

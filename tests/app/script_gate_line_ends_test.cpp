// The measure the gate carries from one change of a script to the next, under a title page whose
// block and blank line a save writes in the line end of the body's first line: a change of that
// line end moves the measure by all of them, as the whole file written tells it.
#include "app/document/script_gate.h"
#include "document/document_limits.h"
#include "document/file_limits.h"

#include <gtest/gtest.h>

#include <vector>

namespace tolvex {
namespace {

TitlePageInfo titlePage()
{
    TitlePageInfo page;
    page.title = u"Tide"_qs;
    page.credit = u"Written by"_qs;
    page.author = u"Rae Lind"_qs;
    page.draftDate = u"May 2026"_qs;
    return page;
}

/// Lines of `lineEnd` appended to `body` until it holds `bytes` more bytes.
QString filledBy(QString body, qint64 bytes, const QString &lineEnd)
{
    const QString line = QString(120, u'w') + lineEnd;
    const qsizetype end = body.size() + bytes;
    body.reserve(end);
    while (body.size() + line.size() <= end)
        body += line;
    return body + QString(end - body.size(), u'w');
}

struct LineEnd
{
    const char *name;
    QString spelled;
};
const LineEnd lineEnds[] = {{"LF", u"\n"_qs}, {"CRLF", u"\r\n"_qs}, {"CR", u"\r"_qs}};

/// One change of the body's first line end, or of what has none yet.
struct Change
{
    QString name;
    QString body;
    qsizetype from = 0;
    qsizetype removed = 0;
    QString inserted;
};

std::vector<Change> firstLineEndChanges()
{
    std::vector<Change> changes;
    for (const LineEnd &was : lineEnds) {
        const QString body = u"INT. HOUSE - DAY"_qs + was.spelled + was.spelled + u"Rain."_qs + was.spelled;
        for (const LineEnd &now : lineEnds) {
            if (was.spelled != now.spelled) {
                changes.push_back({QString::fromUtf8(was.name) + u" made "_qs + QString::fromUtf8(now.name), body, 16,
                                   was.spelled.size(), now.spelled});
            }
        }
        if (was.spelled != u"\n"_qs)
            changes.push_back({u"a first line end typed in "_qs + QString::fromUtf8(was.name), u"Rain."_qs, 5, 0,
                               was.spelled});
    }
    // A carriage return typed before the line feed it then takes, and the line feed typed after it.
    changes.push_back({u"LF made CRLF by a carriage return typed"_qs, u"A\nB\n"_qs, 1, 0, u"\r"_qs});
    changes.push_back({u"CR made CRLF by a line feed typed"_qs, u"A\rB\r"_qs, 2, 0, u"\n"_qs});
    return changes;
}

// Regression: a keystroke that changed the body's first line end moved the measure by the body's
// bytes alone, while the title block's lines and the blank line under it, which a save spells
// in that line end, grew or shrank with it: the measure was off by a few bytes until the next
// whole measure, and a script a few bytes from its limit was let past it or refused short of it.
TEST(ScriptGate, AChangeOfTheFirstLineEndUnderATitlePageMovesTheMeasureAsTheFileWritten)
{
    const TitlePageInfo page = titlePage();
    const QString name = u"Tide"_qs;
    for (const Change &change : firstLineEndChanges()) {
        SCOPED_TRACE(change.name.toStdString());
        QString after = change.body;
        after.replace(change.from, change.removed, change.inserted);
        const ScriptMeasure expected = DocumentLimits::writtenMeasure(after, page);

        // Typed: asked first, then come.
        ScriptGate typed;
        ASSERT_EQ(typed.editProblem(change.body, page, change.from, change.removed, change.inserted, name), std::nullopt);
        ASSERT_EQ(typed.typedProblem(change.body, page,
                                     {change.from, change.body.mid(change.from, change.removed), change.inserted},
                                     after, name),
                  std::nullopt);
        EXPECT_EQ(typed.knowledge().standing->bytes(), expected.bytes());
        // Come without being asked (a cut, a drag).
        ScriptGate unasked;
        ASSERT_EQ(unasked.typedProblem(change.body, page,
                                       {change.from, change.body.mid(change.from, change.removed), change.inserted},
                                       after, name),
                  std::nullopt);
        EXPECT_EQ(unasked.knowledge().standing->bytes(), expected.bytes());
        // Replaced, read off the lines it changes.
        ScriptGate replaced;
        replaced.setCeiling(ScriptCounts::ceiling(change.body));
        replaced.setHoldsLongLine(false);
        const std::vector<LineReplacement> replacements{{change.from, change.removed, change.inserted}};
        ASSERT_EQ(replaced.replacementProblem(change.body, page, after, replacements, name), std::nullopt);
        ASSERT_TRUE(replaced.takeLetIn(after, page));
        EXPECT_EQ(replaced.knowledge().standing->bytes(), expected.bytes());

        // At the limit: the file the change leaves exactly at it is let in, one byte past it refused.
        if (change.removed == 0)
            continue;
        const QString end = change.body.mid(change.from, change.removed);
        const qint64 growth = expected.bytes() - DocumentLimits::writtenMeasure(change.body, page).bytes();
        for (const qint64 past : {qint64(0), qint64(1)}) {
            SCOPED_TRACE(past);
            const qint64 room = FileLimits::maximumDocumentScriptSize - growth + past
                - DocumentLimits::writtenMeasure(change.body, page).bytes();
            const QString full = filledBy(change.body, room, end);
            ScriptGate gate;
            const bool refused =
                gate.editProblem(full, page, change.from, change.removed, change.inserted, name).has_value();
            EXPECT_EQ(refused, past > 0 && growth > 0);
        }
    }
}

} // namespace
} // namespace tolvex

// A screenful of lines pasted into a script at the edge of the line or the scene limit: judged by
// the lines around the paste, yet let in or refused exactly as the whole pasted script would be.
#include "app/document/document.h"
#include "app/document/script_gate.h"
#include "app/document/typing_preparation.h"
#include "document/file_limits.h"
#include "document/script_counts.h"
#include "document/tolvex_document.h"

#include "wait_for.h"

#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tolvex {
namespace {

constexpr qsizetype mostLines = FileLimits::maximumDocumentLines;
constexpr qsizetype mostScenes = FileLimits::maximumDocumentCounts.scenes;
constexpr qsizetype pastedLines = 30;
/// Scenes among the pasted lines: a heading every third line.
constexpr qsizetype pastedScenes = pastedLines / 3;

/// `count` lines of action, long enough together for the pause to read the script ahead.
QString actionLines(qsizetype count, const QString &lineEnd)
{
    QStringList lines;
    lines.reserve(count);
    lines << u"INT. HALL - DAY"_qs;
    while (lines.size() < count)
        lines << u"Anna waits by the door, counting."_qs;
    return lines.join(lineEnd);
}

/// `count` scenes of a heading and a line of action, with no line end after the last.
QString scenes(qsizetype count, const QString &lineEnd)
{
    QStringList lines;
    lines.reserve(3 * count);
    for (qsizetype i = 0; i < count; ++i) {
        lines << u"INT. HALL %1 - DAY"_qs.arg(i) << QString() << u"Anna waits by the door, counting the steps."_qs;
        if (i + 1 < count)
            lines << QString();
    }
    return lines.join(lineEnd);
}

/// A screenful of lines, each ended, a heading every third: `pastedScenes` scenes.
QString screenful(const QString &lineEnd)
{
    QString text;
    for (qsizetype i = 0; i < pastedLines; ++i)
        text += (i % 3 == 1 ? u"EXT. YARD %1 - NIGHT"_qs.arg(i) : QString()) + lineEnd;
    return text;
}

TEST(PasteLimits, AScreenfulPastedAtTheEdgeOfALimitIsJudgedByItsLinesAsTheWholeScript)
{
    enum class Limit { lines, scenes };
    struct Case
    {
        const char *name;
        Limit limit;
        qsizetype beyond;   ///< how far past the limit the paste takes the script: -1, 0 or 1
        const char *lineEnd;
    };
    const Case cases[] = {
        {"lines, one under the limit", Limit::lines, -1, "\n"},
        {"lines, at the limit", Limit::lines, 0, "\n"},
        {"lines, one over the limit", Limit::lines, 1, "\n"},
        {"lines, one under the limit, CRLF", Limit::lines, -1, "\r\n"},
        {"lines, at the limit, CRLF", Limit::lines, 0, "\r\n"},
        {"lines, one over the limit, CRLF", Limit::lines, 1, "\r\n"},
        {"scenes, one under the limit", Limit::scenes, -1, "\n"},
        {"scenes, at the limit", Limit::scenes, 0, "\n"},
        {"scenes, one over the limit", Limit::scenes, 1, "\n"},
        {"scenes, one under the limit, CRLF", Limit::scenes, -1, "\r\n"},
        {"scenes, at the limit, CRLF", Limit::scenes, 0, "\r\n"},
        {"scenes, one over the limit, CRLF", Limit::scenes, 1, "\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString lineEnd = QString::fromLatin1(c.lineEnd);
        const QString script = c.limit == Limit::lines ? actionLines(mostLines - pastedLines + c.beyond, lineEnd)
                                                       : scenes(mostScenes - pastedScenes + c.beyond, lineEnd);
        ASSERT_GE(script.size(), TypingPreparation::longScriptChars);
        Document document(TolvexDocument::fromText(script));
        ASSERT_EQ(document.value().text, script);
        document.typingPreparation().setPauseMs(0);
        QSignalSpy prepared(&document.typingPreparation(), &TypingPreparation::prepared);
        WAIT_FOR_TRUE(!prepared.isEmpty(), 60000);

        // Pasted at the start of a line in the middle of the script.
        const qsizetype at = script.indexOf(lineEnd, script.size() / 2) + lineEnd.size();
        const QString pasted = screenful(lineEnd);
        const QString after = QString(script).insert(at, pasted);
        const std::vector<TextEdit> edits{{at, 0, pasted}};
        const quint64 readBefore = ScriptGate::wholeReadsOnThisThread();
        const std::optional<QString> problem = document.scriptProblem(after, &edits);
        const quint64 readWhole = ScriptGate::wholeReadsOnThisThread() - readBefore;

        ScriptGate whole;
        EXPECT_EQ(problem, whole.problem(script, {}, after, {}, document.displayName()));
        EXPECT_EQ(problem.has_value(), c.beyond > 0);
        // A paste let in is judged by its lines alone; only one past a limit may need the whole
        // script read, to be refused exactly.
        if (c.beyond <= 0)
            EXPECT_EQ(readWhole, 0u) << "the script was read whole";

        document.setText(after, u"Paste"_qs, {}, &edits);
        EXPECT_EQ(document.value().text, c.beyond > 0 ? script : after);
    }
}

TEST(PasteLimits, AScreenfulPastedRightAfterAnUndoIsJudgedByItsLinesAsTheWholeScript)
{
    enum class Limit { lines, scenes };
    /// The step taken back before the paste, made in the script as it stands.
    enum class Step { key, lineBreak, keyOnHeading, paste, keyTakenBackAndPutInAgain };
    struct Case
    {
        const char *name;
        Step step;
        Limit limit;
        qsizetype beyond;   ///< how far past the limit the paste takes the script: 0 or 1
        const char *lineEnd = "\n";
    };
    const Case cases[] = {
        {"a key, lines at the limit", Step::key, Limit::lines, 0},
        {"a key, lines one over", Step::key, Limit::lines, 1},
        {"a key, scenes at the limit", Step::key, Limit::scenes, 0},
        {"a key, scenes one over", Step::key, Limit::scenes, 1},
        {"a key, lines at the limit, CRLF", Step::key, Limit::lines, 0, "\r\n"},
        {"a key, lines one over, CRLF", Step::key, Limit::lines, 1, "\r\n"},
        {"a key, scenes at the limit, CRLF", Step::key, Limit::scenes, 0, "\r\n"},
        {"a key, scenes one over, CRLF", Step::key, Limit::scenes, 1, "\r\n"},
        {"a line break, lines at the limit", Step::lineBreak, Limit::lines, 0},
        {"a line break, lines one over", Step::lineBreak, Limit::lines, 1},
        {"a line break, scenes at the limit", Step::lineBreak, Limit::scenes, 0},
        {"a line break, scenes one over", Step::lineBreak, Limit::scenes, 1},
        {"a key on a heading, lines at the limit", Step::keyOnHeading, Limit::lines, 0},
        {"a key on a heading, scenes at the limit", Step::keyOnHeading, Limit::scenes, 0},
        {"a key on a heading, scenes one over", Step::keyOnHeading, Limit::scenes, 1},
        {"a paste, lines at the limit", Step::paste, Limit::lines, 0},
        {"a paste, scenes one over", Step::paste, Limit::scenes, 1},
        {"a key Undone and Redone, lines at the limit", Step::keyTakenBackAndPutInAgain, Limit::lines, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString lineEnd = QString::fromLatin1(c.lineEnd);
        const QString script = c.limit == Limit::lines ? actionLines(mostLines - pastedLines + c.beyond, lineEnd)
                                                       : scenes(mostScenes - pastedScenes + c.beyond, lineEnd);
        Document document(TolvexDocument::fromText(script));
        ASSERT_EQ(document.value().text, script);
        document.typingPreparation().setPauseMs(0);
        QSignalSpy prepared(&document.typingPreparation(), &TypingPreparation::prepared);
        WAIT_FOR_TRUE(!prepared.isEmpty(), 60000);

        // The step, made at the end of a line in the middle of the script (or of the first
        // heading), then taken back: the script is the one read ahead again, but not read yet.
        const qsizetype middle = script.indexOf(lineEnd, script.size() / 2);
        const qsizetype headingEnd = script.indexOf(lineEnd);
        const qsizetype at = c.step == Step::keyOnHeading ? headingEnd : middle;
        const QString typed = c.step == Step::lineBreak ? lineEnd
                              : c.step == Step::paste   ? lineEnd + u"Anna turns."_qs + lineEnd + u"Anna waits."_qs
                                                        : u"x"_qs;
        const QString stepped = QString(script).insert(at, typed);
        if (c.step == Step::paste) {
            const std::vector<TextEdit> edits{{at, 0, typed}};
            ASSERT_FALSE(document.scriptProblem(stepped, &edits).has_value());
            document.setText(stepped, u"Paste"_qs, {}, &edits);
        } else {
            document.setTyping(stepped, TextEdit{at, 0, typed});
        }
        ASSERT_EQ(document.value().text, stepped);
        document.undoStack()->undo();
        if (c.step == Step::keyTakenBackAndPutInAgain) {
            document.undoStack()->redo();
            document.undoStack()->undo();
        }
        ASSERT_EQ(document.value().text, script);

        const qsizetype pasteAt = middle + lineEnd.size();
        const QString pasted = screenful(lineEnd);
        const QString after = QString(script).insert(pasteAt, pasted);
        const std::vector<TextEdit> edits{{pasteAt, 0, pasted}};
        const quint64 readBefore = ScriptGate::wholeReadsOnThisThread();
        const quint64 measuredBefore = ScriptGate::wholeMeasuresOnThisThread();
        const std::optional<QString> problem = document.scriptProblem(after, &edits);
        const quint64 readWhole = ScriptGate::wholeReadsOnThisThread() - readBefore;
        const quint64 measuredWhole = ScriptGate::wholeMeasuresOnThisThread() - measuredBefore;

        ScriptGate whole;
        EXPECT_EQ(problem, whole.problem(script, {}, after, {}, document.displayName()));
        EXPECT_EQ(problem.has_value(), c.beyond > 0);
        if (c.beyond <= 0) {
            EXPECT_EQ(readWhole, 0u) << "the script was read whole";
            EXPECT_EQ(measuredWhole, 0u) << "the script was measured whole";
        }

        document.setText(after, u"Paste"_qs, {}, &edits);
        EXPECT_EQ(document.value().text, c.beyond > 0 ? script : after);
    }
}

} // namespace
} // namespace tolvex

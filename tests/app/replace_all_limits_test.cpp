// A replacement over the whole script (Replace All) asked of the limits an open holds a script
// to: let in or refused whole, at the edges of the longest line and of the largest script.
#include "app/document/document.h"
#include "app/document/script_gate.h"
#include "app/document/typing_preparation.h"
#include "document/document_limits.h"
#include "document/file_limits.h"
#include "document/tolvex_document.h"

#include "wait_for.h"

#include <QLocale>
#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tolvex {
namespace {

constexpr qsizetype longest = FileLimits::maximumDocumentLineLength;
constexpr qsizetype largest = qsizetype(FileLimits::maximumDocumentScriptSize);

/// A short scene, then `line` as its third line, and a cue of ANNA's after it.
QString sceneAround(const QString &line)
{
    return u"INT. HALL - DAY\n\n"_qs + line + u"\n\nANNA\nHello.\n"_qs;
}

/// Lines of 'w' filling a scene to exactly `bytes` bytes, ANNA named in its last line.
QString sceneOfBytes(qsizetype bytes)
{
    QString text = u"INT. HALL - DAY\n\n"_qs;
    const QString tail = u"ANNA waits."_qs;
    while (text.size() + 1000 + tail.size() <= bytes)
        text += QString(999, u'w') + u'\n';
    text += QString(bytes - text.size() - tail.size(), u'w');
    return text + tail;
}

QString longLine(qsizetype line, qsizetype length)
{
    const QLocale locale = QLocale::system();
    return u"Line %1 of \u201cUntitled\u201d is %2 characters long."_qs.arg(locale.toString(line), locale.toString(length));
}

TEST(ScriptGate, AReplaceAllIsLetInOrRefusedWholeAtTheEdgesOfTheLimits)
{
    const QString anna = u"ANNA"_qs;
    struct Case
    {
        const char *name;
        QString script;
        QString by;   ///< what every ANNA becomes
        std::optional<QString> refusal;   ///< how the refusal's message starts
    };
    const Case cases[] = {
        {"a line grown to the longest a line may be", sceneAround(anna + QString(longest - 5, u'w')), u"ANNAB"_qs,
         std::nullopt},
        {"a line grown one past it", sceneAround(anna + QString(longest - 4, u'w')), u"ANNAB"_qs, longLine(3, longest + 1)},
        {"a line grown past it in the middle of many replaced", sceneAround(anna + QString(longest - 8, u'w') + anna),
         u"ANNAB"_qs, longLine(3, longest + 2)},
        {"a line too long shortened to the longest", sceneAround(anna + QString(longest - 3, u'w')), u"ANN"_qs,
         std::nullopt},
        {"a line too long shortened but still too long", sceneAround(anna + QString(longest - 2, u'w')), u"ANN"_qs,
         longLine(3, longest + 1)},
        {"a line too long left as it is while another changes", sceneAround(QString(longest + 1, u'w')), u"ANNAB"_qs,
         longLine(3, longest + 1)},
        {"a script grown to the largest a script may be", sceneOfBytes(largest - 1), u"ANNAB"_qs, std::nullopt},
        {"a script grown one byte past it", sceneOfBytes(largest), u"ANNAB"_qs,
         u"The script in \u201cUntitled\u201d is"_qs},
        {"a script past the largest made smaller", sceneOfBytes(largest + 2), u"ANN"_qs, std::nullopt},
        {"a script past the largest grown", sceneOfBytes(largest + 2), u"ANNAB"_qs,
         u"The script in \u201cUntitled\u201d is"_qs},
    };
    for (const Case &c : cases) {
        Document document(TolvexDocument::fromText(c.script));
        const QString after = QString(c.script).replace(anna, c.by);
        const std::optional<QString> problem = document.scriptProblem(after);
        if (!c.refusal) {
            EXPECT_EQ(problem, std::nullopt) << c.name;
            continue;
        }
        ASSERT_TRUE(problem.has_value()) << c.name;
        EXPECT_TRUE(problem->startsWith(*c.refusal)) << c.name << ": " << problem->toStdString();
        // Refused whole: the script stands as it was, and a write of the replaced script is
        // refused with the same message.
        TolvexDocument next = document.value();
        next.text = after;
        document.setValue(next, u"Replace All"_qs);
        EXPECT_EQ(document.value().text, c.script) << c.name;
    }
}

/// A script of `count` short scenes, each with a cue of ANNA's.
QString scenes(qsizetype count)
{
    QString text;
    for (qsizetype i = 0; i < count; ++i)
        text += u"INT. HALL - DAY\n\nANNA\nHello.\n\n"_qs;
    return text;
}

// A replacement whose stretches are known is judged off the lines it changes while the gate
// knows the lines of the script that stands: every answer, refusals and their messages
// included, is the one the whole replaced script is given.
TEST(ScriptGate, AReplacementReadOffItsLinesIsJudgedAsTheWholeScript)
{
    struct Case
    {
        const char *name;
        QString script;
        QString what;
        QString by;
    };
    const QString anna = u"ANNA"_qs;
    const qsizetype nearScenes = FileLimits::maximumDocumentCounts.scenes - 4;
    const Case cases[] = {
        {"a rename", scenes(50), anna, u"KATE"_qs},
        {"a rename into a heading", scenes(50), anna, u"EXT. ROAD"_qs},
        {"a rename into a note", scenes(50), anna, u"[[ANNA]]"_qs},
        {"a rename into a boneyard's opening", scenes(50), anna, u"/* ANNA"_qs},
        {"a rename into a line break", scenes(50), anna, u"AN\nNA"_qs},
        {"a rename in a Windows script", QString(scenes(50)).replace(u"\n"_qs, u"\r\n"_qs), anna, u"KATE"_qs},
        {"a line grown to the longest a line may be", sceneAround(anna + QString(longest - 5, u'w')), anna,
         u"ANNAB"_qs},
        {"a line grown one past it", sceneAround(anna + QString(longest - 4, u'w')), anna, u"ANNAB"_qs},
        {"a line too long left as it is while another changes", sceneAround(QString(longest + 1, u'w')), anna,
         u"ANNAB"_qs},
        {"a line too long shortened to the longest", sceneAround(anna + QString(longest - 3, u'w')), anna, u"ANN"_qs},
        {"a script grown to the largest a script may be", sceneOfBytes(largest - 1), anna, u"ANNAB"_qs},
        {"a script grown one byte past it", sceneOfBytes(largest), anna, u"ANNAB"_qs},
        {"a script past the largest made smaller", sceneOfBytes(largest + 2), anna, u"ANN"_qs},
        {"headings renamed near their limit", scenes(nearScenes), anna, u"INT. ROAD"_qs},
        {"headings renamed past their limit", scenes(nearScenes), anna, u"INT. ROAD"_qs + QString(4, u'\n') + anna},
    };
    const QString name = u"Untitled"_qs;
    for (const Case &c : cases) {
        std::vector<LineReplacement> replacements;
        for (qsizetype at = c.script.indexOf(c.what); at >= 0; at = c.script.indexOf(c.what, at + c.what.size()))
            replacements.push_back({at, c.what.size(), c.by});
        const QString after = QString(c.script).replace(c.what, c.by);

        ScriptGate whole;
        const std::optional<QString> expected = whole.problem(c.script, {}, after, {}, name);
        ScriptGate byLines;
        byLines.setCeiling(ScriptCounts::ceiling(c.script));
        byLines.setHoldsLongLine(FileLimits::measureLines(c.script, longest).longLine != 0);
        EXPECT_EQ(byLines.replacementProblem(c.script, {}, after, replacements, name), expected) << c.name;
        // What it let in is taken as the script that stands, as the whole script is.
        if (!expected) {
            EXPECT_TRUE(byLines.takeLetIn(after, {})) << c.name;
            EXPECT_TRUE(whole.takeLetIn(after, {})) << c.name;
            EXPECT_EQ(byLines.editProblem(after, {}, 0, 0, u"[["_qs, name), whole.editProblem(after, {}, 0, 0, u"[["_qs, name))
                << c.name;
        }
    }
}

// An Undo or Redo goes back to a script the gate knew: what it knew of it holds again, and a
// replacement asked then is judged off its lines, each answer the one the whole replaced script
// is given.
TEST(ScriptGate, AScriptAnUndoGoesBackToIsJudgedAsTheGateKnewIt)
{
    const QString anna = u"ANNA"_qs;
    const QString name = u"Untitled"_qs;
    const qsizetype nearScenes = FileLimits::maximumDocumentCounts.scenes - 4;
    struct Case
    {
        const char *name;
        QString script;
        QString by;
    };
    const Case cases[] = {
        {"a rename", scenes(50), u"KATE"_qs},
        {"a line grown to the longest a line may be", sceneAround(anna + QString(longest - 5, u'w')), u"ANNAB"_qs},
        {"a line grown one past it", sceneAround(anna + QString(longest - 4, u'w')), u"ANNAB"_qs},
        {"a line too long left as it is while another changes", sceneAround(QString(longest + 1, u'w')), u"ANNAB"_qs},
        {"a script grown to the largest a script may be", sceneOfBytes(largest - 1), u"ANNAB"_qs},
        {"a script grown one byte past it", sceneOfBytes(largest), u"ANNAB"_qs},
        {"headings renamed past their limit", scenes(nearScenes), u"INT. ROAD"_qs + QString(4, u'\n') + anna},
    };
    const auto replacementsOf = [](const QString &script, const QString &what, const QString &by) {
        std::vector<LineReplacement> replacements;
        for (qsizetype at = script.indexOf(what); at >= 0; at = script.indexOf(what, at + what.size()))
            replacements.push_back({at, what.size(), by});
        return replacements;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptGate gate;
        gate.setCeiling(ScriptCounts::ceiling(c.script));
        gate.setHoldsLongLine(FileLimits::measureLines(c.script, longest).longLine != 0);
        // Asked of itself, the script that stands is measured, as at the first change after an open.
        (void)gate.problem(c.script, {}, c.script, {}, name);
        const ScriptGate::Knowledge known = gate.knowledge();
        // Another script stands for a while (a rename of a different length), then the Undo.
        const QString renamed = QString(c.script).replace(anna, u"AN"_qs);
        if (!gate.replacementProblem(c.script, {}, renamed, replacementsOf(c.script, anna, u"AN"_qs), name))
            ASSERT_TRUE(gate.takeLetIn(renamed, {}));
        gate.resume(known);
        EXPECT_TRUE(gate.knowsCeiling());
        EXPECT_TRUE(gate.knowsLineLengths());

        const QString after = QString(c.script).replace(anna, c.by);
        ScriptGate whole;
        EXPECT_EQ(gate.replacementProblem(c.script, {}, after, replacementsOf(c.script, anna, c.by), name),
                  whole.problem(c.script, {}, after, {}, name));
    }
}

// A Replace All taken back and put in again: the replacement asked next, at the edge of the
// largest script, is given the answer the whole script is, whichever script the step reached.
TEST(ScriptGate, AReplacementAfterAnUndoOrRedoOfAReplaceAllIsJudgedAsTheWholeScript)
{
    const QString name = u"Untitled"_qs;
    Document document(TolvexDocument::fromText(sceneOfBytes(largest)));
    const auto edits = [](const QString &script, const QString &what, const QString &by) {
        std::vector<TextEdit> found;
        for (qsizetype at = script.indexOf(what); at >= 0; at = script.indexOf(what, at + what.size()))
            found.push_back({at, what.size(), by});
        return found;
    };
    const auto replaceAll = [&](const QString &what, const QString &by) {
        const QString script = document.value().text;
        const QString after = QString(script).replace(what, by);
        const std::vector<TextEdit> made = edits(script, what, by);
        ASSERT_EQ(document.scriptProblem(after, &made), std::nullopt);
        document.setText(after, u"Replace All"_qs, {}, &made);
        ASSERT_EQ(document.value().text, after);
    };
    // Each rename one byte shorter than the script before: a gate that took the measure of the
    // other side of a step would let in what the limit refuses.
    replaceAll(u"ANNA waits"_qs, u"ANN waits"_qs);
    replaceAll(u"ANN waits"_qs, u"AN waits"_qs);
    struct Case
    {
        const char *what;
        bool undo;
        QString name;   ///< as the script reached holds it
    };
    const Case cases[] = {
        {"the second rename taken back", true, u"ANN"_qs},
        {"the first rename taken back", true, u"ANNA"_qs},
        {"the first rename put in again", false, u"ANN"_qs},
        {"the second rename put in again", false, u"AN"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.undo)
            document.undoStack()->undo();
        else
            document.undoStack()->redo();
        const QString script = document.value().text;
        ASSERT_TRUE(script.endsWith(c.name + u" waits."_qs));
        for (const QString &by : {u"ANNA"_qs, u"ANNAB"_qs, u"ANNABE"_qs, u"A"_qs}) {
            const QString what = c.name + u" waits"_qs;
            const QString after = QString(script).replace(what, by + u" waits"_qs);
            const std::vector<TextEdit> made = edits(script, what, by + u" waits"_qs);
            ScriptGate whole;
            EXPECT_EQ(document.scriptProblem(after, &made), whole.problem(script, {}, after, {}, name)) << "by " << by.toStdString();
        }
    }
}

/// Paragraphs of 'w' with blank lines between them filling a scene to exactly `bytes` bytes, ANNA
/// named in its last line: far from every count limit, so that the lines a rename changes answer
/// for the whole script.
QString paragraphsOfBytes(qsizetype bytes)
{
    QString text = u"INT. HALL - DAY\n\n"_qs;
    const QString tail = u"ANNA waits."_qs;
    while (text.size() + 1000 + tail.size() <= bytes)
        text += QString(998, u'w') + u"\n\n"_qs;
    text += QString(bytes - text.size() - tail.size(), u'w');
    return text + tail;
}

// The first Replace All after the open of a long script, once the pause has read the script,
// measures nothing whole on the window's thread: it goes on from the measure the pause took of
// the body, with the bytes the title page sets beside it. The limit holds to the byte, with a
// title page or without.
TEST(ScriptGate, TheFirstReplaceAllAfterAnOpenGoesOnFromThePausesMeasureToTheByte)
{
    struct Case
    {
        const char *name;
        bool titled;
        qint64 fileAfter;   ///< the bytes of the script's file once every ANNA is ANNAB
        bool refused;
    };
    const Case cases[] = {
        {"one byte under the largest", false, largest - 1, false},
        {"at the largest", false, largest, false},
        {"one byte past it", false, largest + 1, true},
        {"with a title page, one byte under the largest", true, largest - 1, false},
        {"with a title page, at the largest", true, largest, false},
        {"with a title page, one byte past it", true, largest + 1, true},
    };
    const QString anna = u"ANNA waits"_qs;
    const QString annab = u"ANNAB waits"_qs;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TitlePageInfo titlePage;
        if (c.titled) {
            titlePage.title = u"The Hall"_qs;
            titlePage.author = u"Ann Author"_qs;
        }
        const qint64 beside = DocumentLimits::bytesBesideBody(titlePage);
        // One ANNA, so the rename adds one byte.
        const QString script = paragraphsOfBytes(c.fileAfter - 1 - beside);
        TolvexDocument value = TolvexDocument::fromText(script);
        value.titlePage = titlePage;
        ASSERT_GE(script.size(), TypingPreparation::longScriptChars);
        Document document(value);
        document.typingPreparation().setPauseMs(0);
        QSignalSpy prepared(&document.typingPreparation(), &TypingPreparation::prepared);
        WAIT_FOR_TRUE(!prepared.isEmpty(), 60000);

        const QString after = QString(script).replace(anna, annab);
        const std::vector<TextEdit> edits{{script.indexOf(anna), anna.size(), annab}};
        const quint64 measuredBefore = ScriptGate::wholeMeasuresOnThisThread();
        const std::optional<QString> problem = document.scriptProblem(after, &edits);
        EXPECT_EQ(ScriptGate::wholeMeasuresOnThisThread(), measuredBefore) << "the script was measured whole";
        ScriptGate whole;
        EXPECT_EQ(problem, whole.problem(script, titlePage, after, titlePage, document.displayName()));
        EXPECT_EQ(problem.has_value(), c.refused);
        document.setText(after, u"Replace All"_qs, {}, &edits);
        EXPECT_EQ(document.value().text, c.refused ? script : after);
    }
}

} // namespace
} // namespace tolvex

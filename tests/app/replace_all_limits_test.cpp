// A replacement over the whole script (Replace All) asked of the limits an open holds a script
// to: let in or refused whole, at the edges of the longest line and of the largest script.
#include "app/document/document.h"
#include "app/document/script_gate.h"
#include "document/file_limits.h"
#include "document/tolvex_document.h"

#include <QLocale>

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

} // namespace
} // namespace tolvex

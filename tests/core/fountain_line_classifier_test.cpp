// Line classes for the editor's colouring, one per "\n"-separated line.
#include "core/fountain_line_classifier.h"

#include <QStringList>

#include "real_script_shapes.h"
#include "test_printers.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

QStringList classes(const QString &text)
{
    QStringList out;
    for (const LineType type : FountainLineClassifier::classify(text))
        out.append(rawValue(type));
    return out;
}

} // namespace

TEST(FountainLineClassifier, ClassifiesLines)
{
    struct Case
    {
        const char *name;
        QString text;
        QStringList expected;
    };
    const Case cases[] = {
        {"empty text", "", {"blank"}},
        {"title page then heading", "Title: Night Ferry\nAuthor: Me\n\nINT. HOUSE - DAY",
         {"title", "title", "blank", "scene"}},
        {"title page after blank lines", "\nTitle: X", {"blank", "title"}},
        {"key-like first line", "FADE IN:\n\nINT. HOUSE - DAY", {"transition", "blank", "scene"}},
        // A title page holds a key the page names; an opening line with a colon is script.
        {"opening lines with a colon", u"Mr. Brown's office: late at night.\n\n   Setting: a bare stage, night.\n\n場所：東京の駅"_qs,
         {"action", "blank", "action", "blank", "action"}},
        {"value run onto an unindented line", "Credit: Written by\nin plain text\nAuthor: Some Writer\n\nINT. HOUSE",
         {"title", "title", "title", "blank", "scene"}},
        {"indented continuation", "Credit:\n    Second revision", {"title", "title"}},
        {"indented line after a blank", "Credit: x\n\n    Second revision", {"title", "blank", "action"}},
        {"cue and dialogue", "\nJOHN\nHello.", {"blank", "character", "dialogue"}},
        {"cue needs a following line", "\nJOHN\n\nHello.", {"blank", "action", "blank", "action"}},
        {"cue needs a blank before", "INT. HOUSE - DAY\nJOHN\nHello.", {"scene", "action", "action"}},
        {"forced cue", "\n@Ann-Marie\nHi.", {"blank", "character", "dialogue"}},
        {"forced cue right after action", "\nDoor.\n@Ann-Marie\nHi.", {"blank", "action", "character", "dialogue"}},
        // Up to its blank line a speech is speech, whatever its lines look like.
        {"speech lines", "\nJOHN\n(quietly)\n(quietly\n> THE END <\nStill talking.\n!Pause.\nAfter.",
         {"blank", "character", "parenthetical", "dialogue", "dialogue", "dialogue", "dialogue", "dialogue"}},
        {"transitions", "\nCUT TO:\nINT. HOUSE\n\ncut to:\n\n> LATER",
         {"blank", "transition", "scene", "blank", "transition", "blank", "transition"}},
        {"boneyard block", "\n/* start\nmore\nend */\nAfter.", {"blank", "boneyard", "boneyard", "boneyard", "action"}},
        {"one-line boneyard", "\n/* one-liner */\nAfter.", {"blank", "boneyard", "action"}},
        // A line that closes a boneyard and goes on is drawn as what it prints.
        {"boneyard closed before text", "\n/* start\nend */ more\nAfter.", {"blank", "boneyard", "action", "action"}},
        {"one-line boneyard before text", "\n/* cut */ She runs.\nAfter.", {"blank", "action", "action"}},
        {"notes", "\n[[x]]\n[[]]\n[[x]", {"blank", "note", "note", "action"}},
        {"sections", "\n  # Act One\n\n#act\n\n#Act\n\n# Act\n\n#5 bus",
         {"blank", "action", "blank", "section", "blank", "section", "blank", "section", "blank", "action"}},
        {"marks under a line of action", "\nThe tweet reads:\n#act\n=SUM(A1)\n# Act\n=== ",
         {"blank", "action", "action", "action", "section", "pagebreak"}},
        {"synopsis and page breaks", "\n===\n  ===  \n= Summary\n=Summary\n==",
         {"blank", "pagebreak", "pagebreak", "synopsis", "synopsis", "action"}},
        {"page break keeps the flags", "\n===\nJOHN\nHi", {"blank", "pagebreak", "character", "dialogue"}},
        {"lyrics", "\n~La la\n~~strike", {"blank", "lyrics", "action"}},
        // A sung line inside a speech or a paragraph is a line of it, printed at its margin (the
        // editor sets it in italics, as the page does); only a "~" line standing on its own is a
        // lyric.
        {"sung lines in a speech", "\nJOHN\nHello.\n~La la la\n  ~ la la\n~\n~~gone~~\nBye.",
         {"blank", "character", "dialogue", "dialogue", "dialogue", "dialogue", "dialogue", "dialogue"}},
        {"sung lines in a paragraph", "\nThey all sing:\n~Join hands\n~\n~~gone~~ now\n  ~ not sung",
         {"blank", "action", "action", "action", "action", "action"}},
        {"sung line after a direction", "\nJOHN\n(sings)\n~La la\nBye.",
         {"blank", "character", "parenthetical", "dialogue", "dialogue"}},
        {"trailing line feed", "Some action.\n", {"action", "blank"}},
        {"ellipses and a lone full stop", "\n. . . and then\n\n.\n\n.BEACH",
         {"blank", "action", "blank", "action", "blank", "scene"}},
        {"trailing line feed after action", "\nSome action.\n", {"blank", "action", "blank"}},
        {"open boneyard swallows the end", "\n/*\n", {"blank", "boneyard", "boneyard"}},
        {"title page with fullwidth colons", u"Title：映画\nAuthor：匿名\n\nINT。 病院-日"_qs,
         {"title", "title", "blank", "scene"}},
        {"caseless speech", u"\nジョン\n（失われた）\nこの場所は何ですか？\n\nフェードアウト。"_qs,
         {"blank", "character", "parenthetical", "dialogue", "blank", "action"}},
        {"caseless one-off line", u"\nジョン\nこの場所は何ですか？"_qs, {"blank", "action", "action"}},
        {"whitespace line", "\n   \nAfter.", {"blank", "action", "action"}},
        {"lone carriage return inside a line", "\nJOHN\rHello.\n\nAfter.", {"blank", "character", "blank", "action"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(classes(c.text), c.expected) << c.name;
}

// The editor draws each line in the class of the element the page makes of it.
TEST(FountainLineClassifier, ClassesRealScriptShapesAsThePageReadsThem)
{
    for (const auto &shape : script_shapes::realScriptShapes()) {
        QStringList got;
        for (const LineType type : FountainLineClassifier::classifyBody(shape.body))
            got.append(rawValue(type));
        EXPECT_EQ(got, shape.classes) << shape.name;
    }
}

// A file that opens with a title page: its lines are drawn as the title page takes them.
TEST(FountainLineClassifier, ClassesTitlePageShapesAsThePageReadsThem)
{
    for (const auto &shape : script_shapes::titlePageShapes())
        EXPECT_EQ(classes(shape.text), shape.classes) << shape.name;
}

TEST(FountainLineClassifier, BodyHasNoTitleLines)
{
    QStringList out;
    for (const LineType type : FountainLineClassifier::classifyBody(QStringLiteral("Source: LAPD files\n\nSUPER: LOS ANGELES\n\nINT. DINER - NIGHT")))
        out.append(rawValue(type));
    EXPECT_EQ(out, (QStringList{"action", "blank", "action", "blank", "scene"}));
    EXPECT_EQ(classes(QStringLiteral("Source: LAPD files\n\nSUPER: LOS ANGELES")).front(), "title");
}

TEST(FountainLineClassifier, WindowsLineEndsClassifyLikeLineFeeds)
{
    const QString unix = QStringLiteral("Title: X\n\nINT. HOUSE\n\nJOHN\nHello.\n\nCUT TO:\n");
    QString windows = unix;
    windows.replace(u"\n"_qs, u"\r\n"_qs);
    EXPECT_EQ(classes(windows), classes(unix));
}

TEST(FountainLineClassifier, RawValues)
{
    EXPECT_EQ(rawValue(LineType::pagebreak), QStringLiteral("pagebreak"));
    EXPECT_EQ(lineTypeFromRaw(QStringLiteral("note")), LineType::note);
    EXPECT_FALSE(lineTypeFromRaw(QStringLiteral("pageBreak")));
    EXPECT_FALSE(lineTypeFromRaw(QStringLiteral("Blank")));
}

TEST(FountainLineClassifier, OneTypePerLineOnHostileInput)
{
    const QString emptyLines(100000, u'\n');
    EXPECT_EQ(FountainLineClassifier::classify(emptyLines).size(), 100001u);
    QString odd = QString(1 << 20, u'x') + u'\n' + QChar(0xD800) + QChar(0) + u"\n\r\r\n"_qs;
    EXPECT_EQ(FountainLineClassifier::classify(odd).size(), 4u);
}

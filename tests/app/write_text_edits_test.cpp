// A whole-script change as the edits it is made of.
#include "app/document/text_edits.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

TEST(TextEditsTest, EditsTurnTheOldTextIntoTheNewOneTouchingOnlyWhatDiffers)
{
    struct Case
    {
        const char *name;
        QString before;
        QString after;
        std::vector<TextEdit> expected;
    };
    const std::vector<Case> cases{
        {"same text", u"A\nB"_qs, u"A\nB"_qs, {}},
        {"from nothing", u""_qs, u"A\nB"_qs, {{0, 0, u"A\nB"_qs}}},
        {"to nothing", u"A\nB"_qs, u""_qs, {{0, 3, u""_qs}}},
        {"headings numbered in place, each line its own edit",
         u"INT. A - DAY\nText.\n\nINT. B - DAY\nMore."_qs,
         u"INT. A - DAY #1#\nText.\n\nINT. B - DAY #2#\nMore."_qs,
         {{12, 0, u" #1#"_qs}, {32, 0, u" #2#"_qs}}},
        {"a line taken out", u"one\ntwo\nthree\nfour"_qs, u"one\nthree\nfour"_qs, {{4, 4, u""_qs}}},
        {"a line put in", u"one\nthree"_qs, u"one\ntwo\nthree"_qs, {{4, 0, u"two\n"_qs}}},
        {"the last line changed, no final line break", u"one\ntwo"_qs, u"one\ntwice"_qs, {{6, 1, u"ice"_qs}}},
        {"a final line break added", u"one\ntwo"_qs, u"one\ntwo\n"_qs, {{7, 0, u"\n"_qs}}},
        {"lines swapped", u"a\nb\nc"_qs, u"b\na\nc"_qs, {{0, 1, u"b"_qs}, {2, 1, u"a"_qs}}},
    };
    for (const Case &c : cases) {
        const std::vector<TextEdit> edits = TextEdits::between(c.before, c.after);
        EXPECT_EQ(TextEdits::applied(c.before, edits), c.after) << c.name;
        EXPECT_EQ(edits, c.expected) << c.name;
    }
}

TEST(TextEditsTest, ScatteredChangesToALongScriptComeOutRight)
{
    QStringList lines;
    for (int i = 0; i < 3000; ++i)
        lines << (i % 7 == 0 ? u"INT. ROOM %1 - DAY"_qs.arg(i) : u"Line %1 of the script."_qs.arg(i));
    const QString before = lines.join(u'\n');
    QStringList changed = lines;
    changed.remove(1200, 40);                   // a passage cut
    changed.insert(300, u"A new line."_qs);     // one added
    for (qsizetype i = 0; i < changed.size(); i += 50)
        changed[i] += u" Then silence."_qs;     // many changed in place
    const QString after = changed.join(u'\n');
    const std::vector<TextEdit> edits = TextEdits::between(before, after);
    EXPECT_EQ(TextEdits::applied(before, edits), after);
    EXPECT_LT(edits.size(), 100u);   // the changes, not the lines between them
    for (size_t i = 1; i < edits.size(); ++i)
        EXPECT_LE(edits[i - 1].from + edits[i - 1].removed, edits[i].from);

    // Everything rewritten: still right, as few edits as the diff affords.
    QString rewritten = before;
    for (QChar &c : rewritten) {
        if (c.isLetter())
            c = c.isUpper() ? c.toLower() : c.toUpper();
    }
    EXPECT_EQ(TextEdits::applied(before, TextEdits::between(before, rewritten)), rewritten);
}

} // namespace
} // namespace tolvex

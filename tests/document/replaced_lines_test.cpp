// Many stretches of a script replaced at once, judged off the lines they change: the measure,
// the lines' ceiling and the longest changed line agree with the replaced script read whole.
#include "core/line_break.h"
#include "document/replaced_lines.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace tolvex;

namespace {

// One replacement, placed in UTF-16 units of the script before any of them is made. A list of them
// must run in ascending order without overlaps, because `replaced` relies on it.
struct Stretch
{
    qsizetype from;
    qsizetype removed;
    QString inserted;
};

// Works from the last stretch to the first, so the offsets still to be used stay true. In
// "ANNA\nANNA" with both names turned into "INT. HALL", doing the first one first would push the
// second from 5 to 10.
QString replaced(QString body, const std::vector<Stretch> &stretches)
{
    for (auto stretch = stretches.rbegin(); stretch != stretches.rend(); ++stretch)
        body.replace(stretch->from, stretch->removed, stretch->inserted);
    return body;
}

// Hands over the old script with its own measure and ceiling, as the starting point the result is
// worked out from. The 7 must be the same one the tests pass when they measure the replaced
// script, or the two measures could not be compared. An empty result means the replacement was not
// judged.
std::optional<ReplacedLines::Outcome> outcomeOf(const QString &body, const std::vector<Stretch> &stretches)
{
    std::vector<LineReplacement> replacements;
    for (const Stretch &stretch : stretches)
        replacements.push_back({stretch.from, stretch.removed, stretch.inserted});
    return ReplacedLines::after(body, ScriptMeasure::of(body, 7), ScriptCounts::ceiling(body), replacements);
}

/// Every occurrence of `what` in `body` replaced by `by`.
std::vector<Stretch> everywhere(const QString &body, const QString &what, const QString &by)
{
    // The search goes on behind each match, which gives ascending stretches that do not overlap.
    // `what` must not be empty: the search would then find the same place again and never end.
    std::vector<Stretch> stretches;
    for (qsizetype at = body.indexOf(what); at >= 0; at = body.indexOf(what, at + what.size()))
        stretches.push_back({at, what.size(), by});
    return stretches;
}

// Counts UTF-16 units, leaving the break itself out. A CR and LF pair resets the length twice,
// which only adds an empty line and cannot change the longest.
qsizetype longestLine(const QString &text)
{
    qsizetype longest = 0;
    qsizetype length = 0;
    for (const QChar c : text) {
        length = isLineBreak(c) ? 0 : length + 1;
        longest = std::max(longest, length);
    }
    return longest;
}

} // namespace

// Each case replaces every occurrence at once, then compares the outcome with a fresh reading of
// the replaced script. Many cases change how a line's neighbours may count, not just the line
// itself, and several change more than one line.
TEST(ReplacedLines, ARenameCountsAsTheScriptReadWhole)
{
    // Outside the 16-bit range, so it takes two UTF-16 units; replacing it with a one-unit letter
    // shortens the line by one.
    const QString clef = QString::fromUtf16(u"\U0001D11E");
    struct Case
    {
        const char *name;
        QString body;
        QString what;
        QString by;
    };
    const Case cases[] = {
        {"a cue renamed", u"INT. HALL - DAY\n\nANNA\nHello.\n\nANNA\nAgain.\n"_qs, u"ANNA"_qs, u"KATE"_qs},
        {"a line made a heading", u"Hello.\n\nxNT. HALL - DAY\n\nShe waits.\n"_qs, u"xNT"_qs, u"INT"_qs},
        {"a heading made a line", u"Hello.\n\nINT. HALL - DAY\n\nShe waits.\n"_qs, u"INT."_qs, u"ONT"_qs},
        {"a note opened", u"ANNA\n(( aside\nShe waits.\n"_qs, u"(("_qs, u"[["_qs},
        {"a note's brackets taken out", u"She waits. [[a note]]\nHe goes. [[another]]\n"_qs, u"[["_qs, u""_qs},
        {"a boneyard opened and closed", u"INT. HALL - DAY\n\n// cut\n\nlater //\n"_qs, u"//"_qs, u"/*"_qs},
        {"a boneyard's close made a heading", u"Hello.\n\nxx then\n"_qs, u"xx"_qs, u"*/"_qs},
        {"a cue's speech emptied", u"ANNA\nBOB\n\nCLARA\nBOB\n"_qs, u"BOB"_qs, u""_qs},
        {"the line under a cue and the cue itself changed", u"ANNA\nANNA waits.\nANNA\n"_qs, u"ANNA"_qs, u""_qs},
        {"a forced cue made and unmade", u"ANNA waits\n\n@BOB\nHi.\n"_qs, u"@"_qs, u"x"_qs},
        {"a Windows script", u"INT. HALL - DAY\r\n\r\nANNA\r\nHello.\r\n\r\nANNA\r\n"_qs, u"ANNA"_qs, u"KATE"_qs},
        {"an old Mac script", u"INT. HALL - DAY\r\rANNA\rHello.\r\rANNA"_qs, u"ANNA"_qs, u""_qs},
        {"the first line after a byte-order mark", u"\uFEFFANNA\nHello.\n"_qs, u"ANNA"_qs, u"INT. HALL"_qs},
        {"the byte-order mark itself", u"\uFEFFANNA\nHello.\n"_qs, u"\uFEFF"_qs, u"@"_qs},
        {"the last line, the script ending in none", u"ANNA\nHello.\nANNA"_qs, u"ANNA"_qs, u"EXT. ROAD"_qs},
        {"a letter of two halves", u"ANNA\n"_qs + clef + u" sings.\n"_qs, clef, u"\u00e9"_qs},
    };
    for (const Case &c : cases) {
        const std::vector<Stretch> stretches = everywhere(c.body, c.what, c.by);
        // A case whose text is not found would replace nothing and prove nothing.
        ASSERT_FALSE(stretches.empty()) << c.name;
        const QString after = replaced(c.body, stretches);
        const std::optional<ReplacedLines::Outcome> outcome = outcomeOf(c.body, stretches);
        ASSERT_TRUE(outcome.has_value()) << c.name;
        EXPECT_EQ(outcome->measure, ScriptMeasure::of(after, 7)) << c.name;
        EXPECT_EQ(outcome->ceiling, ScriptCounts::ceiling(after)) << c.name;
        // Only an upper bound holds here, since the longest line of the script may be one that no
        // replacement touched. Exact lengths are checked in a test of their own.
        EXPECT_LE(outcome->longestChanged, longestLine(after)) << c.name;
    }
}

// The rule is about the breaks of the result, not just the inserted text: as soon as the
// replacements add, remove, split or join one, no outcome may be given.
TEST(ReplacedLines, ALineBreakMadeOrTakenOutIsLeftToTheWholeScript)
{
    struct Case
    {
        const char *name;
        QString body;
        std::vector<Stretch> stretches;
    };
    // In the fifth case an x goes in at 5, between CR and LF, so one break becomes two though none
    // was inserted. In the last, x at 5 and y at 6 are both taken out and the CR meets the LF;
    // either removal alone would leave a letter between them, so the stretches have to be judged
    // together.
    const Case cases[] = {
        {"a line break put in", u"ANNA\nHello.\n"_qs, {{1, 1, u"\n"_qs}}},
        {"a line break taken out", u"ANNA\nHello.\n"_qs, {{3, 2, u"x"_qs}}},
        {"a CR put in", u"ANNA\nHello.\n"_qs, {{1, 0, u"\r"_qs}}},
        {"a line separator put in", u"ANNA\nHello.\n"_qs, {{1, 0, u"\u2028"_qs}}},
        {"a CR and an LF parted", u"ANNA\r\nHello.\r\n"_qs, {{5, 0, u"x"_qs}}},
        {"a CR and an LF brought together", u"ANNA\rxy\nHello.\n"_qs, {{5, 1, u""_qs}, {6, 1, u""_qs}}},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(outcomeOf(c.body, c.stretches).has_value()) << c.name;
}

TEST(ReplacedLines, TheLongestChangedLineIsTheLengthTheReplacementLeavesIt)
{
    // The lines are 4, 34 and 9 units long and each holds the name, so the longest changed line is
    // the middle one. Its 30 letters plus the new name make 35, 34 or 33; the last shows that the
    // new length is reported, not the old 34.
    const QString body = u"ANNA\n"_qs + QString(30, u'w') + u"ANNA\nANNA ANNA\n"_qs;
    struct Case
    {
        const char *name;
        QString by;
        qsizetype longestChanged;
    };
    const Case cases[] = {
        {"lengthened", u"ANNAB"_qs, 35},
        {"as long", u"KATE"_qs, 34},
        {"shortened", u"ANN"_qs, 33},
    };
    for (const Case &c : cases) {
        const std::optional<ReplacedLines::Outcome> outcome = outcomeOf(body, everywhere(body, u"ANNA"_qs, c.by));
        ASSERT_TRUE(outcome.has_value()) << c.name;
        EXPECT_EQ(outcome->longestChanged, c.longestChanged) << c.name;
    }
}

// Replacements at random places of scripts made of the pieces whose neighbours change what a
// line counts for, against the replaced script read whole.
TEST(ReplacedLines, RandomReplacementsAgreeWithTheScriptReadWhole)
{
    const QString pieces[] = {u"ANNA"_qs, u"INT. "_qs, u"EXT "_qs, u"@"_qs, u"[["_qs, u"]]"_qs, u"/*"_qs, u"*/"_qs,
                              u" "_qs, u"x"_qs, u"\u00e9"_qs, u"\uFEFF"_qs, u"\n"_qs, u"\r\n"_qs, u"\r"_qs,
                              u"\n\n"_qs, u"\u2028"_qs};
    // No line break among these, so a break can change only by being removed, parted or joined.
    const QString unbroken[] = {u""_qs, u"ANNA"_qs, u"INT. "_qs, u"@"_qs, u"[["_qs, u"*/"_qs, u" "_qs, u"/*"_qs};
    QRandomGenerator random(2026);
    // Rounds without an outcome are skipped, so this count is what stops the test from passing if
    // no outcome were ever given.
    int judged = 0;
    for (int round = 0; round < 3000; ++round) {
        QString body;
        for (int i = random.bounded(30); i > 0; --i)
            body += pieces[random.bounded(int(std::size(pieces)))];
        std::vector<Stretch> stretches;
        // After a stretch, `at` moves past what was removed and at least one unit more, so
        // stretches ascend and never touch. It may equal the body's size, which puts text in at
        // the very end, or into an empty script.
        for (qsizetype at = random.bounded(3); at <= body.size(); at += 1 + random.bounded(6)) {
            // `bounded` leaves out its upper limit, hence the 1 added. Up to three units go, fewer
            // near the end: with one unit left the choice is 0 or 1, and at the end just 0.
            const qsizetype removed = random.bounded(int(std::min<qsizetype>(body.size() - at, 3)) + 1);
            stretches.push_back({at, removed, unbroken[random.bounded(int(std::size(unbroken)))]});
            at += removed;
        }
        const QString after = replaced(body, stretches);
        const std::optional<ReplacedLines::Outcome> outcome = outcomeOf(body, stretches);
        if (!outcome)
            continue;
        ++judged;
        ASSERT_EQ(outcome->measure, ScriptMeasure::of(after, 7)) << "round " << round;
        ASSERT_EQ(outcome->ceiling, ScriptCounts::ceiling(after)) << "round " << round;
    }
    // Many rounds take no line break out nor put one in.
    EXPECT_GT(judged, 500);
}

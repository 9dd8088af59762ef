// The markup reference table, its filter and the quickstart lists.
#include "app/reference/markup_reference.h"
#include "app/reference/quickstart_content.h"

#include <gtest/gtest.h>

namespace tolvex {
namespace {

// Flattens each group to one line, title first and then its tokens in row order, such as
// "Structure: a | b". One comparison of these lists therefore checks titles, tokens and the order
// of both. Details, examples, badges and ids are left out, so the tests that care about them look
// at the rows directly.
QStringList summary(const std::vector<MarkupGroup> &groups)
{
    QStringList lines;
    for (const MarkupGroup &group : groups) {
        QStringList tokens;
        for (const MarkupRow &row : group.rows)
            tokens << row.token;
        lines << group.title + ": " + tokens.join(" | ");
    }
    return lines;
}

TEST(MarkupReference, FourGroupsOfRowsInOrder)
{
    const auto &groups = markupReference();
    EXPECT_EQ(summary(groups),
              QStringList({"Script: INT. / EXT. | ! | @NAME | ( ) | ^ | TO: / > | ~ | #3#",
                           QString::fromUtf8("Structure: # \u2026 ###### | = | ==="),
                           "Formatting: *italic* | **bold** | _underline_ | +highlight+ | ~~strike~~ | \\*",
                           QString::fromUtf8("Notes: [[ note ]] | /* \u2026 */")}));
    // Collects the tokens of rows flagged isNew in table order, so the later comparison fails on a
    // missing badge, an extra one or a swapped pair.
    QStringList badged;
    for (const MarkupGroup &group : groups)
        for (const MarkupRow &row : group.rows) {
            if (row.isNew)
                badged << row.token;
            // The escape row sits in Formatting but is not an emphasis row. For example, *italic*
            // must have an example and an empty detail, the escape row must have both, and "==="
            // must have a detail and no example.
            const bool emphasis = group.title == "Formatting" && row.token != "\\*";
            EXPECT_EQ(row.example.has_value(), group.title == "Formatting") << row.token.toStdString();
            EXPECT_EQ(row.detail.isEmpty(), emphasis) << row.token.toStdString();
            // A failed EXPECT does not stop the test, so the optional is tested again before it is
            // dereferenced.
            if (row.example && emphasis) {
                EXPECT_EQ(*row.example, row.token);
            }
        }
    // The escape row teaches every escape, and its sample shows the stars it keeps.
    const MarkupRow &escape = groups[2].rows.back();
    // Each literal is a backslash followed by one mark, since the doubled backslash is C++
    // escaping.
    for (const char *escaped : {"\\*", "\\_", "\\+", "\\~", "\\["})
        EXPECT_TRUE(escape.detail.contains(QString::fromLatin1(escaped))) << escaped;
    EXPECT_EQ(badged, QStringList({"+highlight+", "~~strike~~"}));
    EXPECT_EQ(groups[1].rows[0].detail, QString::fromUtf8("Section header for the outline \u00b7 1\u20136 levels \u00b7 not printed"));
    // A name written without capitals reads as a cue only by a mark, "@" first among them.
    EXPECT_TRUE(groups[0].rows[2].detail.startsWith(QString::fromUtf8("Force a character cue (e.g. @McB \u2192 MCB). ")));
    // The sample name is in Chinese characters, which have no upper case, so capitals could never
    // mark it as a cue.
    EXPECT_TRUE(groups[0].rows[2].detail.contains(QString::fromUtf8("@\u674e\u660e")));
    // Compares addresses, not contents: a table rebuilt on each call could hold equal rows and
    // still fail here.
    EXPECT_EQ(&markupReference(), &groups) << "built once and shared";
}

TEST(MarkupReference, FilterSearchesTokensAndDetailsButNotTitlesOrExamples)
{
    // Pairs the raw filter text with the summary expected after filtering.
    struct Case
    {
        const char *filter;
        QStringList shown;
    };
    // Padding around "TO:" is ignored, and "NOT PRINTED" matches regardless of case, keeping two
    // of the three Structure rows. "script" finds a Notes row through its detail while the Script
    // group, matching only by title, disappears. No match gives an empty list rather than groups
    // without rows, and a blank filter gives the whole table.
    const Case cases[] = {
        {"  TO:  ", {"Script: TO: / >"}},
        {"script", {QString::fromUtf8("Notes: /* \u2026 */")}},
        {"italic", {"Formatting: *italic*"}},
        {"NOT PRINTED", {QString::fromUtf8("Structure: # \u2026 ###### | =")}},
        {"zzz", {}},
        {"\t ", summary(markupReference())},
        {"", summary(markupReference())},
    };
    for (const Case &c : cases)
        EXPECT_EQ(summary(filteredMarkupGroups(QString::fromUtf8(c.filter))), c.shown) << c.filter;

    const auto kept = filteredMarkupGroups("italic");
    // The summary leaves out ids, so this needs its own check: Formatting cut down to one row must
    // not carry the id of the full group.
    EXPECT_NE(kept.front().id, markupReference()[2].id) << "a filtered group is a new group";
}

TEST(MarkupReference, NoMatchTextQuotesTheFilterAsTyped)
{
    // The leading space survives inside the quotes, although the filter itself ignores such
    // padding.
    EXPECT_EQ(noMarkupMatchText(" zzz"), QString::fromUtf8("No markup matches \u201c zzz\u201d."));
}

TEST(Quickstart, TabRowsFollowTheWindowTabsWithTheirShortcuts)
{
    const auto &rows = quickstartTabRows();
    // This must be an ASSERT, because the code below indexes the rows and walks the tab list in
    // step with them.
    ASSERT_EQ(rows.size(), 9u);
    QStringList names;
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].tab, allAppTabs().at(qsizetype(i)));
        // The index starts at 0 and the shortcuts at 1, so row 0 expects Ctrl+1 and row 8 expects
        // Ctrl+9.
        EXPECT_EQ(rows[i].item.access, QStringLiteral("Ctrl+%1").arg(i + 1));
        EXPECT_EQ(rows[i].item.detail, tabGuideDetails().value(rows[i].tab));
        // Equality alone would also hold if both texts were empty, so each tab is required to have
        // real guide text.
        EXPECT_FALSE(rows[i].item.detail.isEmpty());
        names << rows[i].item.name;
    }
    EXPECT_EQ(names, QStringList({"Write", "Preview", "Title", "Cast", "Breakdown", "Stripboard", "Notes",
                                  "Schedule", "Checkup"}));
    EXPECT_EQ(rows[2].item.icon, Symbol::textFormat);
}

// The stripboard only shows the scenes; the shooting order is made on the Schedule tab. The
// guide told the user to reorder scenes on the stripboard, which no gesture there does.
TEST(Quickstart, StripboardIsNotOfferedForReorderingScenes)
{
    const QString stripboard = tabGuideDetails().value(AppTab::stripboard);
    // Matching the bare substring in any case also rules out "reorder" and "Ordering".
    EXPECT_FALSE(stripboard.contains(QStringLiteral("order"), Qt::CaseInsensitive)) << stripboard.toStdString();
    EXPECT_TRUE(tabGuideDetails().value(AppTab::schedule).contains(QStringLiteral("shooting order")));
}

// Each item is joined as "name @ access", so one list comparison ties every feature to its menu
// path, toolbar or shortcut and fixes the order too.
TEST(Quickstart, ReportAndMoreListsNameWhereEachFeatureLives)
{
    QStringList access;
    for (const QuickstartItem &item : quickstartReportItems())
        access << item.name + " @ " + item.access;
    EXPECT_EQ(access, QStringList({QString::fromUtf8("Script Report @ Reports \u2192 Script Report\u2026"),
                                   QString::fromUtf8("Reader / Deep Read (AI) @ Reports \u2192 Reader\u2026"),
                                   QString::fromUtf8("Call Sheets @ Reports \u2192 Scheduling \u2192 Call Sheets\u2026"),
                                   QString::fromUtf8("Schedule reports @ Reports \u2192 Scheduling\u2026"),
                                   QString::fromUtf8("Casting reports @ Reports \u2192 Casting\u2026")}));
    // The list is reused, so the report entries must go before the second comparison.
    access.clear();
    for (const QuickstartItem &item : quickstartMoreItems())
        access << item.name + " @ " + item.access;
    EXPECT_EQ(access, QStringList({"Supporting Materials @ toolbar", "Drafts @ toolbar",
                                   QString::fromUtf8("Read Aloud @ Tools \u2192 Read Aloud\u2026"),
                                   "Reference @ Ctrl+Alt+R"}));
}

} // namespace
} // namespace tolvex

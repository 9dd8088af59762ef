// The background breakdown in Markdown: headcount summary, shoot-day grouping, bucket sections
// and the whole sheet against golden files.
#include "production/background_breakdown_exporter.h"

#include "json_fixture.h"
#include "register_golden.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tolvex;
using namespace tolvex::testing;

namespace {

// A count of std::nullopt means not entered yet, which is different from 0. Fields not set here
// keep their defaults.
BackgroundBucket bucket(const QString &name, std::optional<qint64> count, const QString &shootDays = QString())
{
    BackgroundBucket b;
    b.name = name;
    b.count = count;
    b.shootDays = shootDays;
    return b;
}

// The buckets share one name and have no shoot day, so a sheet grouped by day puts them all under
// Unscheduled.
QList<BackgroundBucket> counts(std::initializer_list<std::optional<qint64>> values)
{
    QList<BackgroundBucket> buckets;
    for (const auto &value : values)
        buckets.append(bucket(QStringLiteral("Group"), value));
    return buckets;
}

TitlePageInfo titlePage(const QString &title, const QString &author)
{
    TitlePageInfo page;
    page.title = title;
    page.author = author;
    return page;
}

/// Five buckets with every kind of field: counts, union, scenes, detected phrases, blank texts.
QList<BackgroundBucket> fixtureRegister()
{
    BackgroundBucket diners = bucket(QStringLiteral("Diners"), 12, QStringLiteral("Day 2"));
    diners.era = QStringLiteral("1950s");
    diners.wardrobe = QStringLiteral("Work clothes, aprons");
    // The spaces around the rate are deliberate input: a value that is not blank is written as it
    // stands, untrimmed.
    diners.rate = QStringLiteral(" $200 ");
    diners.unionStatus = UnionStatus::union_;
    diners.sceneRefs = {QStringLiteral("12"), QStringLiteral("14A")};
    diners.sourcePhrase = QStringLiteral("Diners fill every booth");
    diners.signal = QStringLiteral("diners");

    BackgroundBucket crowd = bucket(QStringLiteral("Crowd Of"), std::nullopt, QStringLiteral("  "));
    crowd.specialSkills = QStringLiteral("Can *dance*");
    crowd.unionStatus = UnionStatus::nonUnion;
    crowd.sceneRefs = {QStringLiteral("3")};
    crowd.sourcePhrase = QStringLiteral("A crowd of onlookers \u201cgathers\u201d");
    crowd.signal = QStringLiteral("crowd of");

    // Zero is an entered count, so this bucket is not pending. Its era of spaces only counts as
    // blank.
    BackgroundBucket mourners = bucket(QStringLiteral("Mourners"), 0, QStringLiteral("Day 1"));
    mourners.era = QStringLiteral("   ");
    BackgroundBucket unnamed = bucket(QString(), std::nullopt, QStringLiteral("Day 2 "));
    BackgroundBucket late = bucket(QStringLiteral("Commuters"), 30, QStringLiteral("Unscheduled"));
    // By the rules tested below, the counts give 12 + 0 + 30 = 42 with two buckets pending.
    // Grouped by day, Day 2 comes first with the diners and the unnamed bucket, then Day 1 with
    // the mourners, then Unscheduled with the crowd and the commuters.
    return {diners, crowd, mourners, unnamed, late};
}

} // namespace

TEST(BackgroundBreakdown, HeadcountSummary)
{
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    // Pending buckets are left out of the sum and announced by a plus sign and their number, so
    // 12, none and 30 read as 42+ with 1 bucket pending. Two counts of kMax and 2 make exactly
    // 2^64, and the lowest 64-bit value less 1 falls just below the range, so neither total fits a
    // signed 64-bit sum.
    const struct
    {
        const char *name;
        QList<BackgroundBucket> buckets;
        QString summary;
    } cases[] = {
        {"empty register", {}, QStringLiteral("Total background headcount: 0")},
        {"all entered", counts({12, 30}), QStringLiteral("Total background headcount: 42")},
        {"zero counts as entered", counts({0}), QStringLiteral("Total background headcount: 0")},
        {"one pending", counts({12, std::nullopt, 30}),
         QStringLiteral("Total background headcount: 42+ (1 bucket pending count)")},
        {"two pending", counts({std::nullopt, std::nullopt}),
         QStringLiteral("Total background headcount: 0+ (2 buckets pending count)")},
        {"negative count", counts({-5, 2}), QStringLiteral("Total background headcount: -3")},
        {"sum beyond 64 bits stays exact", counts({kMax, kMax, 2}),
         QStringLiteral("Total background headcount: 18446744073709551616")},
        {"sum below 64 bits stays exact", counts({-kMax - 1, -1}),
         QStringLiteral("Total background headcount: -9223372036854775809")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BackgroundBreakdownExporter::headcountSummary(c.buckets), c.summary) << c.name;
}

TEST(BackgroundBreakdown, DaysInFirstOrderWithUnscheduledLast)
{
    // Labels are compared after trimming but with case kept: "Day 2 " joins "Day 2", while "day 1"
    // stays apart from "Day 1". A missing day, a blank one and a typed "Unscheduled" share one
    // group, which comes last although its first bucket is second in the list.
    const QList<BackgroundBucket> buckets{
        bucket(QStringLiteral("a"), 1, QStringLiteral("Day 2")), bucket(QStringLiteral("b"), 1),
        bucket(QStringLiteral("c"), 1, QStringLiteral("Day 1")), bucket(QStringLiteral("d"), 1, QStringLiteral("Day 2 ")),
        bucket(QStringLiteral("e"), 1, QStringLiteral("  ")), bucket(QStringLiteral("f"), 1, QStringLiteral("day 1")),
        bucket(QStringLiteral("g"), 1, QStringLiteral("\nUnscheduled")),
    };
    // Each group is flattened to its label and the names of its buckets, so one comparison checks
    // the order of the days and the order within each day.
    QStringList days;
    for (const auto &day : BackgroundBreakdownExporter::days(buckets)) {
        QString names;
        for (const BackgroundBucket &b : day.buckets)
            names += b.name;
        days.append(day.label + u'=' + names);
    }
    EXPECT_EQ(days, (QStringList{QStringLiteral("Day 2=ad"), QStringLiteral("Day 1=c"), QStringLiteral("day 1=f"),
                                 QStringLiteral("Unscheduled=beg")}));
    // An empty register gives no group at all, not even Unscheduled.
    EXPECT_TRUE(BackgroundBreakdownExporter::days({}).isEmpty());
}

TEST(BackgroundBreakdown, EmptyRegisterGivesTheEmptyStateDocument)
{
    const QString emptyLine = QStringLiteral("*No background buckets yet. Confirm detected atmosphere from the "
                                             "Background \u2014 Atmosphere Scan, then enter counts and details.*");
    // The emphasis marks typed into the title and the author are stripped: "_Ana_ Ruiz" becomes
    // "Ana Ruiz" before the exporter adds its own italics around the line.
    const QString titled = QStringLiteral("# Background Breakdown\n### Night Shift\n*by Ana Ruiz*\n\n") + emptyLine;
    // Grouping must make no difference without buckets: no summary line and no day heading appears
    // either way.
    for (const bool grouped : {false, true}) {
        EXPECT_EQ(BackgroundBreakdownExporter::markdown(
                      {}, titlePage(QStringLiteral("**Night Shift**"), QStringLiteral("_Ana_ Ruiz")), grouped),
                  titled);
        // Without a title or an author their lines drop out whole, leaving no empty heading or
        // stray "by".
        EXPECT_EQ(BackgroundBreakdownExporter::markdown({}, TitlePageInfo(), grouped),
                  QStringLiteral("# Background Breakdown\n\n") + emptyLine);
    }
}

TEST(BackgroundBreakdown, BucketSectionPromptsForBlankFields)
{
    QStringList lines;
    BackgroundBucket blank;
    // Spaces alone must prompt just as the unset fields do.
    blank.rate = QStringLiteral("   ");
    BackgroundBreakdownExporter::bucketSection(blank, lines);
    // The whole list is compared, so it also shows that a bucket without scenes or a detected
    // phrase gets no prompt for them. The empty string at the end separates this section from the
    // next.
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("## (unnamed bucket)"), QStringLiteral("- **Count**: \u2014 (enter)"),
                         QStringLiteral("- **Era / Period**: \u2014 (enter)"),
                         QStringLiteral("- **Wardrobe**: \u2014 (enter)"),
                         QStringLiteral("- **Special skills**: \u2014 (enter)"),
                         QStringLiteral("- **Shoot day(s)**: \u2014 (enter)"),
                         QStringLiteral("- **Rate**: \u2014 (enter)"), QStringLiteral("- **Union**: \u2014 (enter)"),
                         QString()}));

    // Trimming only decides whether a value is blank; the text written keeps its spaces. "0" is a
    // value, not a blank.
    const struct
    {
        QString value;
        QString written;
    } prompts[] = {
        {QString(), QStringLiteral("\u2014 (enter)")},
        {QStringLiteral(" \t\n"), QStringLiteral("\u2014 (enter)")},
        {QStringLiteral(" $200 "), QStringLiteral(" $200 ")},
        {QStringLiteral("0"), QStringLiteral("0")},
    };
    for (const auto &p : prompts)
        EXPECT_EQ(valueOrEnterPrompt(p.value), p.written) << p.value.toStdString();
}

TEST(BackgroundBreakdown, SummaryLineCountsBuckets)
{
    const QString one = BackgroundBreakdownExporter::markdown(counts({4}), TitlePageInfo(), false);
    // The newlines in the expected text pin the summary to a line of its own. One bucket takes the
    // singular.
    EXPECT_TRUE(one.contains(QStringLiteral("\n*Total background headcount: 4. 1 bucket.*\n"))) << one.toStdString();
    // The pending bucket counts towards the 2 buckets though it adds nothing to the total of 4.
    const QString grouped = BackgroundBreakdownExporter::markdown(counts({4, std::nullopt}), TitlePageInfo(), true);
    EXPECT_TRUE(grouped.contains(
        QStringLiteral("\n*Total background headcount: 4+ (1 bucket pending count). 2 buckets.*\n\n## Unscheduled\n\n## Group\n")))
        << grouped.toStdString();
    // The last section ends the document with its Union line and a newline, so nothing may follow
    // the buckets.
    EXPECT_TRUE(grouped.endsWith(QStringLiteral("- **Union**: \u2014 (enter)\n")));
}

TEST(BackgroundBreakdown, MatchesGoldenSheets)
{
    const TitlePageInfo page = titlePage(QStringLiteral("The _Long_ Kitchen"), QStringLiteral("Mara Lind"));
    // Both sheets come from the same register and title page, and only the grouping differs, so a
    // difference in just one of them points to the grouping.
    const struct
    {
        const char *file;
        bool grouped;
    } sheets[] = {{"background_breakdown.md", false}, {"background_breakdown_by_day.md", true}};
    for (const auto &sheet : sheets) {
        const QString markdown = BackgroundBreakdownExporter::markdown(fixtureRegister(), page, sheet.grouped);
        // This runs before the comparison, so it also happens for a sheet that does not match. The
        // check below does not stop the loop, so the second sheet is handled even when the first
        // differs.
        writeGoldenForReview(QString::fromLatin1(sheet.file), markdown);
        EXPECT_EQ(markdown, registerGolden(QString::fromLatin1(sheet.file))) << sheet.file;
    }
}

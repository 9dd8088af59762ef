// The stunt/VFX breakdown and the risk register in Markdown and CSV: which flags each lists,
// the category order, the counts line and the whole documents against golden files.
#include "production/production_flag_exporter.h"

#include "json_fixture.h"
#include "register_golden.h"

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::testing;

namespace {

// Fields not passed in stay at their defaults, so a test that needs notes, scenes or a source
// phrase sets them on the returned flag.
ProductionFlag flag(FlagCategory category, const QString &summary = QString())
{
    ProductionFlag f;
    f.category = category;
    f.summary = summary;
    return f;
}

// Each flag's summary is the raw value of its category. These are single words without commas or
// line breaks, which keeps the CSV rows simple enough for csvCategories to split.
QList<ProductionFlag> categories(std::initializer_list<FlagCategory> list)
{
    QList<ProductionFlag> flags;
    for (const FlagCategory category : list)
        flags.append(flag(category, rawValue(category)));
    return flags;
}

/// The categories of the CSV rows, in order.
QStringList csvCategories(const QString &csv)
{
    QStringList found;
    // This is a plain split and no CSV parser: a line break inside a quoted field would count as a
    // new row, so the fixture register with its two-line note must not be passed here. A line
    // break at the end of the document would add an empty entry, so the comparisons also pin that
    // there is none.
    const QStringList rows = csv.split(u'\n');
    // Row 0 is the header.
    for (qsizetype i = 1; i < rows.size(); ++i)
        found.append(rows[i].section(u',', 0, 0));
    return found;
}

// Every entry brings a different formatting case, and the list is deliberately out of export
// order. The two fire flags are kept apart by other categories, so the exporters have to gather
// them.
QList<ProductionFlag> fixtureRegister()
{
    ProductionFlag gun = flag(FlagCategory::firearm, QStringLiteral("Revolver, fired twice"));
    gun.notes = QStringLiteral(" Blanks only");
    gun.sceneRefs = {QStringLiteral("12"), QStringLiteral("14A")};
    gun.sourcePhrase = QStringLiteral("He draws a gun and fires");

    // Summary and notes hold only white space here: not empty as strings, but with nothing to
    // show.
    ProductionFlag fire = flag(FlagCategory::fire, QStringLiteral("   "));
    fire.notes = QStringLiteral("\t\n");
    fire.sceneRefs = {QStringLiteral("3")};
    fire.sourcePhrase = QStringLiteral("The barn is burning");

    // A quote in the summary and a line break in the notes are characters a CSV field can only
    // hold when it is quoted.
    ProductionFlag stunt = flag(FlagCategory::stunt, QStringLiteral("Bar \"brawl\""));
    stunt.notes = QStringLiteral("Two days of rehearsal\nPads");

    ProductionFlag hologram = flag(FlagCategory::vfx, QStringLiteral("Hologram map"));
    hologram.sceneRefs = {QStringLiteral("7")};

    ProductionFlag dog = flag(FlagCategory::animal, QStringLiteral("Dog barks on cue"));
    dog.sourcePhrase = QStringLiteral("A dog in the rain");

    ProductionFlag explosion = flag(FlagCategory::explosion, QStringLiteral("Car bomb"));
    ProductionFlag secondFire = flag(FlagCategory::fire, QStringLiteral("Candles"));
    // Period belongs to the risk register alone, as vfx above belongs to the breakdown alone, so
    // the two documents differ in content and not just in their headings.
    ProductionFlag paris = flag(FlagCategory::period, QStringLiteral("Paris, 1942"));
    return {gun, fire, stunt, hologram, dog, explosion, secondFire, paris};
}

} // namespace

TEST(ProductionFlagExport, CategoryOrderIsBurdenThenTitle)
{
    using C = FlagCategory;
    // The alphabetical run starts again at animal, where the burden drops from high to medium.
    // Period, the one low category, comes last although its title would sort before others.
    EXPECT_EQ(ProductionFlagExporter::categoryOrder(),
              (QList<FlagCategory>{C::explosion, C::fire, C::stunt, C::vfx, C::vehicle, C::animal, C::firearm,
                                   C::heights, C::minor, C::water, C::weather, C::period}));
    // Explosion is given last and period first, so input order cannot pass for the expected order.
    const QList<ProductionFlag> flags = categories({C::period, C::fire, C::firearm, C::stunt, C::explosion});
    EXPECT_EQ(csvCategories(ProductionFlagExporter::riskRegisterCSV(flags)),
              (QStringList{QStringLiteral("Explosion / pyro"), QStringLiteral("Fire"), QStringLiteral("Stunt"),
                           QStringLiteral("Firearm / weapons"), QStringLiteral("Period")}));
    // Same flags, but period is missing: it is outside the breakdown.
    EXPECT_EQ(csvCategories(ProductionFlagExporter::stuntVFXCSV(flags)),
              (QStringList{QStringLiteral("Explosion / pyro"), QStringLiteral("Fire"), QStringLiteral("Stunt"),
                           QStringLiteral("Firearm / weapons")}));
}

TEST(ProductionFlagExport, EachDocumentListsItsCategoriesOnly)
{
    using C = FlagCategory;
    const QString csvHeader =
        QStringLiteral("Category,Complexity,Element,Suggested Department,Scenes,Notes,Detected Phrase");
    // The list is not empty, yet none of its categories belongs in the breakdown. The filter runs
    // before the check for emptiness, so Markdown shows the placeholder and CSV only the header
    // without a line break.
    const QList<ProductionFlag> riskOnly = categories({C::water, C::minor, C::animal, C::weather, C::period});
    EXPECT_EQ(ProductionFlagExporter::stuntVFXMarkdown(riskOnly, TitlePageInfo()),
              QStringLiteral("# Stunt / VFX Breakdown\n\n*No stunt/VFX elements yet. Confirm detected elements "
                             "from the scan, then add handling.*"));
    EXPECT_EQ(ProductionFlagExporter::stuntVFXCSV(riskOnly), csvHeader);

    const QList<ProductionFlag> vfxOnly = categories({C::vfx, C::vfx});
    EXPECT_EQ(ProductionFlagExporter::riskRegisterMarkdown(vfxOnly, TitlePageInfo()),
              QStringLiteral("# Risk Register\n\n*No risk flags yet. Confirm detected elements from the scan, then "
                             "note mitigation.*"));
    EXPECT_EQ(ProductionFlagExporter::riskRegisterCSV(vfxOnly), csvHeader);
    // Two flags of one category stay two rows; grouping never merges them.
    EXPECT_EQ(csvCategories(ProductionFlagExporter::stuntVFXCSV(vfxOnly)),
              (QStringList{QStringLiteral("VFX"), QStringLiteral("VFX")}));
}

TEST(ProductionFlagExport, CountsLine)
{
    using C = FlagCategory;
    // Flags are counted singly and categories once: stunt, fire, stunt gives 3 flags but 2
    // categories. Both nouns switch to the singular at 1 independently.
    const struct
    {
        QList<ProductionFlag> flags;
        const char *counts;
    } cases[] = {
        {categories({C::stunt}), "1 flag across 1 category"},
        {categories({C::stunt, C::stunt}), "2 flags across 1 category"},
        {categories({C::stunt, C::fire, C::stunt}), "3 flags across 2 categories"},
    };
    for (const auto &c : cases) {
        const QString markdown = ProductionFlagExporter::riskRegisterMarkdown(c.flags, TitlePageInfo());
        // The expected text stops after the first section marker, because the category title that
        // follows differs between cases.
        const QString expected = QStringLiteral("# Risk Register\n\n*") + QString::fromLatin1(c.counts)
                                 + QStringLiteral(". Suggested departments are hints; counts/costs are yours to "
                                                  "determine.*\n\n## ");
        EXPECT_TRUE(markdown.startsWith(expected)) << markdown.toStdString();
        EXPECT_TRUE(markdown.endsWith(QStringLiteral("**\n"))) << markdown.toStdString();
    }
}

TEST(ProductionFlagExport, MatchesGoldenDocuments)
{
    TitlePageInfo page;
    // The underscores are Markdown emphasis marks, so the golden files fix how a title containing
    // them is written.
    page.title = QStringLiteral("The _Long_ Kitchen");
    page.author = QStringLiteral("Mara Lind");
    const struct
    {
        const char *file;
        QString text;
    } documents[] = {
        {"stunt_vfx_breakdown.md", ProductionFlagExporter::stuntVFXMarkdown(fixtureRegister(), page)},
        {"stunt_vfx_breakdown.csv", ProductionFlagExporter::stuntVFXCSV(fixtureRegister())},
        {"risk_register.md", ProductionFlagExporter::riskRegisterMarkdown(fixtureRegister(), page)},
        {"risk_register.csv", ProductionFlagExporter::riskRegisterCSV(fixtureRegister())},
    };
    for (const auto &document : documents) {
        // Written before the comparison, so the actual text is there to inspect when the check
        // below fails. The check does not abort, so one run produces all four documents.
        writeGoldenForReview(QString::fromLatin1(document.file), document.text);
        EXPECT_EQ(document.text, registerGolden(QString::fromLatin1(document.file))) << document.file;
    }
}

// Call sheets as a crew receives them: the Markdown drawn as report pages and read back, one
// day to a page, every day named by its number.
#include "output/markdown_pdf_renderer.h"
#include "output/report_theme.h"
#include "production/call_sheet.h"
#include "production/call_sheet_exporter.h"

#include "pdf_reading.h"
#include "typed_call_sheet.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

using testing::loadPdf;
using testing::pageText;

CallSheetDay shootDay(qint64 number, const QString &label, int castCount)
{
    CallSheetDay day;
    day.dayNumber = number;
    day.label = label;
    day.pageCountDisplay = QStringLiteral("2 1/8");
    CallSheetScene scene;
    scene.intExt = QStringLiteral("EXT.");
    scene.location = QStringLiteral("HARBOUR WALL");
    scene.timeOfDay = QStringLiteral("DUSK");
    scene.pageCountDisplay = day.pageCountDisplay;
    day.scenes = {scene};
    CallSheetCastGroup group{CastingTier::dayPlayer, {}};
    for (int i = 1; i <= castCount; ++i)
        group.names << QStringLiteral("D%1CAST%2").arg(number).arg(i);
    day.castByTier = {group};
    return day;
}

TEST(CallSheetPdf, EachDayStartsItsOwnPageAndShowsItsNumber)
{
    CallSheet sheet;
    sheet.title = QStringLiteral("Low Tide");
    // The first day's cast fills most of a page, so the second day would start under it.
    sheet.days = {shootDay(1, QStringLiteral("Harbour exteriors"), 260), shootDay(2, QStringLiteral("Day 2"), 3),
                  shootDay(3, QStringLiteral("Night work"), 3)};

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("call-sheets.pdf"));
    ASSERT_TRUE(MarkdownPDFRenderer::render(CallSheetExporter::markdown(sheet), file, ReportTheme::report()));
    const auto document = loadPdf(file);
    ASSERT_NE(document, nullptr);

    struct Expected
    {
        QString heading;
        QString cast;
    };
    const Expected days[] = {
        {QStringLiteral("Day 1 \u2014 Harbour exteriors"), QStringLiteral("D1CAST")},
        {QStringLiteral("Day 2"), QStringLiteral("D2CAST")},
        {QStringLiteral("Day 3 \u2014 Night work"), QStringLiteral("D3CAST")},
    };
    // Each page belongs to one day: it holds that day's heading or its continued cast, never the
    // cast of the day before.
    int day = -1;
    for (int page = 0; page < document->numPages(); ++page) {
        const QString text = pageText(*document, page).simplified();
        if (day + 1 < 3 && text.contains(days[day + 1].heading.simplified()))
            ++day;
        ASSERT_GE(day, 0) << "page " << page << " before the first day";
        for (int other = 0; other < 3; ++other) {
            if (other != day) {
                EXPECT_FALSE(text.contains(days[other].cast)) << "page " << page << " holds day " << other + 1;
            }
        }
    }
    EXPECT_EQ(day, 2) << "not every day heading was found";
    EXPECT_TRUE(pageText(*document, document->numPages() - 1).contains(QStringLiteral("Night work")));
}


// Short days (one scene, one cast line) each fit on a page of their own: keeping a heading with
// the lines below it must not look past the day's page break and push "Scenes" or "Cast" on.
TEST(CallSheetPdf, ADayThatFitsOnAPageIsNeverSplit)
{
    CallSheet sheet;
    constexpr int dayCount = 12;
    for (int number = 1; number <= dayCount; ++number) {
        CallSheetDay day = shootDay(number, QStringLiteral("Day %1").arg(number), 1);
        day.notes = QStringLiteral("Notes of day %1").arg(number);
        sheet.days.push_back(day);
    }

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("call-sheets.pdf"));
    ASSERT_TRUE(MarkdownPDFRenderer::render(CallSheetExporter::markdown(sheet), file, ReportTheme::report()));
    const auto document = loadPdf(file);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->numPages(), dayCount);
    for (int page = 0; page < dayCount; ++page) {
        const QString text = pageText(*document, page).simplified();
        const QString day = QString::number(page + 1);
        for (const QString &part : {QStringLiteral("Day ") + day, QStringLiteral("Scenes"), QStringLiteral("HARBOUR WALL"),
                                    QStringLiteral("Cast"), QStringLiteral("D%1CAST1").arg(day),
                                    QStringLiteral("Notes of day ") + day})
            EXPECT_TRUE(text.contains(part)) << "page " << page + 1 << " lacks " << part.toStdString();
    }
}

// A day note typed as "## Second unit call" printed as a heading without its marks, "- Bring ID"
// as a bullet, "*whole line*" as an aside without its stars and "Ask [[about the van]] early"
// without the words in brackets; the label, date, call time and address lost their marks too.
TEST(CallSheetPdf, EveryLineTheWriterTypedPrintsAsTyped)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("call-sheets.pdf"));
    ASSERT_TRUE(MarkdownPDFRenderer::render(CallSheetExporter::markdown(testing::typedCallSheet()), file,
                                            ReportTheme::report()));
    const auto document = loadPdf(file);
    ASSERT_NE(document, nullptr);
    QStringList lines;
    for (int page = 0; page < document->numPages(); ++page)
        lines << testing::pageLines(*document, page);

    qsizetype previous = -1;
    for (const QString &expected : testing::typedCallSheetLines()) {
        qsizetype at = previous + 1;
        while (at < lines.size() && lines.at(at) != expected)
            ++at;
        ASSERT_LT(at, lines.size()) << expected.toStdString() << " not found in order in:\n"
                                    << lines.join(u'\n').toStdString();
        previous = at;
    }
}

} // namespace
} // namespace tolvex

// Register values of several lines in the exported reports: every line the writer typed stays in
// its own field, in the Markdown and in the PDF drawn from it, whatever the line starts with.
#include "output/markdown_pdf_renderer.h"
#include "output/report_theme.h"
#include "production/background_breakdown_exporter.h"
#include "production/music_cue_exporter.h"
#include "production/production_flag_exporter.h"
#include "production/shot_list_exporter.h"

#include "pdf_reading.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace tolvex {
namespace {

/// A note whose further lines open like a heading, an item, a title and a labelled row.
const QString kFirstLine = QStringLiteral("Check the rights");
const QStringList kFurtherLines{QStringLiteral("## Ask label soon"), QStringLiteral("- Call Monday"),
                                QStringLiteral("# Not a title"), QStringLiteral("**Fee**: open")};

QString typedValue()
{
    return kFirstLine + u'\n' + kFurtherLines.join(u'\n');
}

struct RegisterCase
{
    const char *name;
    std::function<QString(const QString &value)> markdown;
    QString entry;      ///< the item the value belongs to, as the PDF shows it
    QString rowAfter;   ///< the next row of that item, which must still follow the value
};

void PrintTo(const RegisterCase &registerCase, std::ostream *out)
{
    *out << registerCase.name;
}

QList<RegisterCase> registerCases()
{
    const TitlePageInfo titlePage;
    return {
        {"MusicCueNotes",
         [=](const QString &value) {
             MusicCue cue;
             cue.title = QStringLiteral("Blue Train");
             cue.notes = value;
             cue.sceneRefs = {QStringLiteral("4")};
             return MusicCueExporter::markdown({cue}, titlePage);
         },
         QStringLiteral("Blue Train"), QStringLiteral("Scenes 4")},
        {"MusicCueClearance",
         [=](const QString &value) {
             MusicCue cue;
             cue.title = QStringLiteral("Blue Train");
             cue.clearanceStatus = value;
             cue.notes = QStringLiteral("Opening credits");
             return MusicCueExporter::markdown({cue}, titlePage);
         },
         QStringLiteral("Blue Train"), QStringLiteral("Notes Opening credits")},
        {"BackgroundWardrobe",
         [=](const QString &value) {
             BackgroundBucket bucket;
             bucket.name = QStringLiteral("Diners");
             bucket.wardrobe = value;
             return BackgroundBreakdownExporter::markdown({bucket}, titlePage, false);
         },
         QStringLiteral("Diners"), QStringLiteral("Special skills")},
        {"StuntFlagNotes",
         [=](const QString &value) {
             ProductionFlag flag;
             flag.category = FlagCategory::vfx;
             flag.summary = QStringLiteral("Car roll");
             flag.notes = value;
             flag.sourcePhrase = QStringLiteral("the car rolls");
             return ProductionFlagExporter::stuntVFXMarkdown({flag}, titlePage);
         },
         QStringLiteral("Car roll"), QStringLiteral("Detected")},
        {"RiskFlagSummary",
         [=](const QString &value) {
             ProductionFlag flag;
             flag.category = FlagCategory::fire;
             flag.summary = value;
             flag.notes = QStringLiteral("Marshal on set");
             return ProductionFlagExporter::riskRegisterMarkdown({flag}, titlePage);
         },
         QStringLiteral("High specialty burden"), QStringLiteral("Notes: Marshal on set")},
        {"ShotDescription",
         [](const QString &value) {
             Shot shot;
             shot.number = QStringLiteral("3");
             shot.description = value;
             Shot next;
             next.number = QStringLiteral("4");
             return QStringLiteral("# Shot List\n## Scene 2: INT. HALL\n### Shots\n")
                    + ShotListExporter::shotLine(shot) + u'\n' + ShotListExporter::shotLine(next);
         },
         QStringLiteral("INT. HALL"), QStringLiteral("4 \u2014 WS")},
    };
}

class RegisterMultilineValueTest : public ::testing::TestWithParam<RegisterCase>
{
};

TEST_P(RegisterMultilineValueTest, FurtherLinesStayInTheirItemInTheMarkdown)
{
    const QStringList lines = GetParam().markdown(typedValue()).split(u'\n');
    // No line of the value starts a line of the report, where it would be a heading or an item.
    for (const QString &further : kFurtherLines)
        EXPECT_EQ(lines.indexOf(further), -1) << further.toStdString();
    qsizetype previous = lines.indexOf(QRegularExpression(QStringLiteral(".*") + QRegularExpression::escape(kFirstLine)));
    ASSERT_GE(previous, 0);
    for (const QString &further : kFurtherLines) {
        // Indented under the item, as Markdown continues a list item.
        const qsizetype at = lines.indexOf(
            QRegularExpression(QStringLiteral("^ {2,}") + QRegularExpression::escape(further) + QStringLiteral(".*")));
        EXPECT_EQ(at, previous + 1) << further.toStdString();
        previous = at;
    }
}

TEST_P(RegisterMultilineValueTest, FurtherLinesPrintInOrderUnderTheirEntryInThePdf)
{
    const RegisterCase &registerCase = GetParam();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    ASSERT_TRUE(MarkdownPDFRenderer::render(registerCase.markdown(typedValue()), file, ReportTheme::report()));
    const auto document = testing::loadPdf(file);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->numPages(), 1);
    const QStringList lines = testing::pageLines(*document, 0);

    // Drawn as typed, marks and all: a heading or a bullet would have dropped "##", "#" or "-".
    QStringList expected{registerCase.entry, kFirstLine, QStringLiteral("## Ask label soon"),
                         QStringLiteral("- Call Monday"), QStringLiteral("# Not a title"),
                         QStringLiteral("Fee: open"), registerCase.rowAfter};
    qsizetype previous = -1;
    for (const QString &text : expected) {
        qsizetype at = previous + 1;
        while (at < lines.size() && !lines.at(at).contains(text))
            ++at;
        ASSERT_LT(at, lines.size()) << text.toStdString() << " not found in order in:\n"
                                    << lines.join(u'\n').toStdString();
        previous = at;
    }
}

INSTANTIATE_TEST_SUITE_P(Registers, RegisterMultilineValueTest, ::testing::ValuesIn(registerCases()),
                         [](const ::testing::TestParamInfo<RegisterCase> &info) { return info.param.name; });

} // namespace
} // namespace tolvex

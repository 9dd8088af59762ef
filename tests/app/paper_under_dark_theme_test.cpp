// Paper does not follow the window: under the dark theme every exported page still prints dark
// ink on white paper.
#include "app/kit/app_theme.h"
#include "output/background_breakdown_pdf_exporter.h"
#include "output/cast_grid_pdf_exporter.h"
#include "production/background_data.h"

#include "app_test_support.h"

#include <poppler-qt6.h>

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QTemporaryDir>

#include <functional>

namespace tolvex {
namespace {

using testing::AppTest;

/// The darkest pixel inside the box of the first word `text` on the first page, as a grey
/// level from 0 (black) to 255 (white); -1 when poppler finds no such word.
int darkestInkOf(const QString &path, const QString &text)
{
    const auto document = Poppler::Document::load(path);
    if (!document)
        return -1;
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    const double scale = 4;
    const QImage image = page->renderToImage(72 * scale, 72 * scale);
    for (const std::unique_ptr<Poppler::TextBox> &box : page->textList()) {
        if (box->text() != text)
            continue;
        const QRectF area = box->boundingBox();
        const QRect pixels = QRectF(area.topLeft() * scale, area.size() * scale).toAlignedRect();
        int darkest = 255;
        for (int y = qMax(0, pixels.top()); y <= qMin(image.height() - 1, pixels.bottom()); ++y) {
            for (int x = qMax(0, pixels.left()); x <= qMin(image.width() - 1, pixels.right()); ++x)
                darkest = qMin(darkest, qGray(image.pixel(x, y)));
        }
        return darkest;
    }
    return -1;
}

class PaperUnderDarkThemeTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ThemeManager::instance().setTheme(AppTheme::warmDark);
    }
    void TearDown() override
    {
        ThemeManager::instance().setTheme(AppTheme::system);
        AppTest::TearDown();
    }
};

TEST_F(PaperUnderDarkThemeTest, ExportsPrintDarkInkOnWhitePaper)
{
    // The theme really is dark: its text colour would vanish on white paper.
    ASSERT_GT(qGray(QApplication::palette().color(QPalette::Text).rgb()), 180);

    QTemporaryDir dir;
    struct Case
    {
        const char *name;
        QString word;
        std::function<bool(const QString &)> write;
    };
    const Case cases[] = {
        {"cast grid", QStringLiteral("HARRIET"),
         [](const QString &path) {
             return CastGridPDFExporter::exportPdf({QStringLiteral("Name"), QStringLiteral("Scenes")},
                                                   {{QStringLiteral("HARRIET"), QStringLiteral("4, 9")}}, 1, true,
                                                   QStringLiteral("Cast"), std::nullopt, path);
         }},
        {"background breakdown", QStringLiteral("Dockworkers"),
         [](const QString &path) {
             BackgroundBucket bucket;
             bucket.name = QStringLiteral("Dockworkers");
             bucket.count = 12;
             TitlePageInfo title;
             title.title = QStringLiteral("Low Tide");
             return BackgroundBreakdownPDFExporter::exportPDF({bucket}, title, QDateTime::currentDateTime(), false,
                                                               path);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        ASSERT_TRUE(c.write(path));
        const int darkest = darkestInkOf(path, c.word);
        ASSERT_GE(darkest, 0) << "word not found";
        EXPECT_LT(darkest, 80);
    }
}

} // namespace
} // namespace tolvex

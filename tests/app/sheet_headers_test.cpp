// The headers of the sheets that name the script: a long name ends in "…" inside the sheet, whole
// in its tooltip, and leaves the explanation under it every line it needs.
#include "app/checkup/structure_xray_view.h"
#include "app/document_settings/document_settings_sheet.h"
#include "app_test_support.h"

#include <QDialog>
#include <QLabel>
#include <QTest>

#include <functional>
#include <memory>

namespace tolvex {
namespace {

// Builds each listed sheet twice, once for a short script name and once for a very long one, and
// measures the long one after both are on screen. The short sheet serves as the reference width;
// the title, tooltip and wrapped labels are checked on the long one. Each case supplies a factory
// and the object name of its title label, so another sheet is covered by adding a row to the
// table.
class SheetHeadersTest : public testing::AppTest
{
};

TEST_F(SheetHeadersTest, ALongScriptNameEndsInAnEllipsisAndPushesNothingOut)
{
    const QString longName = QStringLiteral("The Extraordinarily Long and Winding Working Title of a Script That Its "
                                            "Writer Could Not Bring Herself to Shorten, Part Two: The Return");
    struct Case
    {
        const char *name;
        std::function<std::unique_ptr<QDialog>(const QString &)> make;
        const char *titleLabel;
        // The title before it is cut, prefix included: the x-ray sheet puts its own name before
        // the script's, and the tooltip must hold both.
        QString expectedFullText;
    };
    const std::vector<Case> cases{
        {"structure x-ray",
         [](const QString &script) { return std::make_unique<StructureXrayView>(script, std::nullopt, QList<QColor>()); },
         "xrayTitle", QStringLiteral("Structure X-ray \u2014 ") + longName},
        {"document settings",
         [](const QString &script) {
             DocumentSettingsSheet::Inputs inputs;
             inputs.scriptName = script;
             inputs.currentSettings = [] { return DocumentSettings(); };
             inputs.narratorVoice = [](const QString &) { return NarratorVoice(); };
             return std::make_unique<DocumentSettingsSheet>(inputs);
         },
         "scriptName", longName},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Stays alive to the end of the pass, since its width is read after the long sheet is
        // shown.
        const std::unique_ptr<QDialog> shortSheet = c.make(QStringLiteral("Pilot"));
        shortSheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shortSheet.get(), 30000));
        const std::unique_ptr<QDialog> sheet = c.make(longName);
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get(), 30000));

        EXPECT_EQ(sheet->width(), shortSheet->width()) << "the name does not widen the sheet";
        auto *title = sheet->findChild<QLabel *>(QString::fromLatin1(c.titleLabel));
        ASSERT_NE(title, nullptr);
        EXPECT_TRUE(title->text().endsWith(u'\u2026')) << title->text().toStdString();
        EXPECT_EQ(title->toolTip(), c.expectedFullText);
        // Maps the label's right edge into sheet coordinates: a label at x 20 and 400 wide gives
        // 420, which may equal the sheet's width but not pass it.
        EXPECT_LE(title->mapTo(sheet.get(), QPoint(title->width(), 0)).x(), sheet->width()) << "inside the sheet";
        // Every wrapped explanation keeps the height of all its lines.
        for (const QLabel *label : sheet->findChildren<QLabel *>()) {
            // A hidden label may not have been laid out, so its height would prove nothing.
            if (label->wordWrap() && label->isVisible() && !label->text().isEmpty()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
            }
        }
    }
}

} // namespace
} // namespace tolvex

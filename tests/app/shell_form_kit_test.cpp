// The shared sheet and form pieces, badge and undo toast as a sheet uses them: sizes that hold
// under resizing, theme colours, folding and the toast's one line and undo button.
#include "app/kit/app_theme.h"
#include "app/kit/badge.h"
#include "app/kit/form_kit.h"
#include "app/kit/toast.h"
#include "app_test_support.h"
#include "wait_for.h"

#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolvex {
namespace {

// Exercises the form widgets directly, without a document window: each test builds a piece,
// resizes, clicks or renders it, then reads back its geometry, palette, pixels or signals. The
// scaffold tests share one helper that returns a sheet already shown. The theme belongs to a
// single ThemeManager shared by the whole process, so a test that changes it must not leave it
// changed for the next. Folding and undo are driven through the real buttons, with the caller's
// side played by lambdas.
class FormKitTest : public testing::AppTest
{
protected:
    // Runs even when a failed ASSERT ends a test early, so warmDark cannot leak into a later test.
    void TearDown() override { ThemeManager::instance().setTheme(AppTheme::system); }

    // The ideal size is fixed at 900 by 600, which the size hint check relies on; callers vary
    // just the rail width and the height limit.
    static std::unique_ptr<EntrySheetScaffold> scaffold(int railWidth, int maxHeight)
    {
        auto sheet = std::make_unique<EntrySheetScaffold>(
            EntrySheetGeometry{.railWidth = railWidth, .idealWidth = 900, .idealHeight = 600, .maxHeight = maxHeight},
            new QLabel("Header"), new QLabel("Rail"), new QLabel("Detail"), new QPushButton("Done"));
        sheet->show();
        return sheet;
    }
};

TEST_F(FormKitTest, ScaffoldKeepsItsRailWidthAndItsLimitsWhileResized)
{
    auto sheet = scaffold(290, 800);
    EXPECT_EQ(sheet->sizeHint(), QSize(900, 600));
    for (const QSize &size : {QSize(1000, 600), QSize(1400, 700), QSize(720, 480)}) {
        sheet->resize(size);
        QCoreApplication::processEvents();
        EXPECT_EQ(sheet->railFrame()->width(), 290) << size.width();
        // Allows a few pixels between the panes: at 720 wide, 720 - 290 - 10 = 420, so the detail
        // pane must be at least 421.
        EXPECT_GT(sheet->detailFrame()->width(), size.width() - 290 - 10) << "the detail pane takes the rest";
    }
    sheet->resize(300, 200);
    EXPECT_EQ(sheet->size(), QSize(720, 480)) << "never smaller than 720 by 480";
    sheet->resize(900, 2000);
    EXPECT_EQ(sheet->height(), 800) << "never taller than its maximum";
}

TEST_F(FormKitTest, ScaffoldRailFollowsTheTheme)
{
    ThemeManager::instance().setTheme(AppTheme::warmDark);
    auto sheet = scaffold(260, 900);
    EXPECT_EQ(sheet->railFrame()->palette().color(QPalette::Window), ThemeColors::warmDarkCardFill());
    // Changed while the sheet is alive, so this checks that an existing rail is recoloured; the
    // check before it covers one built under the theme.
    ThemeManager::instance().setTheme(AppTheme::system);
    EXPECT_EQ(sheet->railFrame()->palette().color(QPalette::Window),
              ThemeSurfaces::of(AppTheme::system, ThemeManager::instance().systemPalette()).cardFill);
}

TEST_F(FormKitTest, TitlesAreUpperCaseAndFieldsStackTheirRows)
{
    EXPECT_EQ(EntrySheetSectionTitle("Confirmed flags").text(), "CONFIRMED FLAGS");
    FormSection section("Voice");
    EXPECT_EQ(section.findChild<QLabel *>("sectionLabel")->text(), "VOICE");

    for (const bool withCaption : {false, true}) {
        auto *edit = new QLineEdit;
        LabeledField field("Logline", edit, withCaption ? std::optional<QString>("One sentence.") : std::nullopt);
        // At exactly the hinted height the layout has no spare space to share out, which could
        // widen the gap measured below.
        field.resize(400, field.sizeHint().height());
        field.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(field.layout()->count(), withCaption ? 3 : 2);
        auto *label = qobject_cast<QLabel *>(field.layout()->itemAt(0)->widget());
        // QRect::bottom() is the last row inside the rectangle, hence the extra 1: a label with
        // top 0 and height 16 has bottom 15, and an edit at 22 gives 22 - 15 - 1 = 6.
        EXPECT_EQ(edit->geometry().top() - label->geometry().bottom() - 1, 6) << "6 points between rows";
        EXPECT_EQ(field.findChild<QLabel *>("caption") != nullptr, withCaption);
    }
}

TEST_F(FormKitTest, CollapsibleSectionShowsWhatItsCallerHolds)
{
    bool expanded = false;
    CollapsibleFormSection section("Appearance", expanded);
    section.addWidget(new QLineEdit);
    // The signal carries the state the click asks for; the section folds or unfolds when the
    // caller hands that state back through setExpanded.
    QObject::connect(&section, &CollapsibleFormSection::expandedChanged, &section, [&](bool wanted) {
        expanded = wanted;
        section.setExpanded(expanded);
    });
    section.show();
    EXPECT_FALSE(section.body()->isVisible()) << "folded: only the title row";
    section.disclosure()->click();
    EXPECT_TRUE(expanded);
    EXPECT_TRUE(section.body()->isVisible());
    section.disclosure()->click();
    EXPECT_FALSE(expanded);
    EXPECT_FALSE(section.body()->isVisible());

    // A section whose caller ignores the click stays as the caller holds it.
    CollapsibleFormSection unbound("Notes", true);
    QSignalSpy asked(&unbound, &CollapsibleFormSection::expandedChanged);
    unbound.show();
    unbound.disclosure()->click();
    ASSERT_EQ(asked.count(), 1);
    // The request was to fold, so the argument is false, while the section itself must still be
    // expanded.
    EXPECT_FALSE(asked.front().front().toBool());
    EXPECT_TRUE(unbound.isExpanded());
}

TEST_F(FormKitTest, BadgeGrowsWithItsLabelAndPaintsAFaintCapsuleOfItsTint)
{
    ProvenanceBadge shortBadge("AI", ThemeColors::accentPurple());
    ProvenanceBadge longBadge("ON-DEVICE SUGGESTION FROM THE SCRIPT", ThemeColors::accentPurple());
    EXPECT_GT(longBadge.sizeHint().width(), shortBadge.sizeHint().width() + 100);
    longBadge.resize(20, longBadge.sizeHint().height());
    EXPECT_EQ(longBadge.minimumSizeHint(), longBadge.sizeHint()) << "a layout may not squeeze the label";

    shortBadge.resize(shortBadge.sizeHint());
    QImage image(shortBadge.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; starting from transparent makes the alpha read back the
    // badge's own.
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground keeps the widget's background out of the image,
    // which could otherwise hide the faint tint.
    shortBadge.render(&image, {}, {}, QWidget::DrawChildren);
    // Inside the capsule, in the padding left of the text: the tint at 16 %.
    const QColor fill = image.pixelColor(4, shortBadge.height() / 2);
    EXPECT_NEAR(fill.alphaF(), 0.16, 0.03);
    // The tolerance absorbs rounding: at 16 % alpha, premultiplied channels are stored in about 41
    // steps instead of 255, so the hue comes back slightly off.
    EXPECT_NEAR(fill.hueF(), ThemeColors::accentPurple().hueF(), 0.03);
}

TEST_F(FormKitTest, ToastCutsItsMessageToOneLineAndUndoesOnEveryPress)
{
    QWidget host;
    host.resize(320, 300);
    host.show();
    int undone = 0;
    const QString message = "Removed “Poster concept, third version, with the night skyline and the title block”";
    auto *toast = new UndoToast(message, [&] { ++undone; }, &host);
    toast->slideIn();
    // The toast arrives over time, so its resting place is waited for: in a host 300 high, its
    // last row is 299.
    WAIT_FOR_EQ(toast->geometry().bottom(), host.height() - 1, 5000);
    EXPECT_NE(toast->shownMessage(), message);
    EXPECT_TRUE(toast->shownMessage().endsWith(QChar(0x2026)));
    EXPECT_TRUE(toast->undoButton()->isVisible());
    EXPECT_LE(toast->undoButton()->geometry().right(), toast->width());

    toast->undoButton()->click();
    toast->undoButton()->click();
    EXPECT_EQ(undone, 2) << "the toast does not dismiss itself";

    // The toast deletes itself once it has slid out, so a guarded pointer is taken beforehand;
    // testing the raw one could not show that.
    QPointer<UndoToast> guard(toast);
    toast->slideOut();
    // Pressed before events are processed again, while the toast still exists but is already
    // leaving.
    toast->undoButton()->click();
    EXPECT_EQ(undone, 2) << "a toast on its way out takes no more presses";
    WAIT_FOR_TRUE(guard.isNull(), 5000);
}

} // namespace
} // namespace tolvex

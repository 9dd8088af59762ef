// The read-aloud controls: what the two players' states and an export show and enable, and
// which request the play button makes; the export progress sheet's share.
#include "app/readaloud/audio_export_progress_sheet.h"
#include "app/readaloud/read_aloud_toolbar.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

using Neural = ReadAloudToolbar::NeuralState;
using System = TTSPlayer::State;

// Drives the toolbar through setStates() and reads the outcome back from its widgets and signals,
// with no player or audio involved. Two player states and an export flag together give the status
// text, the play button's label and the enabled buttons. Further tests render the icons under two
// text colours and count which signal a click sends. The last one feeds step/total pairs to the
// export progress label and tries each way of closing its sheet.
TEST(ReadAloudToolbarTest, PlayerStatesDecideTheStatusAndButtons)
{
    struct Case
    {
        Neural neural;
        System system;
        bool exporting;
        QString status;
        QString playName;   ///< accessibility label of the play/pause button
        bool spinner, play, stop, options;
    };
    // The rows fix which state wins. A playing system player outranks a paused neural one
    // ("Reading…"), either player paused beside an idle one gives "Paused", and an export outranks
    // playback and disables all three buttons. Finished and failed look the same as idle.
    const Case cases[] = {
        {Neural::idle, System::idle, false, "Read Aloud", "Read aloud", false, true, false, true},
        {Neural::preparing, System::idle, false, "Preparing…", "Read aloud", true, false, true, false},
        {Neural::playing, System::idle, false, "Reading…", "Pause reading", false, true, true, false},
        {Neural::paused, System::playing, false, "Reading…", "Pause reading", false, true, true, false},
        {Neural::paused, System::idle, false, "Paused", "Read aloud", false, true, true, false},
        {Neural::idle, System::paused, false, "Paused", "Read aloud", false, true, true, false},
        {Neural::finished, System::idle, false, "Read Aloud", "Read aloud", false, true, false, true},
        {Neural::failed, System::idle, false, "Read Aloud", "Read aloud", false, true, false, true},
        {Neural::playing, System::idle, true, "Exporting audio…", "Read aloud", false, false, false, false},
    };
    // One toolbar serves all rows, so each setStates() must also undo the row before it: the
    // spinner shown for preparing has to be gone again for playing.
    ReadAloudToolbar toolbar;
    for (const Case &c : cases) {
        toolbar.setStates(c.neural, c.system, c.exporting);
        const QString row = c.status + " " + QString::number(int(c.neural)) + "/" + QString::number(int(c.system));
        EXPECT_EQ(toolbar.statusText(), c.status) << row.toStdString();
        EXPECT_EQ(toolbar.playPauseButton()->accessibleName(), c.playName) << row.toStdString();
        // The toolbar is never shown, so isVisible() would be false in each row. isHidden() tells
        // whether the spinner itself was hidden.
        EXPECT_EQ(!toolbar.spinner()->isHidden(), c.spinner) << row.toStdString();
        EXPECT_EQ(toolbar.playPauseButton()->isEnabled(), c.play) << row.toStdString();
        EXPECT_EQ(toolbar.stopButton()->isEnabled(), c.stop) << row.toStdString();
        EXPECT_EQ(toolbar.optionsButton()->isEnabled(), c.options) << row.toStdString();
    }
}

// The buttons wore the style's media icons, drawn dark whatever the theme: on Warm (Dark) the
// play button all but vanished.
TEST(ReadAloudToolbarTest, ButtonsAreDrawnInTheThemesTextColour)
{
    const QPalette saved = QApplication::palette();
    ReadAloudToolbar toolbar;
    toolbar.setStates(Neural::playing, System::idle, false);   // every button enabled
    for (const QColor &text : {QColor(0x24, 0x20, 0x1c), QColor(0xee, 0xe8, 0xdf)}) {
        SCOPED_TRACE(text.name().toStdString());
        QPalette palette = saved;
        palette.setColor(QPalette::WindowText, text);
        // The toolbar already exists when the palette changes, so the icons have to follow a live
        // change, not just the palette they were built under.
        QApplication::setPalette(palette);
        for (QToolButton *button : {toolbar.playPauseButton(), toolbar.stopButton(), toolbar.optionsButton()}) {
            // pixmap() without a mode gives the icon's normal form, whether or not the button is
            // enabled.
            const QImage image = button->icon().pixmap(24).toImage().convertToFormat(QImage::Format_ARGB32);
            int inked = 0;
            int otherColour = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    // Faint edge pixels are skipped; only nearly opaque ones are judged.
                    if (pixel.alpha() < 200)
                        continue;
                    ++inked;
                    // The two text colours have a lightness of about 32 and 230, so a tolerance of
                    // 12 forgives rounding but not an icon left in the other colour.
                    if (std::abs(pixel.lightness() - text.lightness()) > 12)
                        ++otherColour;
                }
            }
            // Without this an empty icon would pass the next check, having no pixel of a wrong
            // colour.
            EXPECT_GT(inked, 20) << button->accessibleName().toStdString();
            EXPECT_EQ(otherColour, 0) << button->accessibleName().toStdString();
        }
    }
    // The palette belongs to the whole application, so later tests would inherit it.
    QApplication::setPalette(saved);
}

TEST(ReadAloudToolbarTest, PlayButtonStartsWhenIdleAndTogglesWhenPaused)
{
    ReadAloudToolbar toolbar;
    QSignalSpy play(&toolbar, &ReadAloudToolbar::playSmartRequested);
    QSignalSpy pause(&toolbar, &ReadAloudToolbar::pauseResumeRequested);
    toolbar.playPauseButton()->click();
    toolbar.setStates(Neural::paused, System::idle, false);
    toolbar.playPauseButton()->click();
    // One signal of each kind after two clicks: neither click sent both requests.
    EXPECT_EQ(play.size(), 1);
    EXPECT_EQ(pause.size(), 1);
    EXPECT_EQ(toolbar.playPauseButton()->toolTip(), "Read aloud (from the current scene, or the whole script)");
}

TEST(TTSExportProgressSheetTest, ShareIsRoundedDownAfterTheFractionAndOnlyTheExportClosesIt)
{
    // With no steps at all the share is 0, not a division by zero. 29 of 100 gives 28 because 0.29
    // * 100 is 28.999… in floating point and the fraction is cut off.
    const std::tuple<int, int, QString> cases[] = {
        {0, 0, "0% complete"}, {1, 3, "33% complete"}, {29, 100, "28% complete"}, {5, 5, "100% complete"}};
    for (const auto &[step, total, label] : cases)
        EXPECT_EQ((TTSExportProgress{step, total}.label()), label) << step << "/" << total;

    TTSExportProgressSheet sheet({0, 1});
    sheet.show();
    QSignalSpy cancel(&sheet, &TTSExportProgressSheet::cancelRequested);
    sheet.setProgress({1, 4});
    EXPECT_EQ(sheet.percentText(), "25% complete");
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_TRUE(sheet.isVisible());
    QTest::keyClick(&sheet, Qt::Key_Escape, Qt::ControlModifier);
    sheet.cancelButton()->click();
    // Ctrl+Escape and the button count one each; plain Escape must add nothing, or there would be
    // three.
    EXPECT_EQ(cancel.size(), 2);
    // Cancelling only sends the request. The sheet stays up until finish() is called.
    EXPECT_TRUE(sheet.isVisible());
    sheet.finish();
    EXPECT_FALSE(sheet.isVisible());
}

} // namespace
} // namespace tolvex

// The neural half of a character's voice row: the installed neural voices in the cast tab's
// picker (and none while they are missing), and a neural audition rendered by the window's live
// player with the play button showing the synthesis under way.
#include "app/cast/cast_profile_form.h"
#include "app/cast/cast_tab.h"
#include "app/cast/cast_view.h"
#include "app/cast/voice_row.h"
#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/voices/audition_player.h"
#include "app/voices/voice_picker.h"
#include "app/window/document_window.h"

#include "app_test_support.h"
#include "neural_voices_fixture.h"
#include "speech/onnx_model_runtime.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QToolButton>
#include <QUndoStack>

namespace tolvex {
namespace {

using testing::AppTest;

bool waitUntil(const std::function<bool()> &done, int milliseconds = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

class CastNeuralVoicesTest : public AppTest
{
protected:
    VoiceRow *openVoiceRow()
    {
        Document *document = controller.newDocument();
        TolvexDocument value = document->value();
        value.text = QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nMorning.\n");
        document->setValue(value);
        document->undoStack()->clear();
        window = new DocumentWindow(document, &controller);
        window->resize(1000, 700);
        window->show();
        window->setActiveTab(AppTab::cast);
        for (WindowActionGroup *group : window->actionGroups()) {
            if (auto *tab = qobject_cast<CastTab *>(group)) {
                // The row fills in once the system voices are listed.
                VoiceRow *row = tab->view()->form()->voiceRow;
                return waitUntil([row] { return row->picker()->isEnabled(); }) ? row : nullptr;
            }
        }
        return nullptr;
    }

    QStringList pickerValues(VoiceRow *row) const
    {
        QStringList values;
        for (int i = 0; i < row->picker()->count(); ++i)
            values << row->picker()->itemData(i).toString();
        return values;
    }

    void TearDown() override
    {
        delete window.data();
        AppTest::TearDown();
    }

    DocumentController controller{prompts};
    QPointer<DocumentWindow> window;
};

TEST_F(CastNeuralVoicesTest, PickerOffersTheInstalledNeuralVoicesAndOnlySystemVoicesWithoutThem)
{
    {
        VoiceRow *row = openVoiceRow();
        ASSERT_TRUE(row);
        EXPECT_FALSE(pickerValues(row).join(u',').contains(QStringLiteral("kokoro|")));
        EXPECT_NE(row->picker()->findText(QStringLiteral("System voices")), -1);
        delete window.data();
    }

    testing::InstalledNeuralVoices voices({QStringLiteral("af_heart"), QStringLiteral("bm_george")});
    VoiceRow *row = openVoiceRow();
    ASSERT_TRUE(row);
    QComboBox *picker = row->picker();
    const int female = picker->findText(QStringLiteral("Tolvex \u00b7 Female \u00b7 American"));
    const int male = picker->findText(QStringLiteral("Tolvex \u00b7 Male \u00b7 British"));
    const int heart = picker->findData(QStringLiteral("kokoro|af_heart"));
    const int george = picker->findData(QStringLiteral("kokoro|bm_george"));
    const int system = picker->findText(QStringLiteral("System voices"));
    ASSERT_NE(heart, -1);
    ASSERT_NE(george, -1);
    EXPECT_EQ(picker->itemText(heart), QStringLiteral("Heart \u2013 Female \u2013 American"));
    EXPECT_EQ(picker->itemText(george), QStringLiteral("George \u2013 Male \u2013 British"));
    // Auto, then each group under its header, then the system voices.
    EXPECT_EQ(female, 1);
    EXPECT_EQ(heart, female + 1);
    EXPECT_EQ(male, heart + 1);
    EXPECT_EQ(george, male + 1);
    EXPECT_EQ(system, george + 1);
    EXPECT_EQ(picker->findData(QStringLiteral("kokoro|af_bella")), -1) << "only installed packs are offered";

    emit picker->activated(heart);
    const CastProfile stored = window->document()->value().castProfiles.value(QStringLiteral("ANNA"));
    EXPECT_EQ(stored.preferredVoice, (Voice{QStringLiteral("kokoro"), QStringLiteral("af_heart")}));
    EXPECT_EQ(row->picker()->currentData().toString(), QStringLiteral("kokoro|af_heart"));
    EXPECT_EQ(row->picker()->itemText(0), QStringLiteral("Auto (system picks a distinct voice)"));

    // The voices go away: the stored choice stays, and the picker shows no item for it.
    for (const char *variable : testing::InstalledNeuralVoices::variables)
        qputenv(variable, "/nonexistent");
    window->setActiveTab(AppTab::write);
    window->setActiveTab(AppTab::cast);
    EXPECT_EQ(row->picker()->findData(QStringLiteral("kokoro|af_heart")), -1);
    EXPECT_EQ(row->picker()->currentIndex(), -1);
    EXPECT_EQ(window->document()->value().castProfiles.value(QStringLiteral("ANNA")).preferredVoice,
              (Voice{QStringLiteral("kokoro"), QStringLiteral("af_heart")}));
}

TEST_F(CastNeuralVoicesTest, NeuralAuditionShowsItsSynthesisThenPlaysOnTheLivePlayer)
{
    if (!onnxRuntimeBuiltIn())
        GTEST_SKIP() << "This build has no neural voices.";
    testing::InstalledNeuralVoices voices({QStringLiteral("af_heart")});
    std::vector<std::shared_ptr<testing::RecordingOutput::Log>> outputs;
    const std::unique_ptr<KokoroLivePlayer> live = testing::InstalledNeuralVoices::recordingPlayer(outputs);
    bool audio = true;
    AuditionPlayer player({[] { return std::unique_ptr<QueuedSpeechSynthesizer>(); }, [&] { return audio; },
                           [] { return true; }});
    player.setLivePlayerSource([&] { return live.get(); });
    VoiceRow row(&player);
    row.show();
    VoiceRowInputs inputs;
    inputs.name = QStringLiteral("MARY");
    inputs.resolvedVoice = {QStringLiteral("kokoro"), QStringLiteral("af_heart")};
    inputs.languageCode = QStringLiteral("en-US");
    row.setInputs(inputs);

    row.playButton()->click();
    EXPECT_EQ(live->auditioningKey(), QStringLiteral("kokoro|af_heart|Mary"));
    EXPECT_TRUE(row.auditionProgress()->isVisible());
    EXPECT_FALSE(row.playButton()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return live->auditionState() == KokoroLivePlayer::AuditionState::playing; }));
    EXPECT_FALSE(row.auditionProgress()->isVisible());
    EXPECT_TRUE(row.playButton()->isVisible() && row.playButton()->isEnabled());
    testing::RecordingOutput::Log &auditions = *outputs.at(1);
    ASSERT_EQ(auditions.buffers.size(), 1u);
    EXPECT_EQ(auditions.speechBuffers(), 1u);
    EXPECT_TRUE(row.auditionMessage()->isHidden());

    // A voice whose pack is missing: the progress shows, then the button comes back, silently.
    inputs.resolvedVoice = {QStringLiteral("kokoro"), QStringLiteral("af_gone")};
    row.setInputs(inputs);
    row.playButton()->click();
    EXPECT_TRUE(row.auditionProgress()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return live->auditionState() == KokoroLivePlayer::AuditionState::idle; }));
    EXPECT_TRUE(row.playButton()->isVisible());
    EXPECT_EQ(auditions.buffers.size(), 1u);
    EXPECT_TRUE(row.auditionMessage()->isHidden());

    // Nothing can be heard without an output device: said at once, nothing rendered.
    audio = false;
    inputs.resolvedVoice = {QStringLiteral("kokoro"), QStringLiteral("af_heart")};
    row.setInputs(inputs);
    row.playButton()->click();
    EXPECT_EQ(live->auditioningKey(), std::nullopt);
    EXPECT_EQ(row.auditionMessage()->text(), AuditionPlayer::noAudioOutputMessage());
}

} // namespace
} // namespace tolvex

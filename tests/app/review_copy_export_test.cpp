// Export Review PDF draws every page of the script and adds a field per scene: seconds at the
// longest scripts. The copy is made on a pool thread: the window takes the keys typed right after
// the command meanwhile, the file is whole once it is there, a copy that cannot be written says so
// without taking a key, and copies asked in a row are written in turn.
#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/kit/menu_commands.h"
#include "app/window/actions/script_export_actions.h"
#include "app/window/document_window.h"
#include "app/workspace/derived_data.h"
#include "output/review_pdf_field_scheme.h"
#include "production/scene_key.h"

#include "app_test_support.h"
#include "export_test_support.h"
#include "held_pool.h"
#include "keys_from_the_window_system.h"
#include "notice_window_test.h"
#include "real_notices.h"
#include "../output/pdf_reading.h"
#include "../output/review_pdf_fixture.h"

#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTextCursor>

#include <optional>

namespace tolvex {
namespace {

using testing::HeldPool;
using testing::typeWhileBusy;

class ReviewCopyExportTest : public testing::NoticeWindowTest
{
protected:
    void SetUp() override
    {
        SampleWindowWith::SetUp();
        if (HasFatalFailure())
            return;
        giveTheEditorTheKeys();
    }

    [[nodiscard]] QList<SceneKey> sceneKeys() const
    {
        return SceneKey::keysForScenes(window->derived().breakdownsWithOverrides);
    }
    /// Asks for the review copy at `target`.
    void exportTo(const QString &target)
    {
        prompts.exportLocations.push_back(target);
        ASSERT_TRUE(window->handleCommand(QString::fromLatin1(Commands::exportReviewPDF)));
    }
    /// Whether the script ends with `typed` within a few seconds.
    [[nodiscard]] bool scriptEndsWith(const QString &typed) const
    {
        return QTest::qWaitFor([&] { return document->value().text.endsWith(typed); }, 5000);
    }
};

// Regression: the review copy was drawn and written on the window's thread once the caches were
// current: at the longest scripts the window was gone for seconds, and keys typed right after
// the command landed late. They reach the script while the copy is made, and the copy holds
// every page with a note field for every scene of the script as it was chosen.
TEST_F(ReviewCopyExportTest, KeysTypedAfterTheCommandReachTheScriptWhileTheCopyIsMade)
{
    const QString copy = path(QStringLiteral("copy.pdf"));
    const QList<SceneKey> keys = sceneKeys();
    ASSERT_GE(keys.size(), 2);
    const QString typed = QStringLiteral(" held");
    {
        HeldPool held;
        exportTo(copy);
        typeWhileBusy(typed);
        ASSERT_TRUE(scriptEndsWith(typed)) << "the keys waited for the copy";
        EXPECT_FALSE(QFile::exists(copy)) << "the copy was made on the window's thread";
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(copy); }, 60000));
    const auto pdf = testing::loadPdf(copy);
    ASSERT_TRUE(pdf);
    EXPECT_GT(pdf->numPages(), 1);
    EXPECT_EQ(testing::pageLines(*pdf, 0).value(0), QStringLiteral("SAMPLE FEATURE \u2014 REVIEW COPY"));
    for (const SceneKey &key : keys)
        EXPECT_FALSE(testing::noteField(copy, key).isEmpty()) << key.heading.toStdString();
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
    EXPECT_EQ(prompts.modalAlerts, 0);
}

// Regression: a copy that could not be written said so in an application-modal alert that came
// up by itself: the keys typed on went to it, and a space pressed its button unread. It is told
// as a notice, which keeps what it says until the writer closes it; every key reaches the script
// and a file already there is left as it was.
TEST_F(ReviewCopyExportTest, ACopyThatCannotBeWrittenSaysSoWithoutTakingAKey)
{
    const QByteArray kept(4096, 'k');
    const QString existing = path(QStringLiteral("kept.pdf"));
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kept);
    }
    struct Case
    {
        const char *label;
        QString target;
        rlim_t room = 0;   ///< the most bytes a file may grow to while the copy is made, when not 0
    };
    const Case cases[] = {
        {"a folder that refuses every write", QStringLiteral("/proc/tolvex-review.pdf")},
        {"a disk that fills up over the file there", existing, 1024},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        prompts.errors.clear();
        prompts.modalAlerts = 0;
        std::optional<testing::FileSizeLimit> limit;
        if (c.room)
            limit.emplace(c.room);
        exportTo(c.target);
        const QString before = QStringLiteral(" before");
        typeWhileBusy(before);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !prompts.errors.isEmpty(); }, 60000));
        ASSERT_TRUE(scriptEndsWith(before));
        // The writer types on, a space among the letters, with the notice on screen.
        const QString after = QStringLiteral(" and on");
        typeWhileBusy(after);
        ASSERT_TRUE(scriptEndsWith(before + after)) << document->value().text.right(40).toStdString();
        EXPECT_EQ(prompts.modalAlerts, 0) << "the failure came up as an alert that takes the keys";
        ASSERT_EQ(prompts.errors.size(), 1);
        EXPECT_TRUE(prompts.errors[0].contains(QFileInfo(c.target).fileName())) << prompts.errors[0].toStdString();
        QMessageBox *notice = testing::shownNotice();
        ASSERT_NE(notice, nullptr) << "a key the writer typed closed the notice unread";
        EXPECT_EQ(notice->text(), prompts.errors[0]);
        testing::closeNotices();
    }
    EXPECT_TRUE(testing::readAll(existing) == kept);
}

// Two copies asked in a row are both made, in turn: the file asked for twice ends with the later
// script. A window closed while its copy is made takes nothing down, and the copy is still written.
TEST_F(ReviewCopyExportTest, CopiesAskedInARowAreWrittenInTurnAndOutliveTheirWindow)
{
    const QString copy = path(QStringLiteral("copy.pdf"));
    TolvexDocument value = document->value();
    value.text += QStringLiteral("\n\nINT. ATTIC - NIGHT\n\nDust on everything.\n");
    SceneKey attic;
    {
        HeldPool held;
        exportTo(copy);
        document->setValue(value);
        window->ensureDerivedCurrent();
        attic = sceneKeys().last();
        ASSERT_EQ(attic.heading, QStringLiteral("INT. ATTIC - NIGHT"));
        exportTo(copy);
        EXPECT_FALSE(QFile::exists(copy));
    }
    auto *actions = window->findChild<ScriptExportActions *>();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !actions->isWritingReviewCopy(); }, 60000));
    EXPECT_FALSE(testing::noteField(copy, attic).isEmpty()) << "the earlier copy was written last";
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();

    const QString orphan = path(QStringLiteral("orphan.pdf"));
    {
        HeldPool held;
        exportTo(orphan);
        delete window.data();
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(orphan); }, 60000));
    EXPECT_FALSE(testing::noteField(orphan, attic).isEmpty());
    EXPECT_TRUE(prompts.errors.isEmpty());
}

} // namespace
} // namespace tolvex

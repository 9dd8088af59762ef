// Highland files opened through the Import Screenplay panel, with the window the application
// shows for them: what the writer is told, and what the document keeps of the bundle.
#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/window/document_window.h"
#include "app_test_support.h"
#include "core/highland_exporter.h"
#include "document/file_limits.h"
#include "document/tolvex_document.h"

#include "../document/zip_fixture.h"

#include <QApplication>
#include <QDir>
#include <QPointer>

namespace tolvex {
namespace {

namespace zf = zipfixture;

class HighlandImportTest : public testing::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Each imported document gets its window, as the application gives it one.
        QObject::connect(&controller, &DocumentController::documentAdded, &controller, [this](Document *document) {
            auto *window = new DocumentWindow(document, &controller);
            windows << window;
            window->resize(900, 600);
            window->show();
        });
    }
    void TearDown() override
    {
        for (const QPointer<DocumentWindow> &window : windows)
            delete window.data();
    }

    /// Imports the file `name` holding `bytes` through the panel and lets its window settle
    /// (the window's first look at the linked source included).
    void importThroughPanel(const QString &name, const QByteArray &bytes)
    {
        prompts.filesToOpen.push_back({writeFile(name, bytes)});
        EXPECT_TRUE(controller.presentOpenPanel(QStringLiteral("Import Screenplay"), {ContentType::highland()}));
        QApplication::processEvents();
    }

    DocumentController controller{prompts};
    QList<QPointer<DocumentWindow>> windows;
};

// Regression: a bundle holding two scripts opened one of them without a word.
TEST_F(HighlandImportTest, TheWindowTellsOnceWhichOfTwoScriptsWasTaken)
{
    importThroughPanel(QStringLiteral("Pilot.highland"),
                       zf::archive({zf::stored("Pilot.textbundle/text.fountain", "INT. NEW DRAFT - DAY\n"),
                                    zf::stored("Pilot.textbundle/text.md", "INT. OLD DRAFT - DAY\n")}));

    ASSERT_EQ(controller.documents().size(), 1);
    EXPECT_EQ(controller.documents()[0]->value().text, QStringLiteral("INT. NEW DRAFT - DAY\n"));
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows[0]->isVisible());
    EXPECT_EQ(prompts.errors, QStringList{QStringLiteral("\u201cPilot.highland\u201d holds more than one screenplay.")});
    EXPECT_EQ(prompts.errorDetails, QStringList{QStringLiteral("Tolvex imported \u201cPilot.textbundle/text.fountain\u201d, "
                                                               "not \u201cPilot.textbundle/text.md\u201d.")});

    // A bundle of one script opens without a word.
    prompts.errors.clear();
    importThroughPanel(QStringLiteral("Single.highland"), *HighlandExporter::exportText("INT. A - DAY\n", QStringLiteral("S")));
    EXPECT_EQ(controller.documents().size(), 2);
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
}

// Regression: which of a bundle's scripts was taken was told in an alert, raised by itself as the
// window opened (at a launch, or a file handed over by another program): the writer's next
// Return or space, typed ahead, pressed its OK before it was read. It is told in a notice, which
// takes no key.
TEST_F(HighlandImportTest, WhichOfTwoScriptsWasTakenIsToldWithoutTakingAKey)
{
    importThroughPanel(QStringLiteral("Pilot.highland"),
                       zf::archive({zf::stored("Pilot.textbundle/text.fountain", "INT. NEW DRAFT - DAY\n"),
                                    zf::stored("Pilot.textbundle/text.md", "INT. OLD DRAFT - DAY\n")}));
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_EQ(prompts.notices, 1) << "told in an alert";
}

// Regression: a script too large to unpack was called damaged, without its size.
TEST_F(HighlandImportTest, AScriptTooLargeToUnpackIsRefusedWithItsSize)
{
    importThroughPanel(QStringLiteral("Huge Script.highland"),
                       zf::archive({zf::Record{"B/text.md", QByteArray(300 * 1024, 'Z'), 8, 300u * 1024 * 1024, 0, 0}}));

    EXPECT_TRUE(controller.documents().isEmpty());
    EXPECT_EQ(prompts.errors, QStringList{QStringLiteral("The screenplay inside \u201cHuge Script.highland\u201d is 300 MB. "
                                                         "Tolvex imports scripts of up to 8 MB.")});
}

// A bundle whose pictures are too large to unpack keeps its own bytes, which a save writes and
// the saved document opens with again.
TEST_F(HighlandImportTest, ABundleTooLargeToUnpackIsKeptWholeThroughASave)
{
    const QByteArray bundle = zf::archive({zf::stored("B/text.md", "INT. HARBOUR - NIGHT\n"),
                                           zf::stored("B/assets/photo.jpg", QByteArray(FileLimits::maximumUnpackedBundleSize + 1, 'p'))});
    importThroughPanel(QStringLiteral("Harbour.highland"), bundle);
    ASSERT_EQ(controller.documents().size(), 1);
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
    Document *document = controller.documents()[0];
    const FileNode expected = FileNode::directory({{QStringLiteral("Harbour.highland"), FileNode::file(bundle)}});
    EXPECT_EQ(document->value().importedResources.at(QStringLiteral("highland")), expected);
    EXPECT_TRUE(document->isLinkedReadOnly());

    const QString saved = QDir(scratch.path()).filePath(QStringLiteral("Harbour.qndl"));
    prompts.saveLocations.push_back(saved);
    ASSERT_TRUE(controller.saveAs(document)) << prompts.errors.join(u'\n').toStdString();
    QFile kept(QDir(saved).filePath(QStringLiteral("Document.textbundle/resources/imported/highland/Harbour.highland")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll() == bundle);
    EXPECT_EQ(TolvexDocument::open(saved).importedResources.at(QStringLiteral("highland")), expected);
}

} // namespace
} // namespace tolvex

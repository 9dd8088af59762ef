// A window on the built-in sample for the export tests, and a way to make a write fail for real.
#pragma once

#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/kit/menu_commands.h"
#include "app/sheets/report_presenter.h"
#include "app/window/actions/script_export_actions.h"
#include "app/window/document_window.h"

#include "app_test_support.h"
#include "report_preview_wait.h"
#include "../output/pdf_reading.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace tolvex::testing {

/// While alive, no file can grow past `bytes`: the next larger write fails as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// A window on the built-in sample, whose questions `Prompts` answers: a test that needs other
/// answers than the scripted ones (notices shown for real) names its own.
template <typename Prompts>
class SampleWindowWith : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        document = controller.openSampleDocument(DocumentController::samplePayload(), QStringLiteral("Sample"));
        ASSERT_NE(document, nullptr);
        window = new DocumentWindow(document, &controller);
        window->resize(900, 700);
        window->show();
    }
    void TearDown() override
    {
        delete window.data();
        QApplication::processEvents();
    }

    [[nodiscard]] QString path(const QString &name) const { return QDir(scratch.path()).filePath(name); }

    /// Saves the document as `name`, closes it with its window and opens the file again in a new
    /// window at a laptop's size, its caches derived: the session that did the work is gone.
    /// `reopened` sees the document before its window is made.
    void saveAndReopen(const QString &name, const std::function<void(Document &)> &reopened = {})
    {
        const QString file = path(name);
        document->saveTo(file);
        delete window.data();
        ASSERT_TRUE(controller.closeDocument(document));
        QApplication::processEvents();
        document = controller.openDocument(file);
        ASSERT_NE(document, nullptr);
        if (reopened)
            reopened(*document);
        window = new DocumentWindow(document, &controller);
        window->resize(1366, 768);
        window->show();
        window->ensureDerivedCurrent();
    }

    /// The call sheets as printed: the text of the PDF the Call Sheets report previews.
    QString printedCallSheets()
    {
        ReportPresenter &presenter = ReportPresenter::of(window);
        EXPECT_TRUE(window->handleCommand(QString::fromLatin1(Commands::exportCallSheets)));
        if (!reportPreviewShown(presenter))
            return {};
        // Poppler breaks lines where the page does: the words are what is printed.
        return testing::pdfText(presenter.reportPreview()->pdfPath).simplified();
    }

    /// Runs Export Review PDF and waits until the copy it makes on a pool thread is written or
    /// refused; false when the command was not taken.
    bool exportReviewPDF()
    {
        if (!window->handleCommand(QString::fromLatin1(Commands::exportReviewPDF)))
            return false;
        auto *actions = window->findChild<ScriptExportActions *>();
        return actions && QTest::qWaitFor([&] { return !window->hasCommandsAwaitingCaches() && !actions->isWritingReviewCopy(); },
                                          60000);
    }

    /// Runs Import Review Notes and waits until the review copy it reads in the background is read.
    void importReviewNotes()
    {
        window->handleCommand(QString::fromLatin1(Commands::importReviewNotes));
        auto *actions = window->findChild<ScriptExportActions *>();
        ASSERT_NE(actions, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([actions] { return !actions->isImportingReviewNotes(); }, 30000));
    }

    /// Takes the place of the fixture's own for the window's questions.
    Prompts prompts;
    DocumentController controller{prompts};
    Document *document = nullptr;
    QPointer<DocumentWindow> window;
};

class SampleWindowTest : public SampleWindowWith<ScriptedPrompts>
{
};

} // namespace tolvex::testing

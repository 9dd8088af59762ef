// Times the import of a Fountain file as the application runs it when a script is opened: the
// file read and checked, converted, made into an untitled document's package in memory and that
// package read back, up to the document a window is then built for.
#include "bench_stage.h"

#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/document/user_prompts.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using namespace tolvex;

/// Answers nothing; a failed import is told on the terminal, where the bench's reader sees it.
class SilentPrompts : public UserPrompts
{
public:
    std::optional<QStringList> chooseFilesToOpen(const QString &, const QList<ContentType> &) override { return {}; }
    std::optional<QString> chooseSaveLocation(const QString &) override { return {}; }
    SaveChoice askToSaveChanges(const QString &) override { return SaveChoice::discard; }
    void showError(const QString &message, const QString &) override
    {
        std::fprintf(stderr, "import: %s\n", qPrintable(message));
    }
};

/// The script as a file on disk, and a controller whose recovery copies stay beside it.
struct ImportFixture
{
    QTemporaryDir folder;
    QString path;
    SilentPrompts prompts;
    DocumentController controller{prompts};

    explicit ImportFixture(const QString &script)
        : path(folder.filePath(QStringLiteral("script.fountain")))
    {
        controller.recoveryStore().setFolder(folder.filePath(QStringLiteral("Recovery")));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(script.toUtf8()) < 0)
            std::fprintf(stderr, "import: cannot write %s\n", qPrintable(path));
    }
};

const bench::Registration import{{QStringLiteral("import"), 190, nullptr, [](const QString &script) {
    auto fixture = std::make_shared<ImportFixture>(script);
    return std::function<double()>([fixture] {
        const auto start = std::chrono::steady_clock::now();
        Document *document = fixture->controller.importAsNewDocument(fixture->path, ImportFormat::fountain);
        const double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // The document goes before the next run, untimed.
        fixture->controller.closeDocument(document);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return elapsed;
    });
}}};

} // namespace

// Times the import of a Fountain file as the application runs it when a script is opened: the
// file read and checked, converted, made into an untitled document's package in memory and that
// package read back, up to the document a window is then built for.
#include "bench_stage.h"
#include "import_fixture.h"

#include "app/document/document.h"
#include "app/document/document_controller.h"

#include <QCoreApplication>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using namespace tolvex;

/// The script as a file on disk, beside the controller's recovery copies.
std::shared_ptr<bench::ImportFixture> fountainFile(const QString &script)
{
    auto fixture = std::make_shared<bench::ImportFixture>(QStringLiteral("script.fountain"));
    QFile file(fixture->path);
    if (!file.open(QIODevice::WriteOnly) || file.write(script.toUtf8()) < 0)
        std::fprintf(stderr, "import: cannot write %s\n", qPrintable(fixture->path));
    return fixture;
}

const bench::Registration import{{QStringLiteral("import"), 190, nullptr, [](const QString &script) {
    auto fixture = fountainFile(script);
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

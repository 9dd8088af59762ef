// Save and open of a working document: the 120-page script with 50 draft snapshots of it,
// written to disk through the atomic save and read back from disk. Budgets: save 50 ms, open 30 ms.
#include "core/draft_history.h"
#include "document/tolvex_document.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString corpusText(const char *name)
{
    QFile file(QStringLiteral(TOLVEX_CORPUS_DIR "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

/// The script, a title page, and 50 snapshots of drafts that differ a little from each other.
std::optional<tolvex::TolvexDocument> workingDocument()
{
    const QString script = corpusText("long-120.fountain");
    if (script.isEmpty())
        return std::nullopt;
    tolvex::TolvexDocument document = tolvex::TolvexDocument::fromText(script);
    document.titlePage.title = QStringLiteral("Night Ferry");
    document.titlePage.author = QStringLiteral("A. Writer");
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-50);
    for (int i = 0; i < 50; ++i) {
        tolvex::DraftEntry entry;
        entry.id = QUuid::createUuid();
        entry.timestamp = start.addSecs(i * 3600);
        entry.pageCount = 120;
        entry.sceneCount = 100;
        entry.runtimeBand = QStringLiteral("Feature");
        entry.compressed = tolvex::DraftStore::compress(document.text + QString::number(i));
        document.draftHistory.entries.push_back(entry);
    }
    return document;
}

void saveWorkingDocument(benchmark::State &state)
{
    const auto document = workingDocument();
    if (!document) {
        state.SkipWithError("corpus not available");
        return;
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Night Ferry.qndl"));
    for (auto _ : state)
        document->save(path);
}
BENCHMARK(saveWorkingDocument)->Unit(benchmark::kMillisecond);

void openWorkingDocument(benchmark::State &state)
{
    const auto document = workingDocument();
    if (!document) {
        state.SkipWithError("corpus not available");
        return;
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Night Ferry.qndl"));
    document->save(path);
    for (auto _ : state)
        benchmark::DoNotOptimize(tolvex::TolvexDocument::open(path));
}
BENCHMARK(openWorkingDocument)->Unit(benchmark::kMillisecond);

/// The package tree alone, without the disk: what every save and autosave costs in encoding.
void buildPackageTree(benchmark::State &state)
{
    const auto document = workingDocument();
    if (!document) {
        state.SkipWithError("corpus not available");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(document->fileNode(std::nullopt));
}
BENCHMARK(buildPackageTree)->Unit(benchmark::kMillisecond);

} // namespace

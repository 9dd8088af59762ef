// Script diff cost: a small edit in a 120-page script, and two unrelated 150-page drafts.
// Reports the peak resident memory of the process as "peak_rss_MB".
#include "scriptci/script_diff.h"

#include <QFile>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

QString corpusText(const char *name)
{
    QFile file(QStringLiteral(TOLVEX_CORPUS_DIR "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

double peakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;   // kilobytes on Linux
}

void smallEditIn120Pages(benchmark::State &state)
{
    const QString older = corpusText("long-120.fountain");
    if (older.isEmpty()) {
        state.SkipWithError("corpus not available");
        return;
    }
    QStringList lines = older.split(u'\n');
    lines[lines.size() / 2] += QStringLiteral(" An edit.");
    lines.insert(lines.size() / 3, QStringLiteral("A new line."));
    const QString newer = lines.join(u'\n');
    for (auto _ : state)
        benchmark::DoNotOptimize(tolvex::ScriptDiff::diff(older, newer));
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}
BENCHMARK(smallEditIn120Pages)->Unit(benchmark::kMillisecond);

/// Two 150-page drafts from the two halves of the 300-page script. They share blank lines, cues
/// and, since its parts repeat, whole passages in another order: harder than two strangers' drafts.
void unrelated150PageDrafts(benchmark::State &state)
{
    const QString whole = corpusText("long-300.fountain");
    if (whole.isEmpty()) {
        state.SkipWithError("corpus not available");
        return;
    }
    const QStringList lines = whole.split(u'\n');
    const qsizetype half = lines.size() / 2;
    const QString older = lines.mid(0, half).join(u'\n');
    const QString newer = lines.mid(half).join(u'\n');
    for (auto _ : state)
        benchmark::DoNotOptimize(tolvex::ScriptDiff::diff(older, newer));
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}
BENCHMARK(unrelated150PageDrafts)->Unit(benchmark::kMillisecond);

/// The worst shape for the difference: the same lines in a different order, nothing to discard.
void shuffled150PageDrafts(benchmark::State &state)
{
    const QString whole = corpusText("long-300.fountain");
    if (whole.isEmpty()) {
        state.SkipWithError("corpus not available");
        return;
    }
    const QStringList lines = whole.split(u'\n').mid(0, 6600);
    QStringList reordered;
    // A fixed interleaving of the two halves: each line keeps a partner but the order is lost.
    for (qsizetype i = 0; i < lines.size() / 2; ++i)
        reordered << lines[lines.size() / 2 + i] << lines[i];
    const QString older = lines.join(u'\n');
    const QString newer = reordered.join(u'\n');
    for (auto _ : state)
        benchmark::DoNotOptimize(tolvex::ScriptDiff::diff(older, newer));
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}
BENCHMARK(shuffled150PageDrafts)->Unit(benchmark::kMillisecond);

} // namespace

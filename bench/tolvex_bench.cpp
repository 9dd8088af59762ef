// tolvex-bench [--runs N] [--stage NAME]... FILE.fountain: times each per-keystroke stage on one
// script and prints "stage median_ms" per stage (a memory stage its kilobytes and "KB"), then
// "pages N". The window stages drive a real document window with its views on the offscreen
// platform (or the one QT_QPA_PLATFORM names).
#include "bench_stage.h"

#include "app/kit/freed_memory.h"

#include <QFile>
#include <QApplication>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace tolvex::bench;

namespace {

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const size_t mid = times.size() / 2;
    return times.size() % 2 ? times[mid] : (times[mid - 1] + times[mid]) / 2.0;
}

double medianMilliseconds(const std::function<double()> &run, int runs)
{
    run();   // warm-up: compiled patterns, caches, first allocations
    std::vector<double> times;
    times.reserve(size_t(runs));
    for (int i = 0; i < runs; ++i)
        times.push_back(run());
    return median(std::move(times));
}

std::function<double()> timed(std::function<void()> work)
{
    return [work = std::move(work)] {
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto stop = std::chrono::steady_clock::now();
        return std::chrono::duration<double, std::milli>(stop - start).count();
    };
}

int usage()
{
    std::fprintf(stderr, "usage: tolvex-bench [--runs N] [--stage NAME]... FILE.fountain\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    // The allocator as the application sets it up, or every stage pays page faults it does not.
    tolvex::FreedMemory::keepForReuse();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int runs = 20;
    QString path;
    QStringList only;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (arg == QLatin1String("--runs")) {
            if (args.isEmpty())
                return usage();
            bool ok = false;
            runs = args.takeFirst().toInt(&ok);
            if (!ok || runs < 1)
                return usage();
        } else if (arg == QLatin1String("--stage")) {
            if (args.isEmpty())
                return usage();
            only << args.takeFirst();
        } else if (path.isEmpty()) {
            path = arg;
        } else {
            return usage();
        }
    }
    if (path.isEmpty())
        return usage();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "tolvex-bench: cannot read %s\n", qPrintable(path));
        return 1;
    }
    const QString script = QString::fromUtf8(file.readAll());

    auto ordered = stages();
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Stage &a, const Stage &b) { return a.order < b.order; });
    for (const Stage &stage : ordered) {
        if (!only.isEmpty() && !only.contains(stage.name))
            continue;
        const auto run = stage.prepareMeasured ? stage.prepareMeasured(script) : timed(stage.prepare(script));
        const double value = medianMilliseconds(run, runs);
        if (stage.unit.isEmpty())
            std::printf("%s %.3f\n", qPrintable(stage.name), value);
        else
            std::printf("%s %.1f %s\n", qPrintable(stage.name), value, qPrintable(stage.unit));
        std::fflush(stdout);
    }
    if (pageCounter())
        std::printf("pages %d\n", pageCounter()(script));
    return 0;
}

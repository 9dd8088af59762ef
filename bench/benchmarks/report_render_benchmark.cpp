// Report rendering cost: a 100-page Markdown report laid out and written as PDF (budget: 1 s).
#include "output/markdown_pdf_renderer.h"
#include "output/report_theme.h"

#include "gui_application.h"

#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using tolvex::bench::ensureGuiApplication;

/// A report in the shape the production builders write: sections of labelled rows, bullets,
/// notes and paragraphs with emphasis; about 25 source lines fill a page of the report theme.
QString reportOfPages(int pages)
{
    QStringList lines{QStringLiteral("# Scene Breakdown"), QStringLiteral("### Draft Two"),
                      QStringLiteral("*Runtime (est. 104 min)*")};
    for (int scene = 1; lines.size() < pages * 25; ++scene) {
        lines.append(QStringLiteral("## Scene %1 INT. KITCHEN - NIGHT").arg(scene));
        lines.append(QStringLiteral("- **Cast**: MARA, DEV, *the landlord* (est.)"));
        lines.append(QStringLiteral("- **Props**: kettle, two mugs, a **broken** phone"));
        lines.append(QStringLiteral("- **Eighths**: 1 3/8"));
        lines.append(QStringLiteral("- Rain on the window through the whole scene"));
        lines.append(QStringLiteral("Mara waits by the door while the kettle boils and the "
                                    "phone rings twice; _nobody_ answers it. Total *(derived)*"));
        lines.append(QStringLiteral("*Draft notes*"));
        lines.append(QString());
    }
    return lines.join(u'\n');
}

void renderHundredPageReport(benchmark::State &state)
{
    ensureGuiApplication();
    const QString markdown = reportOfPages(100);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    const tolvex::ReportTheme &theme = tolvex::ReportTheme::report();
    state.counters["pages"] = double(tolvex::MarkdownPDFRenderer::pages(markdown, theme).size());
    for (auto _ : state) {
        if (!tolvex::MarkdownPDFRenderer::render(markdown, file, theme))
            state.SkipWithError("the report could not be written");
    }
}
BENCHMARK(renderHundredPageReport)->Unit(benchmark::kMillisecond);

} // namespace

// Times the screenplay PDF export of the already paginated script, written to a temporary file.
#include "bench_stage.h"

#include "core/fountain_parser.h"
#include "core/pagination_engine.h"
#include "output/pdf_exporter.h"

#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

const tolvex::bench::Registration registration{{
    QStringLiteral("pdf"),
    60,
    [](const QString &script) -> std::function<void()> {
        using namespace tolvex;
        const ParsedFountain parsed = FountainParser::parse(script);
        auto pages = std::make_shared<const std::vector<PaginatedPage>>(
            PaginationEngine::paginate(parsed.elements, parsed.titlePage, PageGeometry::standard(), false));
        auto directory = std::make_shared<QTemporaryDir>();
        const QString path = directory->filePath(QStringLiteral("screenplay.pdf"));
        return [pages, directory, path] {
            if (!PDFExporter::export_(*pages, path, PageGeometry::standard(), TitlePageLayout::standard(),
                                      HeaderFooterStyle::standard(), std::nullopt, std::nullopt, {}))
                std::fprintf(stderr, "tolvex-bench: the pdf stage could not write %s\n", qPrintable(path));
        };
    },
}};

} // namespace

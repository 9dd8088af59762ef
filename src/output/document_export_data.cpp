#include "output/document_export_data.h"

#include "core/fountain_parser.h"
#include "core/highland_exporter.h"
#include "core/title_page_hidden_text.h"
#include "document/fountain_export_text.h"
#include "output/fdx_exporter.h"

namespace tolvex {

QString exportTitle(const TolvexDocument &document)
{
    if (!document.suggestedSaveName.isEmpty())
        return document.suggestedSaveName;
    // A title of nothing but markers or notes would name every export ".pdf", a hidden file
    // with no name; such a title counts as none.
    const QString title = TitlePageHiddenText::plainLine(document.titlePage.title);
    return title.isEmpty() ? QStringLiteral("Untitled") : title;
}

QByteArray fdxExportData(const TolvexDocument &document)
{
    // The title page is stored apart from the script: the text is all body.
    const ParsedFountain parsed = FountainParser::parseBody(document.text);
    return FDXExporter::exportText(parsed.elements, document.titlePage).toUtf8();
}

std::optional<QByteArray> highlandExportData(const TolvexDocument &document, const QString &title)
{
    return HighlandExporter::exportText(fountainExportData(document, true).value_or(QByteArray()), title);
}

} // namespace tolvex

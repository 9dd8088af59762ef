#include "document/fountain_export_text.h"

#include "core/fountain_inline_formatter.h"
#include "core/title_page_writer.h"

namespace tolvex {

std::optional<QByteArray> fountainExportData(const TolvexDocument &document, bool includeNotes)
{
    const QString body = includeNotes ? document.text : FountainInlineFormatter::removeNotes(document.text);
    // A page whose fields are all blank writes no block; it must not leave an empty file or two
    // stray blank lines at the top of the script.
    const QString block = document.titlePage.isEmpty() ? QString() : TitlePageSerializer::serialize(document.titlePage);
    if (block.isEmpty()) {
        if (body.isEmpty())
            return std::nullopt;
        return body.toUtf8();
    }
    if (body.isEmpty())
        return block.toUtf8();
    return (block + QStringLiteral("\n\n") + body).toUtf8();
}

} // namespace tolvex

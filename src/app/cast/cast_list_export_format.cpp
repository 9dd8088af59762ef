/*
 * Keeps the text forms of the export formats in one place. The other lookups build on two
 * functions: castListFormatFromRaw() searches allCastListFormats() by rawValue(), so both must
 * know a new format before it can be read back.
 */
#include "app/cast/cast_list_export_format.h"

namespace tolvex {

QString rawValue(CastListFormat format)
{
    switch (format) {
    case CastListFormat::pdf:
        return QStringLiteral("pdf");
    case CastListFormat::markdown:
        return QStringLiteral("markdown");
    case CastListFormat::csv:
        return QStringLiteral("csv");
    case CastListFormat::docx:
        return QStringLiteral("docx");
    }
    // Reached only by a value outside the enum, which then gives an empty string.
    return {};
}

std::optional<CastListFormat> castListFormatFromRaw(const QString &raw)
{
    // The comparison is exact and case-sensitive: "docx" is found, "DOCX" gives nothing.
    for (CastListFormat format : allCastListFormats()) {
        if (rawValue(format) == raw)
            return format;
    }
    return std::nullopt;
}

QString label(CastListFormat format)
{
    switch (format) {
    case CastListFormat::pdf:
        return QStringLiteral("PDF");
    case CastListFormat::markdown:
        return QStringLiteral("Markdown");
    case CastListFormat::csv:
        return QStringLiteral("CSV");
    case CastListFormat::docx:
        return QStringLiteral("DOCX");
    }
    return {};
}

QString fileExtension(CastListFormat format)
{
    // Only Markdown differs from its raw value: "markdown" becomes "md".
    return format == CastListFormat::markdown ? QStringLiteral("md") : rawValue(format);
}

const std::vector<CastListFormat> &allCastListFormats()
{
    static const std::vector<CastListFormat> formats{CastListFormat::pdf, CastListFormat::markdown, CastListFormat::csv,
                                                     CastListFormat::docx};
    return formats;
}

} // namespace tolvex

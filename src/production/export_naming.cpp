/*
 * Builds an export's file name from a title, an optional suffix and an extension. Each part goes
 * through the same character replacement, and a title with nothing left to show becomes
 * "Untitled".
 */
#include "production/export_naming.h"

#include "core/fountain_inline_formatter.h"
#include "core/text.h"

namespace tolvex {

namespace {

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

/// Replaces what a file name must not hold; a CRLF pair is one line break.
QString safeForFileName(const QString &part)
{
    QString safe;
    safe.reserve(part.size());
    for (qsizetype i = 0; i < part.size(); ++i) {
        const QChar c = part[i];
        if (c == u'/') {
            safe.append(u'-');
        } else if (isLineBreak(c) || c == u'\t') {
            // Skips the carriage return so the pair gives one space, not two.
            if (c == u'\r' && i + 1 < part.size() && part[i + 1] == u'\n')
                ++i;
            safe.append(u' ');
        } else if (c.category() != QChar::Other_Control) {
            // Other control characters are dropped; a tab or line feed is one too, so those are
            // tested first to become spaces.
            safe.append(c);
        }
    }
    return safe;
}

QString base(const QString &title)
{
    const QString untitled = QStringLiteral("Untitled");
    if (FountainInlineFormatter::plainText(title).trimmed().isEmpty())
        return untitled;
    QString safe = safeForFileName(title);
    // A leading dot hides the file in most file managers and shells.
    qsizetype dots = 0;
    while (dots < safe.size() && safe[dots] == u'.')
        ++dots;
    safe.remove(0, dots);
    // Checked again because removing the dots can leave nothing, as with the title "...".
    return safe.trimmed().isEmpty() ? untitled : safe;
}

} // namespace

QString ExportNaming::fileName(const QString &title, const std::optional<QString> &suffix, const QString &extension)
{
    QString name = base(title);
    if (suffix) {
        const QString safeSuffix = safeForFileName(*suffix);
        // A blank suffix is left out along with its dash.
        if (!text::trimmedView(safeSuffix).isEmpty())
            name += QStringLiteral(" - ") + safeSuffix;
    }
    return name + u'.' + safeForFileName(extension);
}

} // namespace tolvex

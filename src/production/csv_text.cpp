#include "production/csv_text.h"

namespace tolvex {

namespace {

// Spreadsheets run a cell that starts with one of these as a formula (a tab or carriage return
// first is skipped by some of them before they look).
bool startsLikeAFormula(const QString &value)
{
    if (value.isEmpty())
        return false;
    switch (value.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        return true;
    default:
        return false;
    }
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

/// Whether the field is a page length or any other fraction ("4/8", "1 4/8"): a spreadsheet
/// opens those as a date (April 8) or a number (1.5) and the text is lost.
bool readsAsDateOrFraction(const QString &value)
{
    qsizetype i = 0;
    const auto digits = [&] {
        const qsizetype start = i;
        while (i < value.size() && isAsciiDigit(value[i]))
            ++i;
        return i > start;
    };
    if (!digits())
        return false;
    if (i < value.size() && value[i] == u' ') {
        ++i;
        if (!digits())
            return false;
    }
    if (i >= value.size() || value[i] != u'/')
        return false;
    ++i;
    return digits() && i == value.size();
}

} // namespace

QString CsvText::field(const QString &value)
{
    const bool guarded = startsLikeAFormula(value) || readsAsDateOrFraction(value);
    const bool needsQuotes = guarded || value.contains(u',') || value.contains(u'"') || value.contains(u'\n')
                             || value.contains(u'\r');
    if (!needsQuotes)
        return value;
    QString quoted = guarded ? u'\'' + value : value;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString CsvText::row(const QStringList &fields)
{
    QStringList written;
    written.reserve(fields.size());
    for (const QString &value : fields)
        written.append(field(value));
    return written.join(u',');
}

QString CsvText::table(const QList<QStringList> &rows)
{
    QStringList written;
    written.reserve(rows.size());
    for (const QStringList &fields : rows)
        written.append(row(fields));
    return written.join(u'\n');
}

} // namespace tolvex

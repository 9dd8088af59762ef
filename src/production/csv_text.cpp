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

} // namespace

QString CsvText::field(const QString &value)
{
    const bool guarded = startsLikeAFormula(value);
    const bool needsQuotes = guarded || value.contains(u',') || value.contains(u'"') || value.contains(u'\n')
                             || value.contains(u'\r');
    if (!needsQuotes)
        return value;
    QString quoted = guarded ? u'\'' + value : value;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QStringList CsvText::pageCells(qint64 eighths)
{
    // Thousandths are exact for eighths, so the decimal is written without rounding and with
    // no trailing zeros ("0.375", "1.5", "2").
    const qint64 thousandths = eighths * 125;
    const qint64 whole = thousandths / 1000;
    const qint64 rest = thousandths % 1000;
    QString pages = QString::number(whole);
    if (rest != 0) {
        if (thousandths < 0 && whole == 0)
            pages.prepend(u'-');
        QString fraction = QString::number(rest < 0 ? -rest : rest).rightJustified(3, u'0');
        while (fraction.endsWith(u'0'))
            fraction.chop(1);
        pages += u'.' + fraction;
    }
    return {pages, QString::number(eighths)};
}

QStringList CsvText::pageHeaders(const QString &pagesHeader)
{
    return {pagesHeader, QStringLiteral("Eighths")};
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

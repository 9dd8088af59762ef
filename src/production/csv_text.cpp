#include "production/csv_text.h"

namespace tolvex {

QString CsvText::field(const QString &value)
{
    const bool needsQuotes = value.contains(u',') || value.contains(u'"') || value.contains(u'\n')
                             || value.contains(u'\r');
    if (!needsQuotes)
        return value;
    QString quoted = value;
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

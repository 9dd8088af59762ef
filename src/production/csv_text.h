// Comma-separated text as the exports write it: RFC 4180 quoting, "\n" between rows, none after.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tolvex::CsvText {

/// The field as written: quoted, with inner double quotes doubled, when it holds a comma, a
/// double quote, a line feed or a carriage return; otherwise unchanged. A carriage return is
/// quoted like a line feed so that no reader takes it for the end of the row.
///
/// A field that a spreadsheet would run as a formula (starting with "=", "+", "-", "@", a tab
/// or a carriage return) is written as text: an apostrophe is put before it and it is quoted,
/// so "=SUM(A1)" is written "\"'=SUM(A1)\"". Nothing else is marked: the apostrophe would show.
[[nodiscard]] QString field(const QString &value);

/// A length in eighths of a page as two cells a spreadsheet reads as numbers and can sum: the
/// pages as a decimal ("1.5") and the count of eighths ("12"). The printed form "1 4/8" would
/// open as a date or a fraction, or stay text that no total takes in.
[[nodiscard]] QStringList pageCells(qint64 eighths);

/// The headers over `pageCells`: the given pages header, then "Eighths".
[[nodiscard]] QStringList pageHeaders(const QString &pagesHeader = QStringLiteral("Pages"));

/// The fields joined with ",".
[[nodiscard]] QString row(const QStringList &fields);

/// The rows joined with "\n", without a final line feed.
[[nodiscard]] QString table(const QList<QStringList> &rows);

} // namespace tolvex::CsvText

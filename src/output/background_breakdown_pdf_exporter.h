// The background register drawn as a PDF casting sheet: a title block with a headcount badge,
// then one card per bucket, optionally under shoot-day headings.
#pragma once

#include "core/title_page_info.h"
#include "production/background_data.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace tolvex {

class BackgroundBreakdownPDFExporter
{
public:
    /// Writes the sheet to `filePath` (US Letter pages, atomically). Only the title page's
    /// `title` is read; `date` is printed in the user's locale and time zone. Returns false only
    /// when the file cannot be created.
    [[nodiscard]] static bool exportPDF(const QList<BackgroundBucket> &buckets, const TitlePageInfo &titlePage,
                                        const QDateTime &date, bool groupByDay, const QString &filePath);
    /// The PDF `exportPDF` would write, in memory, for a caller that draws it on another thread.
    /// Nothing when the drawing failed.
    [[nodiscard]] static std::optional<QByteArray> pdfBytes(const QList<BackgroundBucket> &buckets,
                                                            const TitlePageInfo &titlePage, const QDateTime &date,
                                                            bool groupByDay);
};

/// The measuring and page-breaking rules of the sheet, apart so that they can be checked
/// without reading a PDF back.
namespace BackgroundBreakdownPDFLayout {

/// One row of the sheet as the page breaker sees it.
struct RowExtent
{
    double height = 0;
    bool isDayHeading = false;   ///< a day heading stays on the page of the row after it
    /// A card's places between two of its lines, in points below the top of its content (13
    /// below the card's top), where a card taller than a page may be cut; ascending.
    QList<double> breaks{};
};

/// A row on a page: the whole row, or the part of a card taller than a page that one page holds.
struct RowPiece
{
    qsizetype row = 0;
    /// The part of the card's content shown, in points below its top; `to` is absent when the
    /// piece runs to the card's end.
    double from = 0;
    std::optional<double> to;
    double height = 0;   ///< the piece's height, its card's top and bottom padding included

    [[nodiscard]] bool isWhole() const { return from == 0 && !to; }
    friend bool operator==(const RowPiece &, const RowPiece &) = default;
};

/// The rows of each page. The first page starts below the title block; a row that does not fit
/// moves to a new page unless it opens its page; no rows give one empty page. A card taller than
/// an empty page starts where it stands and goes on to the next pages, cut between two of its
/// lines, so no line runs off a page.
[[nodiscard]] QList<QList<RowPiece>> paginate(const QList<RowExtent> &rows, double headerHeight);

/// The height of a bucket's card in points.
[[nodiscard]] double cardHeight(const BackgroundBucket &bucket);

/// The height of the first page's title block in points.
[[nodiscard]] double headerHeight(const QList<BackgroundBucket> &buckets, const TitlePageInfo &titlePage,
                                  const QDateTime &date);

} // namespace BackgroundBreakdownPDFLayout

} // namespace tolvex

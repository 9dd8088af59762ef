// The paginated screenplay as PDF pages: title page, numbered body pages, actor sides.
#pragma once

#include "core/cast_alias_resolver.h"
#include "core/page_geometry.h"
#include "core/pagination_engine.h"
#include "core/title_page_info.h"
#include "core/title_page_sheets.h"
#include "output/pdf_page_writer.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

class QPainter;

namespace tolvex {

/// Draws pages the pagination engine has laid out, in the standard screenplay layout. It never
/// re-flows text: every element takes exactly the height pagination measured for it, lines break
/// where pagination counted them, and nothing is drawn below the body or past the right margin.
/// All drawing is in points with the origin at the page's top-left corner and y downward.
class PDFExporter
{
public:
    /// Actor sides: every speech of one character gets a background.
    struct SidesHighlight
    {
        /// Compared exactly with the resolver's answer for each cue.
        QString canonicalName;
        /// Folds a cue's bare name onto its canonical character, so aliases are highlighted too.
        CastAliasResolver aliasResolver;
        /// Laid under the highlighted text as given, alpha included.
        QColor color;
    };

    /// Writes `pages` as a PDF through `PDFContextWriter::write` (atomic; an existing file
    /// survives a failure). Title pages take no page number; the first body page is 1.
    /// `scopeLabel` is drawn under the title when the export covers part of the script;
    /// elements whose id is in `revisedElementIDs` get a revision asterisk. False when the file
    /// could not be written.
    [[nodiscard]] static bool export_(const std::vector<PaginatedPage> &pages, const QString &filePath,
                                      const PageGeometry &geometry, const TitlePageLayout &titlePageLayout,
                                      const HeaderFooterStyle &headerFooter,
                                      const std::optional<SidesHighlight> &sides,
                                      const std::optional<QString> &scopeLabel,
                                      const QSet<QUuid> &revisedElementIDs);

    /// The PDF `export_` writes, in memory: for an export drawn on one thread and written later.
    /// Nothing when it could not be drawn.
    [[nodiscard]] static std::optional<QByteArray> pdfBytes(const std::vector<PaginatedPage> &pages,
                                                            const PageGeometry &geometry,
                                                            const TitlePageLayout &titlePageLayout,
                                                            const HeaderFooterStyle &headerFooter,
                                                            const std::optional<SidesHighlight> &sides,
                                                            const std::optional<QString> &scopeLabel,
                                                            const QSet<QUuid> &revisedElementIDs);

    /// The pages `export_` writes, each with its media box and its drawing: for any other paged
    /// device (a printer) draw each in turn on a painter at 72 dots per inch.
    [[nodiscard]] static QList<PDFContextWriter::Page>
    contextPages(const std::vector<PaginatedPage> &pages, const PageGeometry &geometry,
                 const TitlePageLayout &titlePageLayout, const HeaderFooterStyle &headerFooter,
                 const std::optional<SidesHighlight> &sides, const std::optional<QString> &scopeLabel,
                 const QSet<QUuid> &revisedElementIDs);

    /// Draws the first sheet of a title page: title, optional scope label, credits and the
    /// bottom row. A page too tall for one sheet takes all the sheets of
    /// `TitlePageSheets::split`, each drawn with `drawTitleSheet`.
    static void drawTitlePage(QPainter &painter, const TitlePageInfo &titlePage,
                              const TitlePageLayout &layout, const std::optional<QString> &scopeLabel);

    /// Draws one sheet of a title page, each of its blocks at the top the sheet gives it; the
    /// scope label only on the first sheet.
    static void drawTitleSheet(QPainter &painter, const TitlePageSheet &sheet, const TitlePageLayout &layout,
                               const std::optional<QString> &scopeLabel);

    /// Draws one body page; `pageNumber` counts body pages from 1. Only the width of `pageRect`
    /// is read (scene numbers and revision asterisks sit in its margins).
    static void drawBodyPage(QPainter &painter, const PaginatedPage &page, int pageNumber,
                             const PageGeometry &geometry, const HeaderFooterStyle &headerFooter,
                             const std::optional<SidesHighlight> &sides, const QRectF &pageRect,
                             const QSet<QUuid> &revisedElementIDs);

    /// The bare character name of a cue: its name as the cast list keys it, without any "@"
    /// ("^BOB (CONT'D)" -> "BOB").
    [[nodiscard]] static QString normalizedCueName(const QString &cue);

    /// Line height of every element paragraph on a body page.
    static constexpr double bodyLineHeight = 12;
    /// Left edge of the left scene number; the right one ends this far from the page's right edge.
    static constexpr double sceneNumberInset = 36;
    /// The revision asterisk starts this far from the page's right edge.
    static constexpr double revisionMarkInset = 28;

    /// The background of inline notes: pink at 18 % opacity.
    [[nodiscard]] static QColor noteBackground();
};

} // namespace tolvex

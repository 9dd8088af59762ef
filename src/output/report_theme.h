// The four looks a Markdown report can be drawn in: colours, fonts, page measures, furniture.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

namespace tolvex {

/// The complete visual recipe of a report page. There are exactly four built-in themes, made
/// once on first use; the report exports use `report()`.
struct ReportTheme
{
    /// Opaque colours.
    struct Palette
    {
        QColor accent;    ///< second-level headings, bullet markers, masthead bar
        QColor ink;       ///< all ordinary text
        QColor secondary; ///< whole-line italic notes, running header, footer
        QColor gold;      ///< annotation notes and italic asides opening with "(" or "["
        QColor hairline;  ///< section rules
        bool operator==(const Palette &) const = default;
    };

    struct Fonts
    {
        QFont h1;        ///< first-level heading (the report title)
        QFont docTitle;  ///< third-level heading before the first second-level heading
        QFont h2;        ///< second-level heading
        QFont h3;        ///< third-level heading after the document header
        QFont body;      ///< paragraphs, bullets, values of labelled rows, line breaks
        QFont label;     ///< labels of labelled rows
        QFont caption;   ///< whole-line italic notes (drawn italic)
        QFont furniture; ///< running header and footer
        bool operator==(const Fonts &) const = default;
    };

    /// Measures in points.
    struct Geometry
    {
        double margin = 72;            ///< inset of the text from every page edge
        QSizeF pageSize{612, 792};     ///< every page's size
        double valueColumn = 168;      ///< tab stop and hanging indent of labelled rows
        double lineSpacing = 0;        ///< extra space between lines of headings, notes, paragraphs
        bool operator==(const Geometry &) const = default;
    };

    struct Furniture
    {
        bool mastheadBar = false;  ///< accent bar on every page, running header from page 2
        bool sectionRules = false; ///< hairline under every second-level heading
        std::optional<QString> footerText; ///< appended to the page-number footer
        bool pageNumberOnly = false; ///< draw "Page N of M" even without footer text
        /// A page that begins inside a second-level section opens with its heading again,
        /// followed by "(continued)".
        bool continuedSectionHeadings = false;
        bool operator==(const Furniture &) const = default;
    };

    QString id; ///< "report", "clean", "manuscript" or "typewriter"
    Palette palette;
    Fonts fonts;
    Geometry geometry;
    Furniture furniture;

    bool operator==(const ReportTheme &) const = default;

    [[nodiscard]] static const ReportTheme &report();
    [[nodiscard]] static const ReportTheme &clean();
    [[nodiscard]] static const ReportTheme &manuscript();
    [[nodiscard]] static const ReportTheme &typewriter();

    /// The four themes: report, clean, manuscript, typewriter.
    [[nodiscard]] static const QList<ReportTheme> &all();

    /// The theme whose id equals `id` exactly (case-sensitive); any other text, the empty one
    /// included, gives the report theme.
    [[nodiscard]] static const ReportTheme &named(const QString &id);
};

namespace detail {

/// Tells whether a font family is installed; injectable so the fallbacks can be tested.
using FamilyAvailable = std::function<bool(const QString &family)>;

/// The manuscript face: the platform's serif family at the size and weight, else
/// "Times New Roman" (regular), else the system font.
[[nodiscard]] QFont serifReportFont(double size, QFont::Weight weight,
                                    const FamilyAvailable &available);

/// The typewriter face: "Courier Prime" (bold for semibold and heavier), else "Courier New"
/// regular whatever the weight, else the system's fixed-pitch font at the size and weight.
[[nodiscard]] QFont typewriterReportFont(double size, QFont::Weight weight,
                                         const FamilyAvailable &available);

} // namespace detail

} // namespace tolvex

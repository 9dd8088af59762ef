// How a screenplay page looks apart from its content: paper, margins, body font, page numbers,
// the title-page metrics and the column of every element kind on a body page.
#pragma once

#include "core/fountain_element.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

namespace tolvex {

/// Paper size, margins and body font of a body page, in points with y running down.
struct PageGeometry
{
    int pageWidth = 612;
    int pageHeight = 792;
    int leftMargin = 108;
    int topMargin = 72;
    int rightMargin = 72;
    int bottomMargin = 72;
    QString bodyFontName = QStringLiteral("Courier Prime");
    double bodyFontSize = 12;
    std::optional<double> revisionGutter;
    std::optional<QColor> pageColor;

    /// US Letter, 1.5-inch left margin, 1-inch other margins, 12-point Courier Prime.
    [[nodiscard]] static const PageGeometry &standard();

    /// The body font by name and size, falling back to the user's fixed-pitch font and then the
    /// monospaced system font at the same size.
    [[nodiscard]] QFont bodyFont() const;
    /// pageHeight - topMargin - bottomMargin: 648 for the standard page.
    [[nodiscard]] int bodyHeight() const;
    /// The font size truncated to whole points: 12 for the standard page. A size that is not
    /// finite or not an int aborts.
    [[nodiscard]] int lineHeight() const;

    friend bool operator==(const PageGeometry &, const PageGeometry &);
};

[[nodiscard]] size_t qHash(const PageGeometry &geometry, size_t seed = 0);

/// Page numbering and running header of the body pages (the title page never counts).
struct HeaderFooterStyle
{
    std::optional<QString> pageNumberFormat;   ///< one integer placeholder: "%d." prints "2."
    std::optional<int> firstNumberedPage;
    std::optional<int> firstHeaderedPage;
    std::optional<QString> headerText;

    /// "%d." from body page 2 on, header from page 2, no header text.
    [[nodiscard]] static HeaderFooterStyle standard();
    /// No numbers, no header: the same as a default-made style.
    [[nodiscard]] static HeaderFooterStyle unnumbered();

    /// The number printed on body page `page` (counted from 1), or nullopt when the style prints
    /// none there: a number needs both the format and the first numbered page.
    [[nodiscard]] std::optional<QString> pageNumberText(int page) const;

    friend bool operator==(const HeaderFooterStyle &, const HeaderFooterStyle &) = default;
};

[[nodiscard]] size_t qHash(const HeaderFooterStyle &style, size_t seed = 0);

/// The metrics the title-page renderers place their blocks with. Note the margin order here:
/// top, bottom, left, right.
struct TitlePageLayout
{
    double pageWidth = 612;
    double pageHeight = 792;
    double topMargin = 72;
    double bottomMargin = 72;
    double leftMargin = 108;
    double rightMargin = 72;
    QString bodyFontName = QStringLiteral("Courier Prime");
    double bodyFontSize = 12;
    double lineHeight = 14;
    double titleTop = 252;
    double creditTop = 288;
    double bottomRowTop = 648;
    double creditLineSpacing = 14;
    double sourceTopPadding = 14;
    double customFieldsTopPadding = 18;
    double notesTopPadding = 14;

    [[nodiscard]] static const TitlePageLayout &standard();

    /// pageWidth - leftMargin - rightMargin (432 standard).
    [[nodiscard]] double contentWidth() const { return pageWidth - leftMargin - rightMargin; }
    /// The axis centred text is laid out on (324 standard).
    [[nodiscard]] double centerX() const { return leftMargin + contentWidth() * 0.5; }
    /// Where right-aligned text ends (540 standard).
    [[nodiscard]] double rightEdge() const { return pageWidth - rightMargin; }

    friend bool operator==(const TitlePageLayout &, const TitlePageLayout &) = default;
};

[[nodiscard]] size_t qHash(const TitlePageLayout &layout, size_t seed = 0);

/// Width in points of the column an element of this kind is set in on a body page. Every column
/// ends at or before the right margin: lyrics, set 72 points in, are 358 wide.
[[nodiscard]] int columnWidth(FountainElementType type);
/// Distance of the column from the left margin, in points.
[[nodiscard]] int leftIndent(FountainElementType type);
/// Blank body lines set before an element of this kind when it is not first on its page.
[[nodiscard]] int blankLinesBefore(FountainElementType type);

/// Each column of a dual-dialogue block, for every element in it, and the gap between the two.
inline constexpr int dualDialogueColumnWidth = 209;
inline constexpr int dualDialogueColumnGap = 12;

} // namespace tolvex

/*
 * Works out the measures of a screenplay page: the height and line height of the body, the printed
 * page number, and the column, indent and leading blank lines of an element kind. The style
 * structs are plain values, and the only shared state is two constant standard instances, so calls
 * may come in any order. Equality and hashing cover the same fields, which lets the structs serve
 * as hash keys. Column measures are fixed points and do not follow a PageGeometry's margins.
 */
#include "core/page_geometry.h"

#include "core/platform_fonts.h"

#include <QHashFunctions>
#include <QtGlobal>

#include <cmath>
#include <limits>

namespace tolvex {

const PageGeometry &PageGeometry::standard()
{
    // Built on the first call and shared by later ones, so callers get a reference that outlives
    // them.
    static const PageGeometry geometry;
    return geometry;
}

QFont PageGeometry::bodyFont() const
{
    return PlatformFontResolver::font(bodyFontName, bodyFontSize);
}

int PageGeometry::bodyHeight() const
{
    int height = 0;
    // Each subtraction is checked by itself, since signed overflow is undefined: 792 - 72 = 720,
    // then 720 - 72 = 648. Margins larger than the page give a negative height, not an abort.
    if (qSubOverflow(pageHeight, topMargin, &height) || qSubOverflow(height, bottomMargin, &height))
        qFatal("PageGeometry: body height overflows");
    return height;
}

int PageGeometry::lineHeight() const
{
    const double truncated = std::trunc(bodyFontSize);
    // The range is tested before the cast, because converting a double that does not fit an int is
    // undefined. Truncation comes first, so 12.9 gives 12.
    if (!std::isfinite(truncated) || truncated < double(std::numeric_limits<int>::min())
        || truncated > double(std::numeric_limits<int>::max()))
        qFatal("PageGeometry: body font size %f is not a line height", bodyFontSize);
    return int(truncated);
}

bool operator==(const PageGeometry &a, const PageGeometry &b)
{
    // Written out by hand, so a new field must be added here and in qHash below; equal geometries
    // have to hash alike.
    return a.pageWidth == b.pageWidth && a.pageHeight == b.pageHeight && a.leftMargin == b.leftMargin
        && a.topMargin == b.topMargin && a.rightMargin == b.rightMargin
        && a.bottomMargin == b.bottomMargin && a.bodyFontName == b.bodyFontName
        && a.bodyFontSize == b.bodyFontSize && a.revisionGutter == b.revisionGutter
        && a.pageColor == b.pageColor;
}

size_t qHash(const PageGeometry &g, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, g.pageWidth);
    seed = combine(seed, g.pageHeight);
    seed = combine(seed, g.leftMargin);
    seed = combine(seed, g.topMargin);
    seed = combine(seed, g.rightMargin);
    seed = combine(seed, g.bottomMargin);
    seed = combine(seed, g.bodyFontName);
    seed = combine(seed, g.bodyFontSize);
    // An unset gutter and a gutter of 0 feed the same value on the next line; this flag keeps
    // their hashes apart.
    seed = combine(seed, g.revisionGutter.has_value());
    seed = combine(seed, g.revisionGutter.value_or(0));
    seed = combine(seed, g.pageColor.has_value());
    seed = combine(seed, g.pageColor ? g.pageColor->rgba64().operator quint64() : quint64(0));
    return seed;
}

HeaderFooterStyle HeaderFooterStyle::standard()
{
    return {QStringLiteral("%d."), 2, 2, std::nullopt};
}

HeaderFooterStyle HeaderFooterStyle::unnumbered()
{
    return {};
}

std::optional<QString> HeaderFooterStyle::pageNumberText(int page) const
{
    // With the standard style page 1 stops here and page 2 goes on to print "2.".
    if (!pageNumberFormat || !firstNumberedPage || page < *firstNumberedPage)
        return std::nullopt;
    // The format is applied by hand, not through printf, so a stray "%s" prints as written
    // instead of reading memory that was never passed.
    const QString &format = *pageNumberFormat;
    QString text;
    bool numbered = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        // A "%" that ends the format has no partner and is copied as it stands.
        if (format[i] == u'%' && i + 1 < format.size()) {
            const QChar next = format[i + 1];
            if (next == u'%') {
                text += u'%';
                ++i;
                continue;
            }
            // Only the first placeholder takes the number: "%d of %d" on page 3 gives "3 of %d".
            if ((next == u'd' || next == u'i') && !numbered) {
                text += QString::number(page);
                numbered = true;
                ++i;
                continue;
            }
        }
        text += format[i];
    }
    return text;
}

size_t qHash(const HeaderFooterStyle &s, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, s.pageNumberFormat.value_or(QString()));
    seed = combine(seed, s.pageNumberFormat.has_value());
    seed = combine(seed, s.firstNumberedPage.value_or(0));
    seed = combine(seed, s.firstNumberedPage.has_value());
    seed = combine(seed, s.firstHeaderedPage.value_or(0));
    seed = combine(seed, s.firstHeaderedPage.has_value());
    seed = combine(seed, s.headerText.value_or(QString()));
    seed = combine(seed, s.headerText.has_value());
    return seed;
}

const TitlePageLayout &TitlePageLayout::standard()
{
    static const TitlePageLayout layout;
    return layout;
}

size_t qHash(const TitlePageLayout &l, size_t seed)
{
    QtPrivate::QHashCombine combine;
    // Equality is defaulted and picks up new members by itself, but this list does not: add a new
    // metric here too.
    for (double value : {l.pageWidth, l.pageHeight, l.topMargin, l.bottomMargin, l.leftMargin,
                         l.rightMargin, l.bodyFontSize, l.lineHeight, l.titleTop, l.creditTop,
                         l.bottomRowTop, l.creditLineSpacing, l.sourceTopPadding,
                         l.customFieldsTopPadding, l.notesTopPadding})
        seed = combine(seed, value);
    return combine(seed, l.bodyFontName);
}

int columnWidth(FountainElementType type)
{
    switch (type) {
    case FountainElementType::character:
    case FountainElementType::dialogue:
        return 250;
    case FountainElementType::parenthetical:
        return 137;
    case FountainElementType::lyrics:
        return 358;
    default:
        // Lyrics end at this same edge, 72 + 358 = 430, within the standard page's 432 points
        // between margins.
        return 430;
    }
}

int leftIndent(FountainElementType type)
{
    switch (type) {
    case FountainElementType::character:
        return 168;
    case FountainElementType::dialogue:
    case FountainElementType::lyrics:
        return 72;
    case FountainElementType::parenthetical:
        return 120;
    default:
        return 0;
    }
}

int blankLinesBefore(FountainElementType type)
{
    switch (type) {
    case FountainElementType::sceneHeading:
    case FountainElementType::action:
    case FountainElementType::character:
    case FountainElementType::transition:
    case FountainElementType::centered:
        return 1;
    default:
        // Dialogue, parentheticals and lyrics land here, so they follow the line above without a
        // gap.
        return 0;
    }
}

} // namespace tolvex

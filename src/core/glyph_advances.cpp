// Widths of the characters the body font lacks are measured once, in the face and through the
// fallback the page drawers use, and kept for the life of the process.
#include "core/glyph_advances.h"

#include "core/page_geometry.h"
#include "core/platform_fonts.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QRawFont>
#include <QString>

#include <unicode/uchar.h>

#include <array>
#include <atomic>
#include <bitset>
#include <cmath>
#include <optional>

namespace tolvex {

namespace {

/// The characters the one-cell table covers: Latin, its extensions and general punctuation, the
/// ranges an ordinary script is written in.
constexpr char16_t kLatinEnd = 0x0300;
constexpr char16_t kPunctuationStart = 0x2000;
constexpr char16_t kPunctuationEnd = 0x2070;
/// A glyph at most this much wider than its cells (in thousandths of a point) is taken as one
/// cell: the body font's own glyphs come back from the font system a hair off 7.2 points.
constexpr int kTolerance = 5;

QFont faceOf(bool bold, bool italic)
{
    return PlatformFontTraits::font(PageGeometry::standard().bodyFont(), bold, italic);
}

/// Fonts are there to measure only in a process with a graphical application; without one (a
/// command-line tool) every character takes its cells.
bool canMeasure()
{
    static const bool measurable = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    return measurable;
}

int faceIndex(bool bold, bool italic)
{
    return (bold ? 1 : 0) + (italic ? 2 : 0);
}

bool isCovered(char16_t c)
{
    return c < kLatinEnd || (c >= kPunctuationStart && c < kPunctuationEnd);
}

/// Which covered characters every face draws by itself at one cell.
const std::bitset<kPunctuationEnd> &oneCellTable()
{
    static const std::bitset<kPunctuationEnd> table = [] {
        std::bitset<kPunctuationEnd> cells;
        std::array<QRawFont, 4> faces;
        for (int index = 0; index < 4; ++index) {
            QFont face = faceOf(index & 1, index & 2);
            face.setPixelSize(1200);
            faces[size_t(index)] = QRawFont::fromFont(face);
        }
        for (char16_t c = 0; c < kPunctuationEnd; ++c) {
            if (!isCovered(c))
                continue;
            const QChar character(c);
            if (c != u' ' && (!character.isPrint() || character.isMark() || character.isSpace()))
                continue;
            bool everyFace = true;
            for (const QRawFont &face : faces) {
                if (!face.isValid() || !face.supportsCharacter(character)) {
                    everyFace = false;
                    break;
                }
                const QList<quint32> glyphs = face.glyphIndexesForString(QString(character));
                const QList<QPointF> advances = face.advancesForGlyphIndexes(glyphs);
                // 1200 pixels stand for 12 points, so a hundredth of an advance is points.
                if (advances.size() != 1
                    || std::abs(advances.front().x() / 100.0 * 1000.0 - GlyphAdvances::cellWidth) > kTolerance) {
                    everyFace = false;
                    break;
                }
            }
            cells.set(c, everyFace);
        }
        return cells;
    }();
    return table;
}

/// The advance of `character` as the face draws it, fallback included, in thousandths of a
/// point: the larger of its advance at the page's own size (12 pixels to 12 points, where the
/// font system rounds advances) and at a size where rounding no longer counts. Called with the
/// measuring lock held; the metrics of each face are made once, as looking the body font up by
/// name costs far more than measuring a glyph.
int measuredAdvance(const QString &character, bool bold, bool italic)
{
    struct Metrics
    {
        QFontMetricsF page;
        QFontMetricsF fine;
    };
    static std::array<std::optional<Metrics>, 4> faces;
    std::optional<Metrics> &metrics = faces[size_t(faceIndex(bold, italic))];
    if (!metrics) {
        QFont page = faceOf(bold, italic);
        page.setPixelSize(12);
        QFont fine = page;
        fine.setPixelSize(1200);
        metrics.emplace(Metrics{QFontMetricsF(page), QFontMetricsF(fine)});
    }
    const double points =
        std::max(metrics->page.horizontalAdvance(character), metrics->fine.horizontalAdvance(character) / 100.0);
    return int(std::ceil(points * 1000.0 - 1e-6));
}

/// The width of a character the body font may lack, worked out from its East Asian width and the
/// advance of the glyph drawn for it.
int measuredWidth(QStringView character, bool bold, bool italic)
{
    const char32_t codePoint = character.toUcs4().value(0);
    const int eastAsian = u_getIntPropertyValue(UChar32(codePoint), UCHAR_EAST_ASIAN_WIDTH);
    const int cells = (eastAsian == U_EA_WIDE || eastAsian == U_EA_FULLWIDTH) ? 2 : 1;
    const int ruled = cells * GlyphAdvances::cellWidth;
    if (!canMeasure())
        return ruled;

    static QMutex mutex;
    static std::array<QHash<QString, int>, 4> measured;
    const QString key = character.toString();
    QHash<QString, int> &cache = measured[size_t(faceIndex(bold, italic))];
    int advance = 0;
    {
        const QMutexLocker lock(&mutex);
        const auto found = cache.constFind(key);
        if (found != cache.cend()) {
            advance = *found;
        } else {
            advance = measuredAdvance(key, bold, italic);
            cache.insert(key, advance);
        }
    }
    return advance > ruled + kTolerance ? advance : ruled;
}

/// Widths already worked out for characters of one code unit, by face; 0 where not yet known
/// (every width is at least one cell). The whole script is measured on every keystroke, and text
/// in a script the body font lacks would otherwise look its characters up one by one by name.
std::atomic<int> &knownWidth(char16_t c, bool bold, bool italic)
{
    static std::array<std::atomic<int>, 4 * 0x10000> widths{};
    return widths[size_t(faceIndex(bold, italic)) * 0x10000 + c];
}

} // namespace

bool GlyphAdvances::isOneCell(char16_t c)
{
    // Printable ASCII is in every monospaced face, the body font's first of all.
    if (c >= 0x20 && c < 0x7f)
        return true;
    if (!canMeasure())
        return c < kLatinEnd && !QChar(c).isMark();
    return isCovered(c) && oneCellTable().test(c);
}

int GlyphAdvances::width(QStringView character, bool bold, bool italic)
{
    if (character.isEmpty())
        return 0;
    if (character.size() == 1) {
        const char16_t c = character.front().unicode();
        if (isOneCell(c))
            return cellWidth;
        std::atomic<int> &known = knownWidth(c, bold, italic);
        if (const int width = known.load(std::memory_order_relaxed))
            return width;
        const int width = measuredWidth(character, bold, italic);
        known.store(width, std::memory_order_relaxed);
        return width;
    }
    return measuredWidth(character, bold, italic);
}

} // namespace tolvex

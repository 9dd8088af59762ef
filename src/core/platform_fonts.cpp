#include "core/platform_fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tolvex {

namespace {

void setSize(QFont &font, double size)
{
    if (size > 0)
        font.setPointSizeF(size);
}

/// A font of `family` at `size`. Characters a fixed-pitch family lacks (Cyrillic, Greek, CJK in
/// Courier Prime) are drawn by a fixed-pitch face where the machine has one, so that a line of
/// them keeps the body font's measure as nearly as the fonts allow.
QFont familyFont(const QString &family, double size)
{
    QFont font(family);
    setSize(font, size);
    if (QFontDatabase::isFixedPitch(family) || PlatformFontResolver::drawsAtOneAdvance(font))
        font.setStyleHint(QFont::TypeWriter);
    return font;
}

/// A family name as the database knows it, or a "family style" name such as
/// "Courier Prime Bold Italic" split into its family and one of that family's styles.
std::optional<QFont> installedFont(const QString &name, double size)
{
    if (name.isEmpty())
        return std::nullopt;
    if (QFontDatabase::hasFamily(name))
        return familyFont(name, size);
    for (qsizetype space = name.lastIndexOf(u' '); space > 0; space = name.lastIndexOf(u' ', space - 1)) {
        const QString family = name.left(space);
        if (!QFontDatabase::hasFamily(family))
            continue;
        // The face is chosen by its traits, not by its style name: fonts whose files mislabel
        // their styles still resolve to the face the name asks for.
        const QString style = name.mid(space + 1).toLower();
        const bool bold = style.contains(u"bold");
        const bool italic = style.contains(u"italic") || style.contains(u"oblique");
        if (!bold && !italic && style != u"regular")
            continue;
        return PlatformFontTraits::font(familyFont(family, size), bold, italic);
    }
    return std::nullopt;
}

thread_local QPainter *t_currentPainter = nullptr;

} // namespace

bool PlatformFontResolver::drawsAtOneAdvance(const QFont &font)
{
    const QFontMetricsF metrics(font);
    const qreal advance = metrics.horizontalAdvance(u'M');
    if (advance <= 0)
        return false;
    static const QString sample = QStringLiteral("iMWl .0,:_(");
    return std::all_of(sample.begin(), sample.end(),
                       [&](QChar c) { return std::abs(metrics.horizontalAdvance(c) - advance) < 0.01; });
}

std::optional<QString> PlatformFontResolver::fixedPitchFamily(const QStringList &preferred, const QStringList &installed,
                                                              const std::function<bool(const QString &)> &isFixedPitch)
{
    for (const QString &family : preferred) {
        if (installed.contains(family) && isFixedPitch(family))
            return family;
    }
    QStringList others = installed;
    std::sort(others.begin(), others.end());   // the same choice on every run of one machine
    for (const QString &family : std::as_const(others)) {
        if (isFixedPitch(family))
            return family;
    }
    return std::nullopt;
}

namespace {

/// The family every missing one falls back to, chosen once per process.
const std::optional<QString> &fallbackFamily()
{
    static const std::optional<QString> family = [] {
        const QStringList preferred{
            QFontDatabase::systemFont(QFontDatabase::FixedFont).family(),
            QStringLiteral("Courier Prime"), QStringLiteral("Courier New"), QStringLiteral("Courier"),
            QStringLiteral("Liberation Mono"), QStringLiteral("Nimbus Mono PS"), QStringLiteral("DejaVu Sans Mono"),
            QStringLiteral("FreeMono"),
        };
        return PlatformFontResolver::fixedPitchFamily(preferred, QFontDatabase::families(), [](const QString &name) {
            if (!QFontDatabase::isFixedPitch(name))
                return false;
            QFont font(name);
            font.setPointSizeF(12);
            // The family must be what is drawn, not a stand-in the font system chose for it.
            return QFontInfo(font).family() == name && PlatformFontResolver::drawsAtOneAdvance(font);
        });
    }();
    return family;
}

} // namespace

QFont PlatformFontResolver::font(const QString &name, double size)
{
    if (auto named = installedFont(name, size))
        return *named;
    QFont fixed(fallbackFamily().value_or(QStringLiteral("monospace")));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    fixed.setWeight(QFont::Normal);
    setSize(fixed, size);
    return fixed;
}

QFont PlatformFontTraits::font(const QFont &font, bool bold, bool italic)
{
    if (!bold && !italic)
        return font;
    QFont converted = font;
    if (!converted.styleName().isEmpty()) {
        // A named style pins one face; keep its traits but let the new ones choose the face.
        const QFontInfo resolved(font);
        converted.setStyleName(QString());
        converted.setWeight(QFont::Weight(resolved.weight()));
        converted.setStyle(resolved.style());
    }
    if (bold)
        converted.setWeight(QFont::Bold);
    if (italic)
        converted.setStyle(QFont::StyleItalic);
    return converted;
}

bool PlatformFontTraits::isBold(const QFont &font)
{
    return QFontInfo(font).weight() >= QFont::Bold;
}

bool PlatformFontTraits::isItalic(const QFont &font)
{
    return QFontInfo(font).style() != QFont::StyleNormal;
}

QPainter *PlatformGraphics::currentPainter()
{
    return t_currentPainter;
}

void PlatformGraphics::withContext(QPainter &painter, bool flipped, const std::function<void()> &draw)
{
    struct Restore
    {
        QPainter &painter;
        QPainter *previous;
        ~Restore()
        {
            painter.restore();
            t_currentPainter = previous;
        }
    } restore{painter, t_currentPainter};

    painter.save();
    if (!flipped) {
        const QRect window = painter.window();
        painter.translate(0, window.y() + window.height());
        painter.scale(1, -1);
    }
    t_currentPainter = &painter;
    if (draw)
        draw();
}

} // namespace tolvex

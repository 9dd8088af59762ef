#include "core/platform_fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>

namespace tolvex {

namespace {

void setSize(QFont &font, double size)
{
    if (size > 0)
        font.setPointSizeF(size);
}

/// A family name as the database knows it, or a "family style" name such as
/// "Courier Prime Bold Italic" split into its family and one of that family's styles.
std::optional<QFont> installedFont(const QString &name, double size)
{
    if (name.isEmpty())
        return std::nullopt;
    if (QFontDatabase::hasFamily(name)) {
        QFont font(name);
        setSize(font, size);
        return font;
    }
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
        QFont font(family);
        setSize(font, size);
        return PlatformFontTraits::font(font, bold, italic);
    }
    return std::nullopt;
}

thread_local QPainter *t_currentPainter = nullptr;

} // namespace

QFont PlatformFontResolver::font(const QString &name, double size)
{
    if (auto named = installedFont(name, size))
        return *named;
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (QFontInfo(fixed).fixedPitch()) {
        setSize(fixed, size);
        return fixed;
    }
    QFont monospaced(QStringLiteral("monospace"));
    monospaced.setStyleHint(QFont::TypeWriter);
    monospaced.setFixedPitch(true);
    monospaced.setWeight(QFont::Normal);
    setSize(monospaced, size);
    return monospaced;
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

/*
 * Turns a symbol into an icon, a pixmap or a label's picture, all through one route: drawSymbol
 * asks shapeOf for the symbol's shape, paints it as a stencil and floods it with a single colour.
 * Shapes come from the table of names, by way of the desktop's icon theme or a bundled SVG, and
 * stay in one shared cache until the theme changes. Icons made here hold no pixels; their engine
 * draws at each request, so palette and theme are read afresh. A pixmap is fixed once drawn, which
 * is why showSymbol ties a label without its own colour to the theme's change signal. Drawing
 * reads the application's palette and icon theme, so it needs a running QApplication.
 */
#include "app/kit/symbol_icon.h"

#include "app/kit/app_theme.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

#include <cmath>
#include <memory>

namespace tolvex {

namespace {

struct SymbolEntry
{
    Symbol symbol;
    const char *name;
    const char *themeName;   ///< empty when the icon naming convention has nothing of that meaning
};

// Only one-colour theme icons are asked for: they are painted as a shape in the mark's colour,
// which would flatten a full-colour icon into a silhouette.
constexpr SymbolEntry symbolTable[] = {
    {Symbol::info, "info", "dialog-information-symbolic"},
    {Symbol::warning, "warning", "dialog-warning-symbolic"},
    {Symbol::error, "error", "dialog-error-symbolic"},
    {Symbol::ok, "ok", "emblem-ok-symbolic"},
    {Symbol::sparkle, "sparkle", ""},
    {Symbol::lock, "lock", "changes-prevent-symbolic"},
    {Symbol::clock, "clock", "document-open-recent-symbolic"},
    {Symbol::link, "link", "insert-link-symbolic"},
    {Symbol::document, "document", "text-x-generic-symbolic"},
    {Symbol::documentText, "document-text", "x-office-document-symbolic"},
    {Symbol::musicNote, "music-note", "audio-x-generic-symbolic"},
    {Symbol::film, "film", "video-x-generic-symbolic"},
    {Symbol::plus, "plus", "list-add-symbolic"},
    {Symbol::sidebarRight, "sidebar-right", "sidebar-show-right-symbolic"},
    {Symbol::chevronLeft, "chevron-left", "go-previous-symbolic"},
    {Symbol::eye, "eye", "view-reveal-symbolic"},
    {Symbol::photos, "photos", "image-x-generic-symbolic"},
    {Symbol::trayArrowDown, "tray-arrow-down", ""},
    {Symbol::openOutside, "open-outside", ""},
    {Symbol::comments, "comments", ""},
    {Symbol::play, "play", "media-playback-start-symbolic"},
    {Symbol::pause, "pause", "media-playback-pause-symbolic"},
    {Symbol::stop, "stop", "media-playback-stop-symbolic"},
    {Symbol::sliders, "sliders", ""},
    {Symbol::checklist, "checklist", ""},
    {Symbol::xmarkCircle, "xmark-circle", "window-close-symbolic"},
    {Symbol::star, "star", "non-starred-symbolic"},
    {Symbol::starFill, "star-fill", "starred-symbolic"},
    {Symbol::arrowsSwap, "arrows-swap", ""},
    {Symbol::pencil, "pencil", "document-edit-symbolic"},
    {Symbol::minus, "minus", "list-remove-symbolic"},
    {Symbol::chartDocument, "chart-doc", ""},
    {Symbol::textFormat, "text-format", ""},
    {Symbol::person, "person", ""},
    {Symbol::people, "people", ""},
    {Symbol::clipboard, "clipboard", ""},
    {Symbol::strips, "strips", ""},
    {Symbol::briefcase, "briefcase", ""},
    {Symbol::calendar, "calendar", "x-office-calendar-symbolic"},
    {Symbol::documentSearch, "doc-search", ""},
    {Symbol::speechBubbles, "speech-bubbles", ""},
    {Symbol::table, "table", ""},
    {Symbol::speaker, "speaker", "audio-volume-high-symbolic"},
    {Symbol::tools, "tools", ""},
    {Symbol::chevronRight, "chevron-right", "go-next-symbolic"},
    {Symbol::chevronDown, "chevron-down", "go-down-symbolic"},
    {Symbol::circle, "circle", ""},
    {Symbol::circleDot, "circle-dot", ""},
    {Symbol::circleFill, "circle-fill", ""},
    {Symbol::ellipsis, "ellipsis", "view-more-symbolic"},
    {Symbol::xmark, "xmark", ""},
    {Symbol::trash, "trash", "user-trash-symbolic"},
    {Symbol::folderPlus, "folder-plus", "folder-new-symbolic"},
    {Symbol::arrowRight, "arrow-right", ""},
    {Symbol::chevronUp, "chevron-up", "go-up-symbolic"},
};

// Walks the rows at compile time, comparing each symbol's number with its position: were the rows
// for warning (1) and error (2) swapped, the build would stop at position 1. The closing test
// catches rows left off the end. It names the last enumerator, so a symbol added after chevronUp
// must take its place here.
constexpr bool tableFollowsTheEnum()
{
    int index = 0;
    for (const SymbolEntry &entry : symbolTable) {
        if (int(entry.symbol) != index++)
            return false;
    }
    return index == int(Symbol::chevronUp) + 1;
}
static_assert(tableFollowsTheEnum(), "one row per symbol, in the enum's order");

// Uses the enumerator as the row number with no search, which is right only while the table keeps
// the enum's order, as the assertion above demands. `symbol` must be a declared enumerator.
const SymbolEntry &entryOf(Symbol symbol)
{
    return symbolTable[int(symbol)];
}

/// Where a symbol's shape comes from: the icon theme's icon, or the bundled drawing.
class SymbolShape
{
public:
    explicit SymbolShape(Symbol symbol)
    {
        const QString wanted = symbolThemeName(symbol);
        if (!wanted.isEmpty()) {
            const QIcon themed = QIcon::fromTheme(wanted);
            // The theme loader falls back to shorter names ("dialog-warning" for
            // "dialog-warning-symbolic"), which are full-colour icons: only the exact name counts.
            if (!themed.isNull() && themed.name() == wanted)
                m_themed = themed;
        }
        // One source is kept, never both: the renderer is made only when the theme gave no icon of
        // the exact name.
        if (m_themed.isNull())
            m_drawing = std::make_unique<QSvgRenderer>(QStringLiteral(":/icons/%1.svg").arg(symbolName(symbol)));
    }

    // A renderer exists even when its drawing could not be loaded, so having the pointer is not
    // enough and the renderer is asked as well.
    [[nodiscard]] bool isValid() const { return !m_themed.isNull() || (m_drawing && m_drawing->isValid()); }

    void paint(QPainter &painter, const QRect &rect) const
    {
        if (!m_themed.isNull())
            m_themed.paint(&painter, rect);
        else if (m_drawing)
            m_drawing->render(&painter, QRectF(rect));
    }

private:
    QIcon m_themed;
    std::unique_ptr<QSvgRenderer> m_drawing;
};

// The shapes looked up so far, keyed by the symbol's number, with the theme they were looked up
// in. A shape owns its renderer through a unique_ptr and cannot be copied, so the hash holds
// shared pointers. No lock guards it: drawing belongs on the GUI thread.
struct ShapeCache
{
    QString theme;
    QHash<int, std::shared_ptr<SymbolShape>> shapes;
};

ShapeCache &shapeCache()
{
    static ShapeCache cache;
    return cache;
}

/// The shape of `symbol` for the icon theme in use; looked up again after the theme changes.
const SymbolShape &shapeOf(Symbol symbol)
{
    // A static initialiser runs on the first call alone, so one clean-up is registered however
    // many shapes are asked for.
    static const bool registered = [] {
        // The shapes hold icons and renderers, which go before the application does.
        qAddPostRoutine([] { shapeCache().shapes.clear(); });
        return true;
    }();
    Q_UNUSED(registered);
    QString &themeInUse = shapeCache().theme;
    QHash<int, std::shared_ptr<SymbolShape>> &shapes = shapeCache().shapes;
    // The search paths are part of the key, because the same theme name can lead to other icons
    // once they change: "plain|/a" and "plain|/a:/b" count as two themes.
    const QString theme = QIcon::themeName() + u'|' + QIcon::themeSearchPaths().join(u':');
    if (theme != themeInUse) {
        shapes.clear();
        themeInUse = theme;
    }
    // Indexing adds a null entry for a symbol not seen before, which the next lines fill. `shape`
    // refers into the hash, so building a shape must not add to or clear the hash meanwhile.
    std::shared_ptr<SymbolShape> &shape = shapes[int(symbol)];
    if (!shape)
        shape = std::make_shared<SymbolShape>(symbol);
    // The caller gets the shape itself, not the hash's slot, so later insertions leave the
    // reference good; a theme change ends it. Use it at once and don't store it.
    return *shape;
}

/// `symbol` filled with `colour`, `pixels` device pixels square.
QImage drawSymbol(Symbol symbol, QSize pixels, const QColor &colour)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. They must start transparent, since the colouring step
    // below keeps whatever alpha it finds.
    image.fill(Qt::transparent);
    // A width or height of zero gives a null image, on which a painter cannot open.
    if (pixels.isEmpty())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The largest centred square: in 40 by 24 pixels the side is 24, drawn from x = (40 - 24) / 2
    // = 8 and y = 0.
    const int side = std::min(pixels.width(), pixels.height());
    shapeOf(symbol).paint(painter, QRect((pixels.width() - side) / 2, (pixels.height() - side) / 2, side, side));
    // The shape is a stencil: whatever colour it was drawn in, it shows in the mark's colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // SourceIn multiplies the colour by the alpha already there: solid pixels take it whole, a
    // half-covered edge takes half its alpha, and the empty surroundings stay clear.
    painter.fillRect(image.rect(), colour);
    return image;
}

// The application palette's colour for an icon mode, not that of the widget showing it. A selected
// icon ignores `role`, because it sits on the highlight and must contrast with that.
QColor textColour(QIcon::Mode mode, QPalette::ColorRole role = QPalette::WindowText)
{
    const QPalette palette = QApplication::palette();
    switch (mode) {
    case QIcon::Disabled: return palette.color(QPalette::Disabled, role);
    case QIcon::Selected: return palette.color(QPalette::Active, QPalette::HighlightedText);
    case QIcon::Normal:
    case QIcon::Active: break;
    }
    return palette.color(QPalette::Active, role);
}

/// Paints a symbol in its colour at whatever size it is asked for; without a colour of its own it
/// reads the palette each time, so an icon set once follows every later theme.
class SymbolIconEngine : public QIconEngine
{
public:
    SymbolIconEngine(Symbol symbol, const QColor &colour, QPalette::ColorRole role)
        : m_symbol(symbol)
        , m_colour(colour)
        , m_role(role)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // Drawn in device pixels and then placed in the logical rectangle: 16 by 16 at a ratio of
        // 2 makes a 32 by 32 image, so it stays sharp. The target rectangle below also absorbs
        // rounding at fractional ratios.
        QImage image = drawSymbol(m_symbol, rect.size() * ratio, colourFor(mode, state));
        image.setDevicePixelRatio(ratio);
        painter->drawImage(QRectF(rect), image);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return QPixmap::fromImage(drawSymbol(m_symbol, size, colourFor(mode, state)));
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // A size of 16 at a scale of 2 gives 32 pixels, and the ratio set next makes them measure
        // 16 again in layouts.
        QPixmap pixmap = QPixmap::fromImage(drawSymbol(m_symbol, size * scale, colourFor(mode, state)));
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }
    QString key() const override { return QStringLiteral("tolvex-symbol"); }
    // Carries over the engine's whole state; a field added to the class has to be passed on here
    // too.
    QIconEngine *clone() const override { return new SymbolIconEngine(m_symbol, m_colour, m_role); }
    QString iconName() override { return symbolName(m_symbol); }
    // May load the shape into the cache in order to answer.
    bool isNull() override { return !shapeOf(m_symbol).isValid(); }

private:
    // An invalid colour means "use the palette role". A colour of its own holds in every mode but
    // disabled, where its alpha drops to 0.4 of what it was: 1.0 becomes 0.4, and 0.5 becomes 0.2.
    QColor colourFor(QIcon::Mode mode, QIcon::State) const
    {
        if (!m_colour.isValid())
            return textColour(mode, m_role);
        if (mode != QIcon::Disabled)
            return m_colour;
        QColor faded = m_colour;
        faded.setAlphaF(faded.alphaF() * 0.4);
        return faded;
    }

    Symbol m_symbol;
    QColor m_colour;
    QPalette::ColorRole m_role;
};

} // namespace

const QList<Symbol> &allSymbols()
{
    // Filled once from the table, whose checked order gives the declaration order.
    static const QList<Symbol> symbols = [] {
        QList<Symbol> list;
        for (const SymbolEntry &entry : symbolTable)
            list << entry.symbol;
        return list;
    }();
    return symbols;
}

QString symbolName(Symbol symbol)
{
    return QLatin1String(entryOf(symbol).name);
}

QString symbolThemeName(Symbol symbol)
{
    return QLatin1String(entryOf(symbol).themeName);
}

QIcon symbolIcon(Symbol symbol, const QColor &colour)
{
    return QIcon(new SymbolIconEngine(symbol, colour, QPalette::WindowText));
}

QIcon symbolIcon(Symbol symbol, QPalette::ColorRole role)
{
    // The invalid colour is what makes the engine read `role` at each painting.
    return QIcon(new SymbolIconEngine(symbol, QColor(), role));
}

QPixmap symbolPixmap(Symbol symbol, int size, const QColor &colour, qreal devicePixelRatio)
{
    // Rounded up so the pixmap is never short of pixels: 15 at 1.25 is 18.75, so 19. At least 1,
    // so a size of zero still yields a real pixmap.
    const int device = std::max(1, int(std::ceil(size * devicePixelRatio)));
    QPixmap pixmap = QPixmap::fromImage(
        drawSymbol(symbol, QSize(device, device), colour.isValid() ? colour : textColour(QIcon::Normal)));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon standardSymbolIcon(QStyle::StandardPixmap pixmap, const QStyle *style)
{
    // These icons carry no colour, so they read the palette when painted. Other standard icons go
    // to the given style, or to the application's when `style` is null.
    switch (pixmap) {
    case QStyle::SP_FileIcon: return symbolIcon(Symbol::document);
    case QStyle::SP_TrashIcon: return symbolIcon(Symbol::trash);
    case QStyle::SP_ArrowForward: return symbolIcon(Symbol::arrowRight);
    case QStyle::SP_ArrowBack: return symbolIcon(Symbol::chevronLeft);
    case QStyle::SP_FileDialogListView: return symbolIcon(Symbol::table);
    case QStyle::SP_FileDialogDetailedView: return symbolIcon(Symbol::sliders);
    case QStyle::SP_FileDialogNewFolder: return symbolIcon(Symbol::folderPlus);
    case QStyle::SP_MediaPlay: return symbolIcon(Symbol::play);
    case QStyle::SP_MediaPause: return symbolIcon(Symbol::pause);
    case QStyle::SP_MediaStop: return symbolIcon(Symbol::stop);
    default: break;
    }
    return (style ? style : QApplication::style())->standardIcon(pixmap);
}

void showSymbol(QLabel *label, Symbol symbol, const QColor &colour, const QString &spoken)
{
    // Measured once and kept for later redraws: a theme change repaints the symbol at this size
    // even if the label's font has changed since.
    const int size = label->fontMetrics().height();
    // Captures by value because it outlives this call as the signal's handler. Colour and pixel
    // ratio are read from the label at each run.
    auto draw = [label, symbol, colour, size] {
        label->setPixmap(symbolPixmap(symbol, size, colour.isValid() ? colour : label->palette().color(label->foregroundRole()),
                                      label->devicePixelRatioF()));
    };
    draw();
    label->setProperty("symbol", symbolName(symbol));
    label->setAccessibleName(spoken);
    // One follower per label: a label shown another symbol later must not have the old one
    // drawn back over it at the next theme change.
    const QString followerName = QStringLiteral("symbolThemeFollower");
    // Deleting the follower also ends its connection; on a first call there is none, and deleting
    // null does nothing. This comes before the colour test so that a label now given a fixed
    // colour stops following the theme.
    delete label->findChild<QObject *>(followerName, Qt::FindDirectChildrenOnly);
    if (!colour.isValid()) {
        auto *follower = new QObject(label);
        follower->setObjectName(followerName);
        // The follower is the connection's context and the label's child, so when the label goes
        // the connection goes too, and `draw` is not run on a dead label.
        QObject::connect(&ThemeManager::instance(), &ThemeManager::themeChanged, follower, draw);
    }
}

} // namespace tolvex

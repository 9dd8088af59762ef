/*
 * Turns the stored theme preference into palettes and colours and keeps the running application in
 * step with it. ThemeManager reads the preference, resolves it to an AppTheme and has
 * themedPalette build the palette, which it gives to the application and to each followed window.
 * Colours set through setThemedColor are derived afresh by a keeper object on the widget when the
 * manager emits themeChanged. That signal must come after the palettes are in place, because the
 * keepers read inherited colours. The system palette is captured before the first theme is
 * applied, so the system look can be restored later.
 */
#include "app/kit/app_theme.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSettings>
#include <QWidget>

namespace tolvex {

// These strings are what setTheme stores, so changing one makes preferences already saved under it
// resolve to the system theme. The return after the switch covers a value outside the enumerators.
QString rawValue(AppTheme theme)
{
    switch (theme) {
    case AppTheme::system:
        return QStringLiteral("system");
    case AppTheme::warm:
        return QStringLiteral("warm");
    case AppTheme::warmDark:
        return QStringLiteral("warmDark");
    }
    return QStringLiteral("system");
}

QString pickerLabel(AppTheme theme)
{
    switch (theme) {
    case AppTheme::system:
        return QStringLiteral("System");
    case AppTheme::warm:
        return QStringLiteral("Warm (Light)");
    case AppTheme::warmDark:
        return QStringLiteral("Warm (Dark)");
    }
    return QStringLiteral("System");
}

// Built once and shared by reference. appThemeFromRaw searches this list, so a theme left out of
// it could be stored but would read back as the system theme.
const QList<AppTheme> &allAppThemes()
{
    static const QList<AppTheme> themes{AppTheme::system, AppTheme::warm, AppTheme::warmDark};
    return themes;
}

// Inverts rawValue by comparing against each theme's own string, so there is no second table to
// keep in step. "warmDark" is found, "WarmDark" is not.
std::optional<AppTheme> appThemeFromRaw(const QString &raw)
{
    for (AppTheme theme : allAppThemes()) {
        if (rawValue(theme) == raw)
            return theme;
    }
    return std::nullopt;
}

AppTheme resolvedAppTheme(const QString &raw)
{
    return appThemeFromRaw(raw).value_or(AppTheme::system);
}

namespace ThemeColors {
QColor warmGold() { return QColor(169, 120, 31); }
QColor warmSelectionGold() { return QColor(146, 102, 24); }
QColor warmDarkGold() { return QColor(201, 169, 97); }
QColor warmCream() { return QColor(251, 242, 221); }
QColor accentPurple() { return QColor(138, 92, 192); }
QColor warmInk() { return QColor(26, 22, 20); }
QColor warmWindowBackground() { return QColor(239, 235, 226); }
QColor warmDarkWindowBackground() { return QColor(31, 27, 23); }
QColor warmCardFill() { return QColor(250, 248, 243); }
QColor warmDarkCardFill() { return QColor(42, 37, 31); }
QColor statusGreen() { return QColor(52, 199, 89); }
QColor statusOrange() { return QColor(255, 149, 0); }
QColor statusRed() { return QColor(255, 59, 48); }
} // namespace ThemeColors

// The warm themes always carry an accent, and themedPalette relies on that when it dereferences
// it. Only the system theme leaves it empty.
ThemeSurfaces ThemeSurfaces::of(AppTheme theme, const QPalette &systemPalette)
{
    switch (theme) {
    case AppTheme::warm:
        return {ThemeColors::warmWindowBackground(), ThemeColors::warmCardFill(), ThemeColors::warmGold(),
                ColorScheme::light};
    case AppTheme::warmDark:
        return {ThemeColors::warmDarkWindowBackground(), ThemeColors::warmDarkCardFill(),
                ThemeColors::warmDarkGold(), ColorScheme::dark};
    case AppTheme::system:
        break;
    }
    return {systemPalette.color(QPalette::Window), systemPalette.color(QPalette::Base), std::nullopt,
            ColorScheme::followSystem};
}

CardStyle cardStyle(CardRole role, AppTheme theme, const QPalette &palette)
{
    CardStyle style;
    style.cornerRadius = role == CardRole::panel ? 8 : 6;
    switch (theme) {
    case AppTheme::system: {
        // A quaternary shade: the text colour at a tenth, then at the role's strength.
        QColor fill = palette.color(QPalette::WindowText);
        // A panel comes out at 0.1 × 0.5, or 5 % opacity, and a row at 0.1 × 0.35, or 3.5 %.
        fill.setAlphaF(0.1f * (role == CardRole::panel ? 0.5f : 0.35f));
        style.fill = fill;
        break;
    }
    case AppTheme::warm: {
        style.fill = ThemeColors::warmCardFill();
        QColor border = ThemeColors::warmInk();
        border.setAlphaF(0.08f);
        style.border = border;
        break;
    }
    case AppTheme::warmDark: {
        style.fill = ThemeColors::warmDarkCardFill();
        QColor border = Qt::white;
        border.setAlphaF(0.06f);
        style.border = border;
        break;
    }
    }
    return style;
}

// The save and restore pair keeps the antialiasing hint from reaching whatever the caller paints
// next.
void paintCardSurface(QPainter &painter, const QRectF &rect, const CardStyle &style)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, style.cornerRadius, style.cornerRadius);
    painter.fillPath(shape, style.fill);
    if (style.border) {
        // Stroked half a point inside, so the 1-point line lies within the card's edge.
        QPainterPath inner;
        const QRectF inset = rect.adjusted(0.5, 0.5, -0.5, -0.5);
        // The radius shrinks with the rectangle so the corners stay concentric: a 100 by 40 card
        // of radius 8 is stroked along a 99 by 39 path of radius 7.5.
        inner.addRoundedRect(inset, style.cornerRadius - 0.5, style.cornerRadius - 0.5);
        painter.strokePath(inner, QPen(*style.border, 1));
    }
    painter.restore();
}

QPalette themedPalette(AppTheme theme, const QPalette &systemPalette)
{
    // Returning here leaves the system palette untouched and guarantees that the accent is set for
    // the dereferences below.
    if (theme == AppTheme::system)
        return systemPalette;
    const ThemeSurfaces surfaces = ThemeSurfaces::of(theme, systemPalette);
    const bool dark = surfaces.colorScheme == ColorScheme::dark;
    const QColor text = dark ? QColor(236, 230, 218) : ThemeColors::warmInk();
    const QColor disabledText = dark ? QColor(120, 112, 100) : QColor(150, 142, 130);

    // setColor without a group writes the role for all groups, so the entries for the Disabled
    // group must come after the general ones or they would be overwritten.
    QPalette palette;
    palette.setColor(QPalette::Window, surfaces.windowBackground);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, surfaces.cardFill);
    palette.setColor(QPalette::AlternateBase, surfaces.windowBackground);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, surfaces.cardFill);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::ToolTipBase, surfaces.cardFill);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    // White on the light theme's own gold reads at only 3.9:1; a deeper gold of the same hue
    // carries a selected row's text at 5:1.
    palette.setColor(QPalette::Highlight, dark ? *surfaces.accent : ThemeColors::warmSelectionGold());
    palette.setColor(QPalette::HighlightedText, dark ? ThemeColors::warmDarkWindowBackground() : Qt::white);
    palette.setColor(QPalette::Link, *surfaces.accent);
    palette.setColor(QPalette::BrightText, ThemeColors::statusRed());
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    // Bevels and frames shade from the window colour, not from the platform's light grey; the
    // style etches disabled menu text with the light shade, which must not show as a second,
    // white copy of the text on a dark surface.
    const QColor base = surfaces.windowBackground;
    palette.setColor(QPalette::Light, dark ? base.lighter(160) : Qt::white);
    palette.setColor(QPalette::Midlight, dark ? base.lighter(130) : base.lighter(105));
    // On a dark window this shade goes lighter, not darker: a line darker than a background that
    // is nearly black would hardly show.
    palette.setColor(QPalette::Mid, dark ? base.lighter(180) : base.darker(130));
    palette.setColor(QPalette::Dark, dark ? base.darker(150) : base.darker(160));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Disabled, QPalette::Light, Qt::transparent);
    return palette;
}

namespace {

/// Lives on a widget and derives its themed colours again after every theme change.
class ThemedColorKeeper : public QObject
{
public:
    // Being a child of the widget, the keeper is deleted with it, which also ends the connection
    // to the manager.
    explicit ThemedColorKeeper(QWidget *widget) : QObject(widget), m_widget(widget)
    {
        setObjectName(QStringLiteral("tolvexThemedColors"));
        connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, &ThemedColorKeeper::apply);
    }

    // A second rule for the same role replaces the first, while rules for other roles stay.
    void set(QPalette::ColorRole role, std::function<QColor(const QPalette &)> derive)
    {
        m_derive.insert(role, std::move(derive));
        apply();
    }

    void apply()
    {
        // Derives from what the widget inherits, not from its own palette, which already holds the
        // last result. Otherwise a 0.5 dimming would give 0.5 at first and 0.25 after the next
        // theme change. A window takes the application's palette even if it has a parent.
        const QWidget *parent = m_widget->isWindow() ? nullptr : m_widget->parentWidget();
        const QPalette inherited = parent ? parent->palette() : QApplication::palette(m_widget);
        // Starting from the widget's own palette keeps colours set for other roles.
        QPalette own = m_widget->palette();
        for (auto it = m_derive.cbegin(); it != m_derive.cend(); ++it)
            own.setColor(it.key(), it.value()(inherited));
        m_widget->setPalette(own);
    }

private:
    QWidget *m_widget;
    QHash<QPalette::ColorRole, std::function<QColor(const QPalette &)>> m_derive;
};

} // namespace

void setThemedColor(QWidget *widget, QPalette::ColorRole role, std::function<QColor(const QPalette &)> derive)
{
    // The keeper has no Q_OBJECT macro, so it is found by its object name and narrowed with
    // dynamic_cast. The search covers direct children only, since a keeper further down belongs to
    // another widget.
    auto *keeper = dynamic_cast<ThemedColorKeeper *>(
        widget->findChild<QObject *>(QStringLiteral("tolvexThemedColors"), Qt::FindDirectChildrenOnly));
    if (!keeper)
        keeper = new ThemedColorKeeper(widget);
    keeper->set(role, std::move(derive));
}

void setDimmedColor(QWidget *widget, qreal opacity, QPalette::ColorRole role, QPalette::ColorRole source)
{
    setThemedColor(widget, role, [opacity, source](const QPalette &inherited) {
        QColor colour = inherited.color(source);
        // Multiplies instead of replacing, so a source that is already translucent stays so: alpha
        // 0.8 at opacity 0.5 gives 0.4.
        colour.setAlphaF(colour.alphaF() * float(opacity));
        return colour;
    });
}

// Needs an existing QApplication, whose palette the constructor reads. The object is never
// deleted, so no destructor runs during static teardown.
ThemeManager &ThemeManager::instance()
{
    static ThemeManager *manager = new ThemeManager;   // lives as long as the application
    return *manager;
}

// The system palette has to be read before applyApplicationWide replaces it. The constructor must
// not call apply(), which goes through instance() and would re-enter the static's initialization.
ThemeManager::ThemeManager()
    : m_systemPalette(QApplication::palette()), m_applied(currentTheme())
{
    applyApplicationWide();
}

void ThemeManager::applyApplicationWide()
{
    // Dialogs, sheets, menus and tooltips are windows of their own and do not inherit a parent
    // window's palette, so the theme is the application's palette as well as each window's.
    QApplication::setPalette(themedPalette(m_applied, m_systemPalette));
}

QString ThemeManager::storedRawValue() const
{
    return QSettings().value(QLatin1String(settingsKey), QStringLiteral("system")).toString();
}

AppTheme ThemeManager::currentTheme() const
{
    return resolvedAppTheme(storedRawValue());
}

// Stores first, because reload() learns the new theme from the settings. Choosing the theme
// already applied writes the value but repaints nothing.
void ThemeManager::setTheme(AppTheme theme)
{
    QSettings().setValue(QLatin1String(settingsKey), rawValue(theme));
    reload();
}

// Compares resolved themes, not raw strings, so going from "system" to an unknown value changes
// nothing. The applied theme is updated first because both palette steps read it, and the signal
// goes last so that listeners find the new palettes.
void ThemeManager::reload()
{
    const AppTheme theme = currentTheme();
    if (theme == m_applied)
        return;
    m_applied = theme;
    applyApplicationWide();
    applyToFollowed();
    emit themeChanged(theme);
}

// Ignores null and a window already followed, so each window has one entry and one connection.
void ThemeManager::follow(QWidget *window)
{
    if (!window || m_followed.contains(window))
        return;
    m_followed.append(window);
    // The list holds plain pointers, so a window must leave it when destroyed. The captured
    // pointer is only compared, never dereferenced.
    connect(window, &QObject::destroyed, this, [this, window] { m_followed.removeAll(window); });
    apply(window, m_applied);
}

// Being static, it fetches the system palette from the one manager, which creates that manager if
// this is the first use.
void ThemeManager::apply(QWidget *window, AppTheme theme)
{
    window->setPalette(themedPalette(theme, instance().systemPalette()));
    window->setAutoFillBackground(true);
    window->setProperty("tolvexTheme", rawValue(theme));
}

void ThemeManager::applyToFollowed()
{
    // as_const keeps the loop from detaching the implicitly shared list.
    for (QWidget *window : std::as_const(m_followed))
        apply(window, m_applied);
}

} // namespace tolvex

// The three appearance themes, the shared palette of named colours and the surface rules that
// say which colour each theme gives a window, a card and the accent.
#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tolvex {

enum class AppTheme { system, warm, warmDark };

/// "system", "warm", "warmDark".
[[nodiscard]] QString rawValue(AppTheme theme);
/// "System", "Warm (Light)", "Warm (Dark)": the theme picker's labels.
[[nodiscard]] QString pickerLabel(AppTheme theme);
/// Every theme in the order the picker offers them.
[[nodiscard]] const QList<AppTheme> &allAppThemes();
/// The theme whose raw value is exactly `raw` (case-sensitive); nothing for any other text.
[[nodiscard]] std::optional<AppTheme> appThemeFromRaw(const QString &raw);
/// The stored preference as a theme: a missing, empty or unknown value is the system look.
[[nodiscard]] AppTheme resolvedAppTheme(const QString &raw);

namespace ThemeColors {
[[nodiscard]] QColor warmGold();                  ///< #A9781F
[[nodiscard]] QColor warmSelectionGold();         ///< #926618: the gold deepened under white text
[[nodiscard]] QColor warmDarkGold();              ///< #C9A961
[[nodiscard]] QColor warmCream();                 ///< #FBF2DD
[[nodiscard]] QColor accentPurple();              ///< #8A5CC0
[[nodiscard]] QColor warmInk();                   ///< #1A1614
[[nodiscard]] QColor warmWindowBackground();      ///< #EFEBE2
[[nodiscard]] QColor warmDarkWindowBackground();  ///< #1F1B17
[[nodiscard]] QColor warmCardFill();              ///< #FAF8F3
[[nodiscard]] QColor warmDarkCardFill();          ///< #2A251F
[[nodiscard]] QColor statusGreen();
[[nodiscard]] QColor statusOrange();
[[nodiscard]] QColor statusRed();
} // namespace ThemeColors

enum class ColorScheme { followSystem, light, dark };

/// What one theme gives each surface; `system` takes its colours from `systemPalette`.
struct ThemeSurfaces
{
    QColor windowBackground;
    QColor cardFill;
    std::optional<QColor> accent;   ///< none: the platform's accent stays
    ColorScheme colorScheme = ColorScheme::followSystem;

    [[nodiscard]] static ThemeSurfaces of(AppTheme theme, const QPalette &systemPalette);
};

enum class CardRole { panel, row };

/// How a themed card is drawn: a rounded rectangle filled, and in the warm themes outlined by a
/// 1-point line inside its edge.
struct CardStyle
{
    qreal cornerRadius = 8;
    QColor fill;
    std::optional<QColor> border;
    friend bool operator==(const CardStyle &, const CardStyle &) = default;
};

/// Panels round by 8 points, rows by 6. The system look fills with a faint shade of the text
/// colour (half strength for panels, a third for rows) and draws no border; the warm looks fill
/// with their card colour and draw warm ink at 8 % (light) or white at 6 % (dark).
[[nodiscard]] CardStyle cardStyle(CardRole role, AppTheme theme, const QPalette &palette);
/// Paints the card of `style` behind content that fills `rect`.
void paintCardSurface(class QPainter &painter, const QRectF &rect, const CardStyle &style);

/// The palette a themed window uses: the system palette for `system`; for the warm themes a
/// light or dark palette built on the theme's window background, card fill and accent.
[[nodiscard]] QPalette themedPalette(AppTheme theme, const QPalette &systemPalette);

/// Gives `role` of `widget` the colour `derive` makes of the palette the widget inherits (a
/// dimmed text, the accent), now and again after every theme change, so a derived colour never
/// keeps the previous theme's value.
void setThemedColor(QWidget *widget, QPalette::ColorRole role, std::function<QColor(const QPalette &)> derive);

/// Draws `widget`'s `role` in the inherited `source` colour at `opacity` (a secondary or
/// faint text, a hairline), following the theme.
void setDimmedColor(QWidget *widget, qreal opacity, QPalette::ColorRole role = QPalette::WindowText,
                    QPalette::ColorRole source = QPalette::WindowText);

/// Holds the application's theme preference ("app.theme") and re-themes every window that asked
/// to follow it as soon as the preference changes.
class ThemeManager : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *settingsKey = "app.theme";

    /// The one manager of the process; created on first use, on the main thread.
    [[nodiscard]] static ThemeManager &instance();

    /// The stored preference as written ("system" when none is stored).
    [[nodiscard]] QString storedRawValue() const;
    /// The theme the stored preference resolves to.
    [[nodiscard]] AppTheme currentTheme() const;
    /// Writes the raw value of `theme` and re-themes every followed window.
    void setTheme(AppTheme theme);
    /// Re-reads the preference (another part of the application may have written it) and
    /// re-themes when it resolved to a different theme.
    void reload();

    /// Gives `window` the current theme now and after every change, until it is destroyed.
    void follow(QWidget *window);
    /// Gives `window` the theme once, without following later changes.
    static void apply(QWidget *window, AppTheme theme);
    /// The palette the system gave the application before any theme was applied.
    [[nodiscard]] const QPalette &systemPalette() const { return m_systemPalette; }

signals:
    void themeChanged(tolvex::AppTheme theme);

private:
    ThemeManager();
    void applyToFollowed();
    void applyApplicationWide();

    QPalette m_systemPalette;
    AppTheme m_applied = AppTheme::system;
    QList<QWidget *> m_followed;
};

} // namespace tolvex

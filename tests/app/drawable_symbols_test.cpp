// Every character the window and its sheets show can be drawn by the fonts a stock Debian
// system has (DejaVu, which fontconfig brings) or the fonts the application installs; anything
// else shows up as a box, so marks and symbols are drawn as icons instead.
#include "app/checkup/checkup_view.h"
#include "app/kit/app_theme.h"
#include "app/kit/symbol_icon.h"
#include "app/production/shot_editor_sheet.h"
#include "app/reference/reference_panel.h"
#include "app/window/document_window.h"
#include "app/window/toolbar_items.h"

#include "core/fountain_parser.h"
#include "export_test_support.h"
#include "interface_walk.h"

#include <QFile>
#include <QPushButton>
#include <QStyle>
#include <QFont>
#include <QLabel>
#include <QRawFont>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QToolButton>

namespace tolvex {
namespace {

using DrawableSymbolsTest = testing::SampleWindowTest;

/// Whether some font of a stock system, or of the application, has a glyph for `c`.
bool drawable(char32_t c)
{
    static const QList<QRawFont> fonts = [] {
        QList<QRawFont> list{QRawFont::fromFont(QApplication::font())};
        for (const char *family : {"DejaVu Sans", "Courier Prime"})
            list << QRawFont::fromFont(QFont(QString::fromLatin1(family)));
        return list;
    }();
    if (c < 0x20 || c == 0x2028 || c == 0x2029 || (c >= 0xFE00 && c <= 0xFE0F))
        return true;   // line breaks and variation selectors are not drawn
    for (const QRawFont &font : fonts) {
        if (font.supportsCharacter(c))
            return true;
    }
    return false;
}

/// Each text of `top` with a character no font above can draw, and that character's code.
QStringList undrawable(const QWidget *top)
{
    QStringList found;
    for (const QString &text : testing::visibleTexts(top)) {
        for (char32_t c : text.toUcs4()) {
            if (!drawable(c)) {
                found << QStringLiteral("U+%1 in \"%2\"").arg(uint(c), 4, 16, QLatin1Char('0')).arg(text.left(40));
                break;
            }
        }
    }
    return found;
}

TEST(DrawableSymbols, TheFontsOfAStockSystemLackTheEmojiThatDrewAsBoxes)
{
    // The measure itself: ordinary punctuation is there, pictographs are not.
    for (char32_t c : {U'\u2014', U'\u2026', U'\u00B7', U'\u2192', U'\u2714', U'\u26A0'})
        EXPECT_TRUE(drawable(c)) << uint(c);
    for (char32_t c : {U'\U0001F517', U'\U0001F512', U'\u2728', U'\u2757', U'\u23F2', U'\u24D8'})
        EXPECT_FALSE(drawable(c)) << uint(c);
}

TEST_F(DrawableSymbolsTest, EveryTabShowsOnlyCharactersTheFontsCanDraw)
{
    window->resize(1280, 800);
    for (AppTab tab : allAppTabs()) {
        SCOPED_TRACE(menuName(tab).toStdString());
        window->setActiveTab(tab);
        QApplication::processEvents();
        EXPECT_EQ(undrawable(window).join(u'\n').toStdString(), "");
    }
}

TEST_F(DrawableSymbolsTest, EverySheetShowsOnlyCharactersTheFontsCanDraw)
{
    for (const char *command : testing::sheetCommands()) {
        SCOPED_TRACE(command);
        QDialog *sheet = testing::openSheet(window, command);
        if (!sheet) {
            ADD_FAILURE() << "no sheet opened";
            continue;
        }
        EXPECT_EQ(undrawable(sheet).join(u'\n').toStdString(), "");
        sheet->reject();
        QApplication::processEvents();
    }
}

// Marks written as characters ("\u2611 Checkup", "\u25B6 Run Checkup", "\u21C4 Compare", a star
// to pick a draft, a cross to dismiss, the Reference panel's hide mark, the structure map's empty
// state, the Quickstart's dots and the placeholder pages' hammer, the drafts timeline's dots and
// menu, a breakdown row's and a character's fold arrow) take the look of whatever
// font has them and ignore the icon theme; the read-aloud buttons were the style's dark icons,
// all but invisible on a dark theme.
TEST_F(DrawableSymbolsTest, MarksAreIconsRatherThanCharacters)
{
    const QString marks = QString::fromUtf8("\u2611\u25B6\u21C4\u21C6\u2714\u2715\u2605\u2606\u26A0\u270E\u25E8\u2637"
                                            "\u25CF\u25C9\u25CB\u22EF\u25B8\u25BE\u2692\u2713");
    const auto written = [&marks](const QWidget *top) {
        QStringList found;
        for (const QString &text : testing::visibleTexts(top)) {
            if (std::any_of(text.begin(), text.end(), [&marks](QChar c) { return marks.contains(c); }))
                found << text;
        }
        return found.join(u'\n').toStdString();
    };
    window->resize(1280, 800);
    window->setShowReference(true);
    for (AppTab tab : {AppTab::write, AppTab::titlepage, AppTab::breakdown, AppTab::schedule, AppTab::checkup}) {
        SCOPED_TRACE(menuName(tab).toStdString());
        window->setActiveTab(tab);
        QApplication::processEvents();
        EXPECT_EQ(written(window), "");
    }
    auto *reference = window->findChild<ReferencePanel *>();
    ASSERT_NE(reference, nullptr);
    for (const ReferencePanel::Tab tab : ReferencePanel::allTabs()) {
        SCOPED_TRACE(ReferencePanel::rawValue(tab).toStdString());
        reference->setTab(tab);
        QApplication::processEvents();
        EXPECT_EQ(written(reference), "");
    }
    for (QToolButton *button : window->findChildren<QToolButton *>()) {
        if (button->isVisible() && button->text().isEmpty()) {
            EXPECT_FALSE(button->icon().isNull()) << button->toolTip().toStdString() << " shows nothing";
        }
    }

    for (const char *command : testing::sheetCommands()) {
        SCOPED_TRACE(command);
        QDialog *sheet = testing::openSheet(window, command);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(written(sheet), "");
        sheet->reject();
        QApplication::processEvents();
    }
    WindowToolbar::of(*window)->draftsButton()->click();
    QApplication::processEvents();
    QDialog *drafts = testing::shownSheet();
    ASSERT_NE(drafts, nullptr);
    EXPECT_EQ(written(drafts), "");
    drafts->reject();
    QApplication::processEvents();
}

TEST(DrawableSymbols, CheckupFindingsWearIconsForTheirSeverity)
{
    CheckupView view([] { return std::unique_ptr<LLMBackend>(); });
    view.resize(900, 600);
    view.show();
    CastProfiles profiles;
    profiles.insert(QStringLiteral("ANNA"), CastProfile{});
    view.setInputs(FountainParser::parse(QStringLiteral("INT. ROOM - NIGTH\n\nANNA\nHello.\n\nBEN\nHi.\n")), profiles,
                   {}, nullptr);
    view.runCheckup();
    QApplication::processEvents();
    QStringList severities;
    for (QLabel *mark : view.findChildren<QLabel *>(QStringLiteral("severity"))) {
        severities << mark->property("symbol").toString();
        EXPECT_TRUE(mark->text().isEmpty());
        EXPECT_FALSE(mark->pixmap().isNull());
    }
    EXPECT_TRUE(severities.contains(QStringLiteral("info"))) << severities.join(u',').toStdString();
    EXPECT_TRUE(severities.contains(QStringLiteral("warning"))) << severities.join(u',').toStdString();
    EXPECT_EQ(undrawable(&view).join(u'\n').toStdString(), "");
}

/// How many pixels of `image` are solidly drawn, and how many of those are not in `colour`.
struct Ink
{
    int inked = 0;
    int offColour = 0;
};

Ink inkOf(const QImage &picture, const QColor &colour)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() <= 200)
                continue;   // the soft edges of a shape
            ++ink.inked;
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green())
                    + std::abs(pixel.blue() - colour.blue())
                > 12)
                ++ink.offColour;
        }
    }
    return ink;
}

/// Points the icon theme lookup somewhere else for the length of a test.
class IconThemeScope
{
public:
    IconThemeScope(const QStringList &searchPaths, const QString &theme)
        : m_searchPaths(QIcon::themeSearchPaths())
        , m_fallbackPaths(QIcon::fallbackSearchPaths())
        , m_theme(QIcon::themeName())
    {
        QIcon::setThemeSearchPaths(searchPaths);
        QIcon::setFallbackSearchPaths({});
        QIcon::setThemeName(theme);
    }
    ~IconThemeScope()
    {
        QIcon::setThemeSearchPaths(m_searchPaths);
        QIcon::setFallbackSearchPaths(m_fallbackPaths);
        QIcon::setThemeName(m_theme);
    }

private:
    QStringList m_searchPaths;
    QStringList m_fallbackPaths;
    QString m_theme;
};

TEST(DrawableSymbols, MarksAreDrawnInTheirColourAtAnySize)
{
    for (Symbol symbol : allSymbols()) {
        SCOPED_TRACE(symbolName(symbol).toStdString());
        const QImage image = symbolPixmap(symbol, 16, QColor(255, 0, 0), 2.0).toImage();
        EXPECT_EQ(image.size(), QSize(32, 32));
        const Ink ink = inkOf(image, QColor(255, 0, 0));
        EXPECT_GT(ink.inked, 20) << "the mark is drawn, not left blank";
        EXPECT_EQ(ink.offColour, 0);
        EXPECT_FALSE(symbolIcon(symbol, Qt::red).isNull());
    }
}

// With no icon theme at all (a bare window manager, or a theme without these names) every mark
// still draws, from the drawings the program carries.
TEST(DrawableSymbols, EverySymbolDrawsFromTheBundledDrawingsAlone)
{
    const IconThemeScope noTheme({}, QString());
    ASSERT_TRUE(QIcon::fromTheme(QStringLiteral("dialog-warning-symbolic")).isNull());
    for (Symbol symbol : allSymbols()) {
        SCOPED_TRACE(symbolName(symbol).toStdString());
        const QString drawing = QStringLiteral(":/icons/%1.svg").arg(symbolName(symbol));
        ASSERT_TRUE(QFile::exists(drawing));
        EXPECT_TRUE(QSvgRenderer(drawing).isValid());
        const QIcon icon = symbolIcon(symbol);
        EXPECT_FALSE(icon.isNull());
        const QColor ink(0x20, 0x60, 0xA0);
        EXPECT_GT(inkOf(symbolIcon(symbol, ink).pixmap(24).toImage(), ink).inked, 20);
        EXPECT_GT(inkOf(symbolPixmap(symbol, 24, ink).toImage(), ink).inked, 20);
    }
}

// A mark with no colour of its own was drawn in the text colour of the moment it was made: after
// a switch to the dark theme it stayed dark on dark.
/// The average lightness of `image`'s solidly drawn pixels.
double inkLightness(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > 200) {
                sum += pixel.lightnessF();
                ++count;
            }
        }
    }
    return count ? sum / count : -1.0;
}

// The style's own trash can, file, arrow, list and media icons are drawn in dark grey whatever
// the theme: on Warm (Dark) the shot editor's delete button, the scene-scope picker's marks and
// the Reader's pictures were dark on dark (the Read Aloud sheet's Play button all but vanished). They come as marks in the theme's text colour.
TEST_F(DrawableSymbolsTest, OneColourStyleIconsShowOnTheDarkTheme)
{
    ThemeManager &manager = ThemeManager::instance();
    manager.setTheme(AppTheme::warmDark);
    const double window = QApplication::palette().color(QPalette::Window).lightnessF();
    const QStyle::StandardPixmap oneColour[] = {
        QStyle::SP_TrashIcon,          QStyle::SP_FileIcon,          QStyle::SP_ArrowForward,
        QStyle::SP_FileDialogListView, QStyle::SP_FileDialogDetailedView, QStyle::SP_FileDialogNewFolder,
        QStyle::SP_MediaPlay,
    };
    for (const QStyle::StandardPixmap pixmap : oneColour) {
        SCOPED_TRACE(int(pixmap));
        EXPECT_GT(inkLightness(standardSymbolIcon(pixmap, nullptr).pixmap(24).toImage()) - window,
                  0.4);
    }
    ShotRowEditor shot(Shot{}, 0, 1);
    EXPECT_GT(inkLightness(shot.deleteButton->icon().pixmap(24).toImage()) - window, 0.4);
    QDialog *sheet = testing::openSheet(this->window, Commands::readAloudScoped);
    ASSERT_NE(sheet, nullptr);
    int plays = 0;
    for (const QPushButton *button : sheet->findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("Play")) {
            ++plays;
            EXPECT_GT(inkLightness(button->icon().pixmap(24).toImage()) - window, 0.4) << "dark on dark";
        }
    }
    EXPECT_EQ(plays, 1);
    sheet->reject();
    // A coloured icon keeps its colours.
    EXPECT_EQ(standardSymbolIcon(QStyle::SP_MessageBoxWarning, nullptr).name(),
              QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).name());
    manager.setTheme(AppTheme::system);
}

TEST(DrawableSymbols, AMarkWithoutItsOwnColourFollowsEachNewPalette)
{
    const QPalette saved = QApplication::palette();
    const QIcon icon = symbolIcon(Symbol::lock);
    for (const QColor &text : {QColor(0x24, 0x20, 0x1c), QColor(0xee, 0xe8, 0xdf)}) {
        SCOPED_TRACE(text.name().toStdString());
        QPalette palette = saved;
        palette.setColor(QPalette::WindowText, text);
        QApplication::setPalette(palette);
        const Ink ink = inkOf(icon.pixmap(32).toImage(), text);
        EXPECT_GT(ink.inked, 20);
        EXPECT_EQ(ink.offColour, 0);
        EXPECT_EQ(inkOf(symbolPixmap(Symbol::lock, 32).toImage(), text).offColour, 0);
    }
    QApplication::setPalette(saved);
}

// The desktop's icon theme comes first, but only for its one-colour icons: asked for
// "dialog-information-symbolic", the theme lookup answers with the full-colour
// "dialog-information" when that is all it has, which painted in one colour is a blot.
TEST(DrawableSymbols, TheIconThemeComesFirstForItsOneColourIconsOnly)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString theme = folder.filePath(QStringLiteral("Marks"));
    ASSERT_TRUE(QDir().mkpath(theme + QStringLiteral("/16x16/status")));
    QFile index(theme + QStringLiteral("/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Marks\nDirectories=16x16/status\n\n[16x16/status]\nSize=16\nType=Fixed\n");
    index.close();
    // Both icons fill their whole square, which none of the bundled drawings does.
    QImage square(16, 16, QImage::Format_ARGB32);
    square.fill(QColor(0x33, 0x33, 0x33));
    ASSERT_TRUE(square.save(theme + QStringLiteral("/16x16/status/dialog-warning-symbolic.png")));
    square.fill(QColor(0x30, 0x80, 0xF0));
    ASSERT_TRUE(square.save(theme + QStringLiteral("/16x16/status/dialog-information.png")));

    const IconThemeScope marks({folder.path()}, QStringLiteral("Marks"));
    const QColor orange(0xE0, 0x80, 0x10);
    const QImage warning = symbolPixmap(Symbol::warning, 16, orange).toImage();
    EXPECT_EQ(inkOf(warning, orange).inked, 16 * 16) << "the theme's icon, in the mark's colour";
    EXPECT_EQ(inkOf(warning, orange).offColour, 0);
    const QImage info = symbolPixmap(Symbol::info, 16, orange).toImage();
    EXPECT_LT(inkOf(info, orange).inked, 16 * 16 * 0.9) << "the bundled drawing, not the full-colour icon";
    EXPECT_EQ(info.pixelColor(0, 0).alpha(), 0);
}

} // namespace
} // namespace tolvex

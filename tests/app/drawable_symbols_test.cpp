// Every character the window and its sheets show can be drawn by the fonts a stock Debian
// system has (DejaVu, which fontconfig brings) or the fonts the application installs; anything
// else shows up as a box, so marks and symbols are drawn as icons instead.
#include "app/checkup/checkup_view.h"
#include "app/shell/symbol_icon.h"
#include "app/window/document_window.h"

#include "core/fountain_parser.h"
#include "export_test_support.h"
#include "interface_walk.h"

#include <QFont>
#include <QLabel>
#include <QRawFont>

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

TEST(DrawableSymbols, MarksAreDrawnInTheirColourAtAnySize)
{
    for (Symbol symbol : {Symbol::info, Symbol::warning, Symbol::error, Symbol::ok, Symbol::sparkle, Symbol::lock,
                          Symbol::clock, Symbol::link}) {
        SCOPED_TRACE(symbolName(symbol).toStdString());
        const QImage image = symbolPixmap(symbol, 16, QColor(255, 0, 0), 2.0).toImage();
        EXPECT_EQ(image.size(), QSize(32, 32));
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() > 200) {
                    ++inked;
                    EXPECT_GT(pixel.red(), 200) << x << "," << y;
                }
            }
        }
        EXPECT_GT(inked, 20) << "the mark is drawn, not left blank";
        EXPECT_FALSE(symbolIcon(symbol, Qt::red).isNull());
    }
}

} // namespace
} // namespace tolvex

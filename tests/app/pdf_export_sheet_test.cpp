/*
 * Checks the PDF export sheet on its own, without a document window. Short Fountain texts are
 * parsed and broken down into scenes, then handed to a sheet together with export options. The
 * tests read back what the sheet makes of them: its character list, page and scene summary,
 * selection, export button, stored highlight colour and the pixels of the colour button. Changes
 * of mode go through clicks on the picker's buttons, and a sheet has to be shown before the
 * visibility of its parts means anything.
 */
#include "app/sheets/pdf_export_sheet.h"

#include "core/fountain_parser.h"
#include "production/breakdown_engine.h"

#include "app_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace tolvex {
namespace {

using PdfExportSheetTest = testing::AppTest;

/// Three short scenes: AVA speaks in the first under her own name and as ACE; nobody in the
/// second; BEN and AVA in the third.
const char *const threeScenes = "INT. KITCHEN - DAY\n\nAVA\nHi.\n\nACE\nHello.\n\nAVA\nAgain.\n\n"
                                "EXT. YARD - NIGHT\n\nWind.\n\n"
                                "INT. HALL - DAY\n\nBEN\nYo.\n\nAVA\nYes.\n";

// ACE's cues count as AVA's through this resolver, so the first scene of the sample, where both
// names speak, is one scene of hers.
CastAliasResolver aceIsAva()
{
    CastProfiles profiles;
    profiles[QStringLiteral("ACE")].aliasOf = QStringLiteral("AVA");
    profiles[QStringLiteral("AVA")] = CastProfile();
    return CastAliasResolver(profiles);
}

// Keeps a parse and the breakdowns built from it together, so a sheet gets elements and scenes of
// the same text.
struct Script
{
    ParsedFountain parsed;
    std::vector<SceneBreakdown> breakdowns;
};

Script script(const char *text)
{
    // The breakdowns start empty because building them needs the finished parse, which the next
    // line passes in.
    Script s{FountainParser::parse(QString::fromUtf8(text)), {}};
    s.breakdowns = BreakdownEngine::build(s.parsed);
    return s;
}

// The title page flag comes from the parsed text, not from the options: a script without title
// fields gives false, whatever includeTitlePage asks for.
std::unique_ptr<PdfExportSheet> sheetFor(const Script &s, PdfExportOptions options,
                                         const QString &hex = QStringLiteral("#FFCC0040"))
{
    return std::make_unique<PdfExportSheet>(QStringLiteral("Pilot"), s.parsed.elements, !s.parsed.titlePage.isEmpty(),
                                            s.breakdowns, aceIsAva(),
                                            std::move(options), hex, std::nullopt);
}

// Sets the three options these tests vary and leaves the others at their defaults. Scene numbers
// in a scope count from 0, so the set {2} picks the third scene, the hall.
PdfExportOptions scoped(ExportSceneScope scope, bool titlePage = false, QString character = {})
{
    PdfExportOptions options;
    options.scope = std::move(scope);
    options.includeTitlePage = titlePage;
    options.character = std::move(character);
    return options;
}

TEST_F(PdfExportSheetTest, CharacterChoicesCountEachSceneOnceUnderTheCanonicalName)
{
    const Script s = script(threeScenes);
    // The first scene has the cues AVA, ACE and AVA but adds one to AVA; the hall adds one more to
    // her and one to BEN. Comparing vectors checks the order of the names too.
    EXPECT_EQ(PdfExportSheet::characterChoices(s.breakdowns, aceIsAva()),
              (std::vector<std::pair<QString, int>>{{QStringLiteral("AVA"), 2}, {QStringLiteral("BEN"), 1}}));

    // Plain code-unit order: upper case before lower case.
    SceneBreakdown mixed;
    // The second bob must not raise his count to 2, and Zed comes before bob because Z is 0x5A and
    // b is 0x62.
    mixed.cast = {QStringLiteral("bob"), QStringLiteral("Zed"), QStringLiteral("AVA"), QStringLiteral("bob")};
    EXPECT_EQ(PdfExportSheet::characterChoices({mixed}, CastAliasResolver()),
              (std::vector<std::pair<QString, int>>{
                  {QStringLiteral("AVA"), 1}, {QStringLiteral("Zed"), 1}, {QStringLiteral("bob"), 1}}));
}

// The summary estimates pages and scenes of the choice, the title page adding one; a choice of
// no scenes says so and cannot be exported.
TEST_F(PdfExportSheetTest, SummaryCountsPagesAndScenesOfTheChoice)
{
    const Script s = script(threeScenes);
    // The same three scenes under a title page: one page of script and one of title give the two
    // pages expected below.
    const Script titled = script((std::string("Title: Pilot\nAuthor: Ann\n\n") + threeScenes).c_str());
    // What the whole script prints counts whether or not it stands under a heading.
    std::string opening;
    // Sixty one-line paragraphs with blank lines between them make about 120 lines, enough for the
    // three pages expected below, and none of them stands under a heading.
    for (int i = 0; i < 60; ++i)
        opening += "Opening line " + std::to_string(i) + ".\n\n";
    const Script openingFirst = script((opening + threeScenes).c_str());
    const Script noHeadings = script(opening.c_str());
    struct Case
    {
        const char *name;
        PdfExportOptions options;
        const char *summary;
        // Null stands for the plain three scenes; the scripts pointed to are locals that outlive
        // the loop.
        const Script *script = nullptr;
    };
    const char *none = "No scenes selected.";
    // The two openingFirst rows differ in mode alone: the whole script takes the lines before the
    // first heading, about 3 pages, while the range 0 to 2 leaves them out, about 1 page. Without
    // headings the whole script still exports, with 0 scenes, but a range has nothing to take.
    const std::vector<Case> cases = {
        {"one scene", scoped({ExportMode::individual, 0, 0, {2}}), "Exports <b>~1 page</b> · 1 scene"},
        {"one scene and the title page", scoped({ExportMode::individual, 0, 0, {2}}, true),
         "Exports <b>~2 pages</b> · 1 scene", &titled},
        {"a title page the script does not have adds nothing", scoped({ExportMode::wholeScript, 0, 2, {}}, true),
         "Exports <b>~1 page</b> · 3 scenes"},
        {"reversed range", scoped({ExportMode::sceneRange, 2, 0, {}}), "Exports <b>~1 page</b> · 3 scenes"},
        {"no scene picked", scoped({ExportMode::individual, 0, 0, {}}), none},
        {"a character's sides", scoped({ExportMode::byCharacter, 0, 0, {}}, false, QStringLiteral("BEN")),
         "Exports <b>~1 page</b> · 1 scene"},
        {"no character", scoped({ExportMode::byCharacter, 0, 0, {}}), none},
        {"the whole script with pages before its first heading", scoped({ExportMode::wholeScript, 0, 2, {}}),
         "Exports <b>~3 pages</b> · 3 scenes", &openingFirst},
        {"the same scenes alone", scoped({ExportMode::sceneRange, 0, 2, {}}), "Exports <b>~1 page</b> · 3 scenes",
         &openingFirst},
        {"a whole script without headings", scoped({ExportMode::wholeScript, 0, 0, {}}),
         "Exports <b>~3 pages</b> · 0 scenes", &noHeadings},
        {"a scene range of a script without headings", scoped({ExportMode::sceneRange, 0, 0, {}}), none,
         &noHeadings},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto sheet = sheetFor(c.script ? *c.script : s, c.options);
        EXPECT_EQ(sheet->summaryText(), QString::fromUtf8(c.summary));
        // The label is read as well as the getter, so a correct summary that never reaches the
        // screen fails.
        EXPECT_EQ(sheet->findChild<QLabel *>(QStringLiteral("summary"))->text(), QString::fromUtf8(c.summary));
        // Compares pointers, not text: the rows that expect a disabled button must use the
        // variable none itself, not another literal with the same words.
        EXPECT_EQ(sheet->exportButton()->isEnabled(), c.summary != none);
    }
}

// The by-character pane names how many scenes the character is in, in the singular for one;
// without any cast it offers nothing, yet still shows the treatment and colour.
TEST_F(PdfExportSheetTest, ByCharacterPaneShowsTheCharactersScenes)
{
    const Script s = script(threeScenes);
    auto sheet = sheetFor(s, scoped({ExportMode::wholeScript, 0, 2, {}}, false, QStringLiteral("AVA")));
    sheet->show();
    // Answers for the first label with exactly this text, and false when there is none. A label
    // counts as visible only while its parents are shown too, which tells the current pane from
    // the hidden ones.
    const auto labelShowing = [&sheet](const QString &text) {
        for (QLabel *label : sheet->findChildren<QLabel *>()) {
            if (label->text() == text)
                return label->isVisible();
        }
        return false;
    };
    EXPECT_TRUE(labelShowing(QStringLiteral("3 scenes")));   // the whole-script pane

    sheet->picker()->findChild<QPushButton *>(QStringLiteral("mode.byCharacter"))->click();
    EXPECT_EQ(sheet->characterPicker()->currentText(), QStringLiteral("AVA"));
    EXPECT_TRUE(labelShowing(QStringLiteral("Appears in 2 scenes · cues & dialogue under aliases are merged.")));
    EXPECT_EQ(sheet->summaryText(), QStringLiteral("Exports <b>~1 page</b> · 2 scenes"));
    // Looks BEN up by the item's data rather than its shown text. A missing entry gives index -1,
    // which clears the choice and makes the checks below fail.
    sheet->characterPicker()->setCurrentIndex(sheet->characterPicker()->findData(QStringLiteral("BEN")));
    EXPECT_TRUE(labelShowing(QStringLiteral("Appears in 1 scene · cues & dialogue under aliases are merged.")));
    EXPECT_EQ(sheet->selection(), ExportSelection::byCharacter(QStringLiteral("BEN")));

    const Script noCast = script("INT. ROOM - DAY\n\nSilence.\n");
    auto empty = sheetFor(noCast, scoped({ExportMode::byCharacter, 0, 0, {}}));
    empty->show();
    EXPECT_EQ(empty->characterPicker()->count(), 0);
    // With no character to choose there is no selection at all, rather than one with an empty
    // name.
    EXPECT_EQ(empty->selection(), std::nullopt);
    EXPECT_FALSE(empty->exportButton()->isEnabled());
    EXPECT_TRUE(empty->findChild<QPushButton *>(QStringLiteral("highlightColor"))->isVisible());
    // A hidden label may still hold the text; it must not be on screen.
    for (QLabel *label : empty->findChildren<QLabel *>())
        EXPECT_FALSE(label->isVisible() && label->text().startsWith(QStringLiteral("Appears in")));
}

// Showing the colour well stores the colour it shows: unreadable text becomes the default
// highlight, and a colour that already reads as itself is left alone (no needless edit).
TEST_F(PdfExportSheetTest, ShowingTheColourWellStoresTheColourItShows)
{
    const Script s = script(threeScenes);
    struct Case
    {
        const char *stored;
        // Empty when the sheet should report no colour, because the stored one is already in its
        // full form.
        std::optional<const char *> written;
    };
    // The stored form is red, green, blue, then opacity, in upper case. A colour without opacity
    // counts as opaque, so #3366CC gains FF.
    const std::vector<Case> cases = {
        {"not a colour", "#FFCC0040"},
        {"#00ff0080", "#00FF0080"},
        {"#3366CC", "#3366CCFF"},
        {"#3366CC40", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        auto sheet = sheetFor(s, scoped({ExportMode::wholeScript, 0, 2, {}}, false, QStringLiteral("AVA")),
                              QString::fromUtf8(c.stored));
        QStringList written;
        QObject::connect(sheet.get(), &PdfExportSheet::sidesColorChosen, [&written](const QString &hex) { written << hex; });
        EXPECT_TRUE(written.isEmpty());   // nothing while the whole-script pane shows
        // Shows the pane, leaves it and shows it again. The list must then hold a single entry:
        // #3366CC is reported as #3366CCFF the first time, and the second showing finds nothing
        // left to change.
        sheet->picker()->findChild<QPushButton *>(QStringLiteral("mode.byCharacter"))->click();
        sheet->picker()->findChild<QPushButton *>(QStringLiteral("mode.wholeScript"))->click();
        sheet->picker()->findChild<QPushButton *>(QStringLiteral("mode.byCharacter"))->click();
        if (c.written) {
            EXPECT_EQ(written, QStringList{QString::fromUtf8(*c.written)});
            EXPECT_EQ(sheet->sidesColorHex(), QString::fromUtf8(*c.written));
        } else {
            EXPECT_TRUE(written.isEmpty());
        }
    }
    // A quarter opacity is stored in the last two digits.
    EXPECT_EQ(hexString({1, 0.8, 0, 0.25}), QStringLiteral("#FFCC0040"));
}

// The well's colour was a style-sheet border the style never drew: the button showed no colour.
TEST_F(PdfExportSheetTest, TheHighlightWellShowsTheChosenColour)
{
    const Script s = script(threeScenes);
    // Both colours are opaque, so the background cannot tint the swatch, and using two rules out a
    // fixed colour.
    for (const char *hex : {"#3366CCFF", "#CC2211FF"}) {
        SCOPED_TRACE(hex);
        auto sheet = sheetFor(s, scoped({ExportMode::byCharacter, 0, 0, {}}, false, QStringLiteral("AVA")),
                              QString::fromUtf8(hex));
        sheet->show();
        QApplication::processEvents();
        auto *well = sheet->findChild<QPushButton *>(QStringLiteral("highlightColor"));
        ASSERT_TRUE(well && well->isVisible());
        // Keeps #RRGGBB and drops the opacity, since QColor reads eight digits with the opacity
        // first: #3366CCFF would become red 66, green CC, blue FF.
        const QColor wanted(QString::fromUtf8(hex).left(7));
        const QImage shown = well->grab().toImage();
        int matching = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QColor pixel = shown.pixelColor(x, y);
                // Adds 1 when the three channel differences sum to less than 12. For #3366CC,
                // which is 51, 102, 204, a pixel of 53, 100, 205 is off by 5 and counts; one of
                // 51, 102, 216 is off by 12 and does not.
                matching += std::abs(pixel.red() - wanted.red()) + std::abs(pixel.green() - wanted.green())
                                    + std::abs(pixel.blue() - wanted.blue())
                                < 12;
            }
        }
        // 64 pixels is the area of an 8 by 8 square, so a few stray pixels of a similar colour are
        // not enough.
        EXPECT_GE(matching, 64) << "a swatch of the colour is drawn on the button";
    }
}

} // namespace
} // namespace tolvex

// What the writer typed is what prints, and what a boneyard hides never does: scripts read back
// from their PDF with poppler, the title page apart from the body.
#include "output/pdf_exporter.h"

#include "core/fountain_parser.h"
#include "pdf_reading.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

// Drops each whitespace character, line breaks included, and keeps the rest in order, so "SUPER:
// Paris, 1920" becomes "SUPER:Paris,1920". Text read back from a PDF can be wrapped or spaced
// differently from the script, and squeezing both sides lets a phrase match even when it is split
// over two lines. The price is that spacing itself goes unchecked, and neighbouring words run
// together.
QString squeezed(const QString &text)
{
    QString kept;
    for (const QChar c : text) {
        // The loop goes by UTF-16 units. Neither half of a surrogate pair counts as a space, so
        // such characters survive whole.
        if (!c.isSpace())
            kept += c;
    }
    return kept;
}

/// The text of the PDF made of the script: its title page's, and its body pages' after it.
struct Printed
{
    // Squeezed text of the first page, filled only when pagination marks that page as a title
    // page; otherwise it stays empty.
    QString titlePage;
    // Squeezed text of the remaining pages, appended in page order with nothing between them, so a
    // phrase carried over a page break still matches.
    QString body;
};

// Takes a script through the whole chain: parse, paginate, export to a temporary PDF, then read
// that file back page by page. When the PDF can't be loaded, both texts come back empty, and the
// caller's searches for expected words then fail.
Printed printed(const QString &fountain)
{
    const ParsedFountain parsed = FountainParser::parse(fountain);
    const std::vector<PaginatedPage> pages =
        PaginationEngine::paginate(parsed.elements, parsed.titlePage, PageGeometry::standard(), false);
    // Declared before the document, so it is destroyed after it: the folder and the PDF in it are
    // removed only once the reader has gone.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("script.pdf"));
    // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and this
    // function returns one. A failed export is recorded, and the code goes on to try the file.
    EXPECT_TRUE(PDFExporter::export_(pages, path, PageGeometry::standard(), TitlePageLayout::standard(),
                                     HeaderFooterStyle::standard(), std::nullopt, std::nullopt, {}));
    const auto document = testing::loadPdf(path);
    Printed out;
    if (!document)
        return out;
    // The split rests on the paginator's own flag, not on anything seen in the PDF. The emptiness
    // test must come first, since front() on an empty vector is undefined.
    const bool titled = !pages.empty() && pages.front().titlePage;
    // Only page 0 can go to the title page's text. The conditional yields a reference to one of
    // the two strings, so += appends to the chosen member.
    for (int page = 0; page < document->numPages(); ++page)
        (titled && page == 0 ? out.titlePage : out.body) += squeezed(testing::pageText(*document, page));
    return out;
}

} // namespace

TEST(WrittenTextPrints, EachLineOnItsPageAndNothingThatIsHidden)
{
    struct Case
    {
        // Shown by gtest beside each failure in the case, so it should tell the cases apart.
        const char *name;
        QString fountain;
        // Phrases the title page must hold, in any letter case, and the body must not. An empty
        // list also demands that no title page text is printed.
        QStringList onTitlePage;
        // Phrases the body must hold in exactly this letter case, and the title page must not.
        QStringList inBody;
        // Strings that may appear on neither part. They match inside longer words too, so a short
        // one such as "no" needs a script whose printed text never contains it; likewise "/" suits
        // only scripts that print no slash of their own.
        QStringList nowhere;
    };
    // The nested case shows how the lists work together: if the mark after "nested" closed the
    // outer boneyard, the third "Ignored." would print and be caught, while "Shown.Kept." proves
    // that text resumes after the last closing mark.
    const Case cases[] = {
        {"a boneyard line right under action", u"INT. HALL - DAY\n\nHe waits.\n/* a cut line */\nHe leaves."_qs, {},
         {"He waits.", "He leaves."}, {"cut", "/"}},
        {"a boneyard right under a speech",
         u"INT. HALL - DAY\n\nANNA\nWell.\n/*ISAAK\nTold me about it.*/\n\nHe leaves."_qs, {},
         {"ANNA", "Well.", "He leaves."}, {"ISAAK", "Told", "/"}},
        {"a boneyard inside a line", u"INT. HALL - DAY\n\nHe waits. /* a cut line */ Then goes."_qs, {},
         {"He waits. Then goes."}, {"cut", "/"}},
        {"a boneyard opening inside a line and closing lines below",
         u"INT. HALL - DAY\n\nHe waits. /* cut\nINT. HOUSE - DAY\nmore */ He leaves.\n\nANNA\nYes. /* no\nsir */"_qs, {},
         {"He waits.", "He leaves.", "ANNA", "Yes."}, {"cut", "HOUSE", "more", "no", "sir", "/"}},
        {"boneyards one inside another",
         u"INT. HALL - DAY\n\n/*\nIgnored.\nIgnored. /* nested */\nIgnored.\n*/\n\nShown. /*gone /*too*/ */Kept."_qs, {},
         {"Shown.Kept."}, {"Ignored", "nested", "gone", "too", "*"}},
        // A line of one element keeps what the writer cut from it out of print, as action does.
        {"a boneyard inside a scene heading", u"INT. HALL /* or the porch */ - DAY #3#\n\nHe waits."_qs, {},
         {"INT. HALL - DAY", "He waits."}, {"PORCH", "porch", "/"}},
        {"a boneyard inside a forced heading", u".FLASHBACK /* maybe */\n\nHe waits."_qs, {}, {"FLASHBACK", "He waits."},
         {"MAYBE", "maybe", "/"}},
        {"boneyards inside centered text, a lyric and a forced transition",
         u"INT. HALL - DAY\n\n> THE END /* rather */ <\n\n~Sing /* hum */ along\n\n>SMASH CUT /* hard */\n\nEXT. YARD"_qs,
         {}, {"THE END", "Sing along", "SMASH CUT", "EXT. YARD"}, {"rather", "hum", "HARD", "hard", "/"}},
        {"a boneyard opening in a scene heading and closing lines below",
         u"INT. HALL /* or the porch\nwith the swing */\n\nHe waits."_qs, {}, {"INT. HALL", "He waits."},
         {"PORCH", "porch", "swing", "/"}},
        {"boneyards opening in a lyric and a forced transition and closing lines below",
         u"INT. HALL - DAY\n\n~Sing /* hum\nhum */\n\n>SMASH CUT /* hard\nsoft */\n\nEXT. YARD"_qs, {},
         {"Sing", "SMASH CUT", "EXT. YARD"}, {"hum", "hard", "soft", "/"}},
        {"a page break right under a speech",
         u"INT. HALL - DAY\n\nBABY\nLeave me alone.\n(she pours the water)\n===\n\nINT. GOLF COURSE - DAY"_qs, {},
         {"Leave me alone.", "(she pours the water)", "INT. GOLF COURSE - DAY"}, {"="}},
        {"a closing mark without its opening", u"INT. HALL - DAY\n\nHe waits.\n*/\nHe leaves."_qs, {},
         {"He waits.", "He leaves."}, {"*/"}},
        {"hashtags opening lines of action",
         u"INT. HALL - DAY\n\n#TeamEdward shirts fill the hall.\n\n#MeToo is sprayed on the wall.\n\n"
         u"#Blessed and #TBT everywhere."_qs,
         {}, {"#TeamEdward shirts fill the hall.", "#MeToo is sprayed on the wall.", "#Blessed and #TBT everywhere."}, {}},
        {"a title page keyed in German", u"Titel: DIE TÜR\nAutor: Max Mustermann\n\nINT. FLUR - NACHT\n\nStille."_qs,
         {u"DIE TÜR"_qs, "Max Mustermann"}, {"INT. FLUR - NACHT", u"Stille."_qs}, {}},
        {"a title page keyed in Spanish", u"Título: LA PUERTA\nAutor: Juan Pérez\n\nEXT. CALLE - DÍA\n\nLlueve."_qs,
         {"LA PUERTA", u"Juan Pérez"_qs}, {u"EXT. CALLE - DÍA"_qs, "Llueve."}, {}},
        {"a title page keyed in Japanese", u"タイトル：扉\n作者：山田太郎\n\nINT。 病院-日\n\n雨。"_qs,
         {u"扉"_qs, u"山田太郎"_qs}, {u"病院-日"_qs, u"雨。"_qs}, {}},
        {"a title page keyed in French", u"Titre : LA PORTE\nAuteur : Jean Dupont\n\nINT. COULOIR - NUIT\n\nSilence."_qs,
         {"LA PORTE", "Jean Dupont"}, {"INT. COULOIR - NUIT", "Silence."}, {"Titre", "UNTITLED"}},
        {"a value run on under its key between groups",
         u"Title: MY FILM\n\nAuthors: Written by\nJane Doe\n\nDraft date: May 1\n\nINT. HOUSE - DAY\n\nQuiet."_qs,
         {"MY FILM", "Written by", "Jane Doe", "May 1"}, {"INT. HOUSE - DAY", "Quiet."}, {}},
        {"a note under a lone \"!\" on the title page",
         u"Title: DIRTY DANCING\nContact: github.com/kk\n!\n    *Work in progress.*\n\n\n## Prologue\n\nMusic."_qs,
         {"DIRTY DANCING", "github.com/kk", "Work in progress."}, {"Music."}, {}},
        // A page under a note, with a plain group between its groups, and an address under its key.
        {"a title page under an opening note", u"[[Draft two.]]\n\nTitle: THE DOOR\nAuthor: Jane Doe\n\nINT. HALL - DAY"_qs,
         {"THE DOOR", "Jane Doe"}, {"INT. HALL - DAY"}, {"Draft two."}},
        {"a group of plain lines between the page's groups",
         u"Title: THE DOOR\n\nAuthors: Written by\nJane Doe\n\nBased on the novel\n\nDraft date: May 1\n\nINT. HALL - DAY"_qs,
         {"THE DOOR", "Jane Doe", "Based on the novel", "May 1"}, {"INT. HALL - DAY"}, {}},
        {"a contact unindented under its key",
         u"Title: THE DOOR\nContact:\njane@example.org\nwww.example.org\n\nINT. HALL - DAY"_qs,
         {"jane@example.org", "www.example.org"}, {"INT. HALL - DAY"}, {}},
        // Opening lines with a colon that are the script's own.
        {"an opening line with a colon over action",
         u"Mr. Brown's office: late at night.\nHe sits alone.\n\nINT. HOUSE - DAY"_qs, {},
         {"Mr. Brown's office: late at night.", "He sits alone."}, {}},
        {"directions that repeat their word", u"SUPER: PARIS, 1942\nSUPER: TWO YEARS LATER\n\nINT. CAFE - DAY"_qs, {},
         {"SUPER: PARIS, 1942", "SUPER: TWO YEARS LATER"}, {}},
        {"two directions", u"SUPER: Paris, 1920\nCAPTION: Two days later\n\nINT. CAFE - DAY"_qs, {},
         {"SUPER: Paris, 1920", "CAPTION: Two days later"}, {"UNTITLED"}},
        {"directions under a transition", u"FADE IN:\n\nSUPER: Paris, 1920\nTITLE CARD: Two days later\n\nINT. CAFE"_qs,
         {}, {"FADE IN:", "SUPER: Paris, 1920", "TITLE CARD: Two days later"}, {"UNTITLED"}},
        {"a play's opening", u"Setting: a bare stage.\nTime: now.\n\nALICE: Where are we?\nBOB: Nowhere."_qs, {},
         {"Setting: a bare stage.", "Time: now.", "ALICE: Where are we?", "BOB: Nowhere."}, {"UNTITLED"}},
        {"a note and a warning", u"NOTE: All names are invented.\nWARNING: Strobe lights.\n\nINT. CAFE"_qs, {},
         {"NOTE: All names are invented.", "WARNING: Strobe lights."}, {"UNTITLED"}},
        {"keys in the writer's own words", u"Film: THE DOOR\nWritten by: Jane Roe\n\nINT. HALL - DAY\n\nQuiet."_qs, {},
         {"Film: THE DOOR", "Written by: Jane Roe", "INT. HALL - DAY"}, {}},
        {"an opening line with a fullwidth colon", u"場所：東京の駅\n\nINT。 病院-日\n\n雨。"_qs, {},
         {u"場所：東京の駅"_qs, u"雨。"_qs}, {}},
    };
    for (const Case &c : cases) {
        // The checks below don't stop the loop, so one run can report several cases, and the trace
        // ties each failure to its own.
        SCOPED_TRACE(c.name);
        const Printed pdf = printed(c.fountain);
        for (const QString &words : c.onTitlePage) {
            // Letter case is ignored here, so a title printed in capitals still counts as the one
            // typed.
            EXPECT_TRUE(pdf.titlePage.contains(squeezed(words), Qt::CaseInsensitive)) << words.toStdString();
            EXPECT_FALSE(pdf.body.contains(squeezed(words))) << words.toStdString();
        }
        for (const QString &words : c.inBody) {
            EXPECT_TRUE(pdf.body.contains(squeezed(words))) << words.toStdString();
            EXPECT_FALSE(pdf.titlePage.contains(squeezed(words))) << words.toStdString();
        }
        // This search heeds letter case, which is why a word cut from a heading is listed both
        // ways, as "PORCH" and "porch": it would be caught whether printed as typed or in
        // capitals.
        for (const QString &words : c.nowhere)
            EXPECT_FALSE((pdf.titlePage + pdf.body).contains(words)) << words.toStdString();
        // Checks both directions: a script expected to have a title page must print text on it,
        // and one whose opening lines merely contain a colon, such as "SUPER: PARIS, 1942", must
        // not gain one.
        EXPECT_EQ(pdf.titlePage.isEmpty(), c.onTitlePage.isEmpty());
    }
}

} // namespace tolvex

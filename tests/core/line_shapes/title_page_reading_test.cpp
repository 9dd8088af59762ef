// The title page read off a script's opening: its entries, where it opens under the writer's
// hidden lines and where the script starts, beside the openings that stay the script's.
#include "core/line_shapes/title_page_reading.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

/// The lines of `text` as the views the reading walks, kept alive by `storage`, with where each
/// starts.
line_shapes::TitleLines linesOf(const QString &text, QStringList &storage, QList<qsizetype> *offsets = nullptr)
{
    storage = text.split(u'\n');
    line_shapes::TitleLines lines;
    qsizetype offset = 0;
    for (const QString &line : storage) {
        lines.append(line);
        if (offsets)
            offsets->append(offset);
        offset += line.size() + 1;
    }
    return lines;
}

} // namespace

TEST(TitlePageReading, ReadsTheEntriesAndWhereTheScriptStarts)
{
    struct Case
    {
        const char *name;
        QString text;
        QStringList entries;   ///< "key:value"; none when the opening is no title page
        qsizetype opening;
        qsizetype consumed;
    };
    const Case cases[] = {
        {"a page over a heading", u"Title: A\nAuthor: B\n\nINT. HALL"_qs, {"Title:A", "Author:B"}, 0, 3},
        // The script opens on a group without a key between the page's groups, sentences or
        // not, unless a key only a page uses stands below it: a card keyed with a date or notes
        // pulls nothing in.
        {"a card between the page's groups",
         u"Title: THE LONGEST DAY\nAuthor: Jane Doe\n\nBLACK SCREEN.\n\nDate: June 6, 1944.\n\nEXT. BEACH - DAY"_qs,
         {"Title:THE LONGEST DAY", "Author:Jane Doe"}, 0, 3},
        {"a cold open over a source card",
         u"Title: THE CALL\nAuthor: Jane Doe\n\nA phone rings in the dark.\nNobody answers.\n\nSource: an anonymous caller."_qs,
         {"Title:THE CALL", "Author:Jane Doe\nA phone rings in the dark.\nNobody answers.", "Source:an anonymous caller."}, 0, 7},
        {"a cold open in German", u"Titel: DER ANRUF\nAutor: Max Mustermann\n\nSCHWARZBILD.\nEin Telefon klingelt.\n\nDatum: 1. Mai 1990"_qs,
         {"Titel:DER ANRUF", "Autor:Max Mustermann"}, 0, 3},
        {"a cold open in French", u"Titre : L'APPEL\nAuteur : Jean Dupont\n\nÉCRAN NOIR.\n\nSource : un appel anonyme."_qs,
         {"Titre :L'APPEL", "Auteur :Jean Dupont\nÉCRAN NOIR.", "Source :un appel anonyme."}, 0, 6},
        {"a cold open in Japanese over a date", u"タイトル：扉\n作者：山田太郎\n\n暗転\n\n日付：1990年5月1日\n\nINT。 病院-日"_qs,
         {"タイトル:扉", "作者:山田太郎"}, 0, 3},
        {"an opening over notes", u"Title: A\nAuthor: B\n\nOVER BLACK\n\nNotes: Shot on film.\n\nINT. HALL"_qs,
         {"Title:A", "Author:B"}, 0, 3},
        {"an opening over notes under a note",
         u"[[Draft two.]]\n\nTitle: A\nAuthor: B\n\nOVER BLACK\n\nNotes: Shot on film.\n\nINT. HALL"_qs,
         {"Title:A", "Author:B"}, 2, 5},
        {"a transition over a date", u"Title: A\nAuthor: B\n\nFADE IN:\n\nDate: June 6, 1944\n\nINT. HALL"_qs,
         {"Title:A", "Author:B"}, 0, 3},
        {"a question over a date", u"Title: A\nAuthor: B\n\nWhere is she?\n\nDate: June 6, 1944\n\nINT. HALL"_qs,
         {"Title:A", "Author:B"}, 0, 3},
        {"a transition over a date, no page", u"FADE IN:\n\nDate: June 6, 1944\n\nINT. HALL"_qs, {}, 0, 0},
        // Every line of a keyed group is the page's, whatever it ends in.
        {"a line of action right under the author", u"Title: A\nAuthor: B\nBLACK SCREEN.\n\nDate: 1944"_qs,
         {"Title:A", "Author:B\nBLACK SCREEN.", "Date:1944"}, 0, 5},
        // ...but for a line Fountain marks as the script's, typed under the entries without the
        // blank line: a transition, a page break, a section or a synopsis opens the script there.
        {"a transition right under the author", u"Title: A\nAuthor: B\nFADE IN:\n\nINT. HALL"_qs,
         {"Title:A", "Author:B"}, 0, 2},
        {"a transition in lower case right under the author", u"Title: A\nAuthor: B\nFade in:\n\nINT. HALL"_qs,
         {"Title:A", "Author:B"}, 0, 2},
        {"a transition under an indented value", u"Title: A\nContact:\n    jo@example.org\nSMASH CUT TO:\n\nINT. HALL"_qs,
         {"Title:A", "Contact:jo@example.org"}, 0, 3},
        {"a page break right under the author", u"Title: A\nAuthor: B\n===\n\nINT. HALL"_qs, {"Title:A", "Author:B"}, 0, 2},
        {"a section right under the author", u"Title: A\nAuthor: B\n# ACT ONE\n\nINT. HALL"_qs, {"Title:A", "Author:B"}, 0, 2},
        {"a synopsis right under the author", u"Title: A\nAuthor: B\n= A ferry crosses at night.\n\nINT. HALL"_qs,
         {"Title:A", "Author:B"}, 0, 2},
        {"a hashtag number under the author stays", u"Title: A\nAuthor: B\n#2 of 3\n\nINT. HALL"_qs,
         {"Title:A", "Author:B\n#2 of 3"}, 0, 4},
        {"an author left plural in brackets", u"Title: A\nAuthor(s): Jo Smith\nDraft date: May 1\n\nINT. HALL"_qs,
         {"Title:A", "Author(s):Jo Smith", "Draft date:May 1"}, 0, 4},
        {"an address under its contact",
         u"Title: THE ORCHARD\nAuthor: Jane Doe\n\nContact: Jane Doe\n14 Elm Rd.\nSpringfield\n555-0100\n\nDraft date: May 1\n\nINT. HALL"_qs,
         {"Title:THE ORCHARD", "Author:Jane Doe", "Contact:Jane Doe\n14 Elm Rd.\nSpringfield\n555-0100", "Draft date:May 1"}, 0, 10},
        {"an address indented under its contact",
         u"Title: THE ORCHARD\nAuthor: Jane Doe\n\nContact:\n    Jane Doe\n    14 Elm Rd.\n    555-0100\n\nDraft date: May 1\n\nINT. HALL"_qs,
         {"Title:THE ORCHARD", "Author:Jane Doe", "Contact:Jane Doe\n14 Elm Rd.\n555-0100", "Draft date:May 1"}, 0, 10},
        {"a source under the author", u"Title: THE DIARIES\nAuthor: Jo Park\nInspired by the diaries of A. B. Carr.\n\nINT. HALL"_qs,
         {"Title:THE DIARIES", "Author:Jo Park\nInspired by the diaries of A. B. Carr."}, 0, 4},
        {"a logline under a key of the writer's own",
         u"Title: THE ORCHARD\nLogline: A man plants a tree.\nIt outlives him.\n\nINT. HALL"_qs,
         {"Title:THE ORCHARD", "Logline:A man plants a tree.\nIt outlives him."}, 0, 4},
        // Credits set off between the title and a contact are the page's.
        {"a credit in capitals over a contact",
         u"Title: THE ORCHARD\n\nSTORY BY\nANA LIND AND\nOMAR SY\n\nContact: jane@example.org\n\nINT. HALL"_qs,
         {"Title:THE ORCHARD\nSTORY BY\nANA LIND AND\nOMAR SY", "Contact:jane@example.org"}, 0, 8},
        {"a company over a contact", u"Title: THE ORCHARD\n\nNORTHWIND FILMS LTD.\n\nContact: jane@example.org\n\nINT. HALL"_qs,
         {"Title:THE ORCHARD\nNORTHWIND FILMS LTD.", "Contact:jane@example.org"}, 0, 6},
        {"a source in a sentence over a contact", u"Title: THE ORCHARD\n\nFrom a story by Ana Lind.\n\nContact: jane@example.org\n\nINT. HALL"_qs,
         {"Title:THE ORCHARD\nFrom a story by Ana Lind.", "Contact:jane@example.org"}, 0, 6},
        // A credit's lines set off between the groups stay on the page when they are indented or
        // a key only a page uses stands below them; over a date alone they open the script.
        {"a credit set off unindented over a date",
         u"Title: CHARADE\nAuthor: Written by Peter Stone\n\nBased on a story by\n\nPeter Stone and Marc Behm\n\nDate: October 1st, 1962\n\nEXT. FIELD"_qs,
         {"Title:CHARADE", "Author:Written by Peter Stone"}, 0, 3},
        {"a credit set off unindented over the draft's date",
         u"Title: CHARADE\nAuthor: Written by Peter Stone\n\nBased on a story by\n\nPeter Stone and Marc Behm\n\nDraft date: October 1st, 1962\n\nEXT. FIELD"_qs,
         {"Title:CHARADE", "Author:Written by Peter Stone\nBased on a story by\nPeter Stone and Marc Behm", "Draft date:October 1st, 1962"}, 0, 9},
        {"a credit set off indented",
         u"Title: CHARADE\nAuthor: Written by Peter Stone\n\n      Based on a story by\n\n   Peter Stone and Marc Behm\n\nDate: October 1st, 1962\n\nEXT. FIELD"_qs,
         {"Title:CHARADE", "Author:Written by Peter Stone\nBased on a story by\nPeter Stone and Marc Behm", "Date:October 1st, 1962"}, 0, 9},
        // A story's place and time keyed in the writer's words, a date among them.
        {"a place and a date of the story", u"Lieu : Paris\nDate : 1920\n\nINT. CAFÉ - JOUR"_qs, {}, 0, 0},
        {"a date alone", u"Date: May 1\n\nINT. HALL"_qs, {"Date:May 1"}, 0, 2},
        // The page under the writer's hidden lines, which stay the script's.
        {"under a note of two lines", u"[[Draft two.\nSend to Anna.]]\n\nTitle: THE DOOR\nAuthor: Jane Doe\n\nINT. HALL"_qs,
         {"Title:THE DOOR", "Author:Jane Doe"}, 3, 6},
        {"under a boneyard", u"/* old title */\n\nTitle: THE DOOR\n\nINT. HALL"_qs, {"Title:THE DOOR"}, 2, 4},
        {"under a boneyard of several lines", u"/* Title: OLD\nAuthor: Me */\nTitle: THE DOOR\n\nINT. HALL"_qs,
         {"Title:THE DOOR"}, 2, 4},
        // The writer's notes and boneyards standing alone under the page's last entry are the
        // script's, as above its first; between its entries they stay in the value.
        {"a note under the last entry", u"Title: A\nContact:\n    jo@example.org\n[[check the address]]\n\nINT. HALL"_qs,
         {"Title:A", "Contact:jo@example.org"}, 0, 3},
        {"a boneyard under the last entry", u"Title: A\nContact: jo@example.org\n/* Draft date: May 1 */\n\nINT. HALL"_qs,
         {"Title:A", "Contact:jo@example.org"}, 0, 2},
        {"a note between entries", u"Title: A\n[[check]]\nAuthor: B\n\nINT. HALL"_qs, {"Title:A\n[[check]]", "Author:B"}, 0, 4},
        // What a value hides is kept as written: only the page's printing leaves it out.
        {"hidden text in a value", u"Title:\n    NIGHT SHIFT /* or DAY SHIFT? */\nAuthor: Sam Lee [[check]]\n\nINT. HALL"_qs,
         {"Title:NIGHT SHIFT /* or DAY SHIFT? */", "Author:Sam Lee [[check]]"}, 0, 4},
    };
    for (const Case &c : cases) {
        QStringList storage;
        const line_shapes::TitleLines lines = linesOf(c.text, storage);
        ASSERT_EQ(line_shapes::opensWithTitlePage(lines), !c.entries.isEmpty()) << c.name;
        if (c.entries.isEmpty())
            continue;
        const TitlePageExtraction page = line_shapes::readTitlePage(lines);
        QStringList entries;
        for (const auto &[key, value] : page.entries)
            entries.append(key + u':' + value);
        EXPECT_EQ(entries, c.entries) << c.name;
        EXPECT_EQ(page.opening, c.opening) << c.name;
        EXPECT_EQ(page.consumedLines, c.consumed) << c.name;
    }
}

// The hidden lines above a page open the body, so that none is lost.
TEST(TitlePageReading, KeepsTheHiddenLinesAboveThePage)
{
    struct Case
    {
        const char *name;
        QString text;
        QString above;
    };
    const Case cases[] = {
        {"a note", u"\n[[Draft two.]]\n\nTitle: A"_qs, u"[[Draft two.]]"_qs},
        {"a note of two lines", u"[[Draft two.\nSend to Anna.]]\n\nTitle: A"_qs, u"[[Draft two.\nSend to Anna.]]"_qs},
        {"a boneyard and a note", u"/* old\ntitle */\n\n[[x]]\nTitle: A"_qs, u"/* old\ntitle */\n\n[[x]]"_qs},
        {"nothing", u"\nTitle: A"_qs, QString()},
    };
    for (const Case &c : cases) {
        QStringList storage;
        QList<qsizetype> offsets;
        const line_shapes::TitleLines lines = linesOf(c.text, storage, &offsets);
        const TitlePageExtraction page = line_shapes::readTitlePage(lines);
        EXPECT_EQ(line_shapes::notesAboveTitlePage(c.text, lines, offsets, page.opening), c.above) << c.name;
    }
}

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
        // The script opens on a line of action between the page's groups, whatever is keyed after it.
        {"a card between the page's groups",
         u"Title: THE LONGEST DAY\nAuthor: Jane Doe\n\nBLACK SCREEN.\n\nDate: June 6, 1944.\n\nEXT. BEACH - DAY"_qs,
         {"Title:THE LONGEST DAY", "Author:Jane Doe"}, 0, 3},
        {"a cold open over a source card",
         u"Title: THE CALL\nAuthor: Jane Doe\n\nA phone rings in the dark.\nNobody answers.\n\nSource: an anonymous caller."_qs,
         {"Title:THE CALL", "Author:Jane Doe"}, 0, 3},
        {"a cold open in German", u"Titel: DER ANRUF\nAutor: Max Mustermann\n\nSCHWARZBILD.\nEin Telefon klingelt.\n\nDatum: 1. Mai 1990"_qs,
         {"Titel:DER ANRUF", "Autor:Max Mustermann"}, 0, 3},
        {"a cold open in French", u"Titre : L'APPEL\nAuteur : Jean Dupont\n\nÉCRAN NOIR.\n\nSource : un appel anonyme."_qs,
         {"Titre :L'APPEL", "Auteur :Jean Dupont"}, 0, 3},
        {"a line of action right under the author", u"Title: A\nAuthor: B\nBLACK SCREEN.\n\nDate: 1944"_qs,
         {"Title:A", "Author:B"}, 0, 2},
        // A credit's lines set off between the groups stay on the page, indented or not.
        {"a credit set off unindented",
         u"Title: CHARADE\nAuthor: Written by Peter Stone\n\nBased on a story by\n\nPeter Stone and Marc Behm\n\nDate: October 1st, 1962\n\nEXT. FIELD"_qs,
         {"Title:CHARADE", "Author:Written by Peter Stone\nBased on a story by\nPeter Stone and Marc Behm", "Date:October 1st, 1962"}, 0, 9},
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

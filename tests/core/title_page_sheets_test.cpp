// A title page flowed over sheets: one sheet while it fits, every line of every field kept, in
// order, when it does not.
#include "core/title_page_sheets.h"

#include "cast_list_title_page.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace tolvex {
namespace {

/// The lines each custom field prints over all sheets, joined back into whole fields.
std::vector<TitlePageField> joinedFields(const std::vector<TitlePageSheet> &sheets)
{
    std::vector<TitlePageField> fields;
    for (const TitlePageSheet &sheet : sheets) {
        for (std::size_t i = 0; i < sheet.fields.customFields.size(); ++i) {
            const TitlePageField &field = sheet.fields.customFields.at(i);
            if (i == 0 && sheet.continuesField) {
                EXPECT_FALSE(fields.empty());
                fields.back().value += u'\n' + field.value;
            } else {
                fields.push_back(field);
            }
        }
    }
    return fields;
}

TEST(TitlePageSheets, APageThatFitsIsOneSheetAsItWas)
{
    TitlePageInfo few = testing::castListTitlePage(6);
    TitlePageInfo longNotes;
    longNotes.title = QStringLiteral("Notes only");
    longNotes.notes = QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix\nseven");
    for (const TitlePageInfo &page : {TitlePageInfo(), few, longNotes}) {
        const std::vector<TitlePageSheet> sheets = TitlePageSheets::split(page, TitlePageLayout::standard());
        ASSERT_EQ(sheets.size(), 1u) << page.title.toStdString();
        EXPECT_EQ(sheets.front().fields, page);
        EXPECT_FALSE(sheets.front().continuation);
        EXPECT_FALSE(sheets.front().continuesField);
    }
}

TEST(TitlePageSheets, ATitleOfSeveralLinesMovesTheCreditBlockDownByItsFurtherLines)
{
    const TitlePageLayout &layout = TitlePageLayout::standard();
    auto creditTop = [&](const QString &title) {
        TitlePageInfo page;
        page.title = title;
        page.credit = QStringLiteral("Written by");
        return TitlePageSheets::creditTop(page, layout);
    };
    const double line = creditTop(QStringLiteral("One\nTwo")) - layout.creditTop;
    EXPECT_GE(line, 12);
    EXPECT_LE(line, layout.creditLineSpacing + 2);
    struct Case
    {
        const char *name;
        QString title;
        int furtherLines;
    };
    const Case cases[] = {
        {"no title prints UNTITLED on one line", QString(), 0},
        {"a title of one line", QStringLiteral("Harbour Lights"), 0},
        {"four lines of its own", QStringLiteral("The Long Night\nOf The Lighthouse\nKeeper And His\nOnly Daughter"), 3},
        // Sixty capitals fill the 432-point line; a longer title wraps onto a second.
        {"a title too wide for one line wraps", QString(QStringLiteral("LIGHTHOUSE ")).repeated(6).trimmed(), 1},
        // Measured as printed: thirty-one "ß" print as sixty-two capitals.
        {"a title its capitals make too wide wraps", QString(31, QChar(0xdf)), 1},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(creditTop(c.title), layout.creditTop + c.furtherLines * line) << c.name;
}

TEST(TitlePageSheets, FieldsATallTitlePushesPastTheFirstSheetGoOnToTheNext)
{
    const TitlePageLayout &layout = TitlePageLayout::standard();
    // The longest cast list that still fits the first sheet under a title of one line.
    int castLines = 1;
    while (TitlePageSheets::split(testing::castListTitlePage(castLines + 1), layout).size() == 1)
        ++castLines;
    ASSERT_LT(castLines, 60);
    TitlePageInfo page = testing::castListTitlePage(castLines);
    page.title = QStringLiteral("The Long Night\nOf The Lighthouse\nKeeper And His\nOnly Daughter");
    const std::vector<TitlePageSheet> sheets = TitlePageSheets::split(page, layout);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets.front().fields.title, page.title);
    EXPECT_TRUE(sheets.back().continuation);
    EXPECT_EQ(joinedFields(sheets), page.customFields);
}

TEST(TitlePageSheets, ACastListTallerThanThePageGoesOnOverSheetsKeepingEveryLine)
{
    const TitlePageInfo page = testing::castListTitlePage(120);
    const std::vector<TitlePageSheet> sheets = TitlePageSheets::split(page, TitlePageLayout::standard());
    ASSERT_GE(sheets.size(), 3u);

    const TitlePageSheet &first = sheets.front();
    EXPECT_FALSE(first.continuation);
    EXPECT_EQ(first.fields.title, page.title);
    EXPECT_EQ(first.fields.contact, page.contact);
    EXPECT_EQ(first.fields.draftDate, page.draftDate);
    for (std::size_t i = 1; i < sheets.size(); ++i) {
        EXPECT_TRUE(sheets.at(i).continuation) << i;
        EXPECT_TRUE(sheets.at(i).fields.title.isEmpty()) << i;
        EXPECT_TRUE(sheets.at(i).fields.contact.isEmpty()) << i;
    }
    EXPECT_EQ(joinedFields(sheets), page.customFields);

    QStringList notes;
    for (const TitlePageSheet &sheet : sheets) {
        if (!sheet.fields.notes.isEmpty())
            notes << sheet.fields.notes;
    }
    EXPECT_EQ(notes.join(u'\n'), page.notes);
    EXPECT_TRUE(sheets.back().fields.notes.contains(QStringLiteral("NOTEWORD3")));
}

TEST(TitlePageSheets, NotesTooLongForTheFirstSheetFollowOnTheNext)
{
    TitlePageInfo page;
    page.title = QStringLiteral("Long notes");
    QStringList lines;
    for (int i = 1; i <= 90; ++i)
        lines << QStringLiteral("Note line %1").arg(i);
    page.notes = lines.join(u'\n');
    const std::vector<TitlePageSheet> sheets = TitlePageSheets::split(page, TitlePageLayout::standard());
    ASSERT_GE(sheets.size(), 2u);
    QStringList printed;
    for (const TitlePageSheet &sheet : sheets) {
        if (!sheet.fields.notes.isEmpty())
            printed << sheet.fields.notes;
    }
    EXPECT_EQ(printed.join(u'\n'), page.notes);
}

/// A field of `count` numbered lines, each starting with `word`.
QString numberedLines(const QString &word, int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("%1 %2").arg(word).arg(i);
    return lines.join(u'\n');
}

TEST(TitlePageSheets, EveryLineOfEveryFieldIsOnExactlyOneSheetInOrder)
{
    const TitlePageLayout &layout = TitlePageLayout::standard();
    struct Case
    {
        const char *name;
        std::function<void(TitlePageInfo &)> make;
    };
    const Case cases[] = {
        // A cast list set as the contact block, as Final Draft files carry one.
        {"a contact block of 37 lines", [](TitlePageInfo &p) { p.contact = numberedLines(QStringLiteral("Player"), 37); }},
        {"a title of 32 lines above credit, author and contact",
         [](TitlePageInfo &p) { p.title = numberedLines(QStringLiteral("Title"), 32); }},
        {"a title of 28 lines", [](TitlePageInfo &p) { p.title = numberedLines(QStringLiteral("Title"), 28); }},
        {"a title taller than a sheet", [](TitlePageInfo &p) { p.title = numberedLines(QStringLiteral("Title"), 90); }},
        {"forty authors", [](TitlePageInfo &p) { p.author = numberedLines(QStringLiteral("Author"), 40); }},
        {"a long source and episode",
         [](TitlePageInfo &p) {
             p.source = numberedLines(QStringLiteral("Source"), 30);
             p.episode = numberedLines(QStringLiteral("Episode"), 10);
         }},
        {"a long revision history beside the contact",
         [](TitlePageInfo &p) {
             p.revision = numberedLines(QStringLiteral("Revision"), 20);
             p.copyright = numberedLines(QStringLiteral("Copyright"), 12);
         }},
        {"everything long at once",
         [](TitlePageInfo &p) {
             p.title = numberedLines(QStringLiteral("Title"), 30);
             p.contact = numberedLines(QStringLiteral("Player"), 60);
             p.notes = numberedLines(QStringLiteral("Note"), 50);
             p.customFields.push_back({QStringLiteral("Cast"), numberedLines(QStringLiteral("Cast"), 50)});
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TitlePageInfo page;
        page.title = QStringLiteral("Harbour Lights");
        page.credit = QStringLiteral("Written by");
        page.author = QStringLiteral("Mara Quinn");
        page.contact = QStringLiteral("Mara Quinn\n14 Pier Road");
        page.draftDate = QStringLiteral("Draft 3");
        c.make(page);
        const std::vector<TitlePageSheet> sheets = TitlePageSheets::split(page, layout);
        ASSERT_GE(sheets.size(), 2u) << "too tall for one sheet";

        // Each field's lines, read over the sheets in order, are the field as typed.
        TitlePageInfo joined;
        for (const TitlePageSheet &sheet : sheets) {
            for (QString TitlePageInfo::*field :
                 {&TitlePageInfo::title, &TitlePageInfo::credit, &TitlePageInfo::author, &TitlePageInfo::source,
                  &TitlePageInfo::episode, &TitlePageInfo::contact, &TitlePageInfo::draftDate, &TitlePageInfo::revision,
                  &TitlePageInfo::copyright, &TitlePageInfo::notes}) {
                if (sheet.fields.*field == QString())
                    continue;
                joined.*field += (joined.*field).isEmpty() ? sheet.fields.*field : u'\n' + sheet.fields.*field;
            }
        }
        joined.customFields = joinedFields(sheets);
        EXPECT_EQ(joined, page);

        EXPECT_FALSE(sheets.front().continuation);
        for (std::size_t i = 1; i < sheets.size(); ++i)
            EXPECT_TRUE(sheets.at(i).continuation) << i;
        // The first sheet keeps the page's opening and its bottom row in their places.
        EXPECT_TRUE(page.title.startsWith(sheets.front().fields.title));
        EXPECT_FALSE(sheets.front().fields.contact.isEmpty());
        EXPECT_LE(sheets.front().bottomRowTop, layout.bottomRowTop);
    }
}

} // namespace
} // namespace tolvex

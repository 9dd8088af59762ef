// A title page flowed over sheets: one sheet while it fits, every line of every field kept, in
// order, when it does not.
#include "core/title_page_sheets.h"

#include "cast_list_title_page.h"

#include <QStringList>

#include <gtest/gtest.h>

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
        EXPECT_EQ(sheets.front(), (TitlePageSheet{page, false, false}));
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

} // namespace
} // namespace tolvex

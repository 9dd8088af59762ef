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

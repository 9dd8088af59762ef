// The title page editor: what reaches the document on each way out of the sheet.
#include "app/preview/title_page_editor_sheet.h"
#include "app/preview/title_page_page_view.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tolvex::preview {
namespace {

TitlePageInfo importedPage()
{
    TitlePageInfo page;
    page.title = QStringLiteral("Harbour");
    page.author = QStringLiteral("Ann Lee");
    page.copyright = QStringLiteral("(c) 2026");
    page.customFields = {{QStringLiteral("Format"), QStringLiteral("Feature")}};
    return page;
}

// Plays the part of the document around a real sheet. The sheet is declared last because its
// constructor is handed the document, and the callback it keeps works on the members above it.
struct Sheet
{
    TitlePageInfo document = importedPage();
    int writes = 0;
    bool refuses = false;   ///< the document refuses every write, as at its limits
    TitlePageEditorSheet sheet;

    Sheet()
        : sheet(document, [this](const TitlePageInfo &page) {
            // Counted before the refusal, so refused attempts are included in the number of
            // writes.
            ++writes;
            if (refuses)
                return false;
            document = page;
            return true;
        })
    {
        // Shown at once, so that a hidden sheet later in a test means it was closed.
        sheet.show();
    }

    // Gives null for an unknown label and also for a multi-line field, since the cast accepts
    // single-line edits only.
    QLineEdit *line(const char *label) { return qobject_cast<QLineEdit *>(sheet.field(QString::fromUtf8(label))); }
};

TEST(TitlePageEditorSheet, FieldsAreInFormOrderAndShowTheDocument)
{
    Sheet s;
    for (const char *label : {"Title", "Episode", "Credit", "Author", "Source", "Draft date", "Revision"})
        EXPECT_TRUE(s.line(label)) << label;
    EXPECT_TRUE(qobject_cast<QPlainTextEdit *>(s.sheet.field("Contact")));
    EXPECT_TRUE(qobject_cast<QPlainTextEdit *>(s.sheet.field("Notes")));
    EXPECT_FALSE(s.sheet.field("Copyright"));
    EXPECT_EQ(s.line("Title")->text(), "Harbour");
    EXPECT_EQ(s.line("Author")->text(), "Ann Lee");
}

TEST(TitlePageEditorSheet, CancelAndEscapeLeaveTheDocumentAlone)
{
    for (bool escape : {false, true}) {
        Sheet s;
        // The typed text lands after the existing title, because the cursor stands at the end of a
        // line edit once its text has been set.
        QTest::keyClicks(s.line("Title"), " Lights");
        EXPECT_EQ(s.sheet.working().title, "Harbour Lights");
        EXPECT_EQ(s.sheet.preview()->titlePage().title, "Harbour Lights") << "the preview follows the typing";
        if (escape)
            QTest::keyClick(&s.sheet, Qt::Key_Escape);
        else
            s.sheet.cancelButton()->click();
        EXPECT_FALSE(s.sheet.isVisible());
        EXPECT_EQ(s.writes, 0);
        EXPECT_EQ(s.document, importedPage());
    }
}

TEST(TitlePageEditorSheet, UpdateWritesTheWholeWorkingCopyIncludingFieldsWithoutControls)
{
    Sheet unchanged;
    // Update Page writes even when nothing was edited, and the page written must equal the one
    // that was loaded.
    unchanged.sheet.updateButton()->click();
    EXPECT_EQ(unchanged.writes, 1);
    EXPECT_EQ(unchanged.document, importedPage());

    Sheet edited;
    edited.line("Title")->clear();
    QTest::keyClicks(edited.line("Title"), "  New  ");
    QTest::keyClicks(qobject_cast<QPlainTextEdit *>(edited.sheet.field("Contact")), "Agent");
    QTest::keyClick(edited.line("Revision"), Qt::Key_Return);
    EXPECT_EQ(edited.writes, 1) << "Return presses Update Page";
    EXPECT_EQ(edited.document.title, "  New  ") << "nothing is trimmed";
    EXPECT_EQ(edited.document.contact, "Agent");
    EXPECT_EQ(edited.document.copyright, "(c) 2026");
    EXPECT_EQ(edited.document.customFields, importedPage().customFields);
}

// Regression: a write the document refused (at its size limit) closed the sheet all the same,
// and every field typed in it was lost. Refused, Update Page and Delete Page leave the sheet up
// with the writer's values, to be shortened or cancelled.
TEST(TitlePageEditorSheet, ARefusedWriteKeepsTheSheetOpenWithTheWritersValues)
{
    Sheet s;
    s.refuses = true;
    // Answers yes in place of a real question, so the delete goes straight on to the write that
    // gets refused.
    s.sheet.setDeleteConfirmation([] { return true; });
    QTest::keyClicks(s.line("Source"), "Based on the novel");
    s.sheet.updateButton()->click();
    EXPECT_TRUE(s.sheet.isVisible());
    EXPECT_EQ(s.line("Source")->text(), "Based on the novel");
    EXPECT_EQ(s.sheet.working().source, "Based on the novel");
    s.sheet.deleteButton()->click();
    EXPECT_TRUE(s.sheet.isVisible());
    // A refused delete must not have emptied the working copy, or the writer would be left with a
    // blank form.
    EXPECT_EQ(s.sheet.working().title, "Harbour");
    // One attempt came from Update Page and one from Delete Page.
    EXPECT_EQ(s.writes, 2);
    EXPECT_EQ(s.document, importedPage());

    // The same sheet must still be usable after two refusals, and the source typed before them is
    // what gets written.
    s.refuses = false;
    s.sheet.updateButton()->click();
    EXPECT_FALSE(s.sheet.isVisible());
    EXPECT_EQ(s.document.source, "Based on the novel");
}

TEST(TitlePageEditorSheet, TodayReplacesTheDateInTheWorkingCopyOnly)
{
    Sheet s;
    s.line("Draft date")->setText("old");
    s.sheet.todayButton()->click();
    // Pressed twice to show that the date replaces the field's text and is not added to it.
    s.sheet.todayButton()->click();
    EXPECT_EQ(s.sheet.working().draftDate, longDateText(QDate::currentDate()));
    EXPECT_EQ(s.line("Draft date")->text(), s.sheet.working().draftDate);
    EXPECT_EQ(s.writes, 0);
}

TEST(TitlePageEditorSheet, DeleteAsksFirstAndThenWritesTheEmptyPage)
{
    Sheet s;
    QTest::keyClicks(s.line("Title"), "!");
    int asked = 0;
    // Declines the first question and accepts the second, so one sheet goes through both outcomes.
    s.sheet.setDeleteConfirmation([&] { return ++asked > 1; });
    s.sheet.deleteButton()->click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(s.writes, 0);
    EXPECT_TRUE(s.sheet.isVisible()) << "a cancelled delete keeps the sheet and its edits";
    EXPECT_EQ(s.sheet.working().title, "Harbour!");

    s.sheet.deleteButton()->click();
    EXPECT_EQ(s.writes, 1);
    EXPECT_TRUE(s.document.isEmpty());
    EXPECT_TRUE(s.document.customFields.empty());
    EXPECT_FALSE(s.sheet.isVisible());
}

TEST(TitlePageEditorSheet, PreviewIsTheTitlePageScaledDown)
{
    Sheet s;
    EXPECT_DOUBLE_EQ(s.sheet.preview()->scale(), 0.55);
    // The page is 612 by 792 points, and at 0.55 that makes 336.6 by 435.6.
    EXPECT_NEAR(s.sheet.preview()->paperRect().width(), 336.6, 0.01);
    EXPECT_NEAR(s.sheet.preview()->paperRect().height(), 435.6, 0.01);
    s.sheet.resize(900, 650);
    s.sheet.grab().save(QStringLiteral("title-page-editor.png"));
}

TEST(LongDateText, LongStyleWithoutWeekday)
{
    const QDate date(2026, 12, 12);
    // The locale is passed in explicitly, so the expected text does not depend on the language of
    // the machine running the test.
    EXPECT_EQ(longDateText(date, QLocale(QLocale::English, QLocale::UnitedStates)), "December 12, 2026");
    EXPECT_EQ(longDateText(date, QLocale(QLocale::German, QLocale::Germany)), "12. Dezember 2026");
    EXPECT_EQ(longDateText(date, QLocale(QLocale::French, QLocale::France)), "12 décembre 2026");
}

} // namespace
} // namespace tolvex::preview

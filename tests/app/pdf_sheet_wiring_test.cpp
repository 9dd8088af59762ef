// How the window fills its screenplay PDF sheet: the script's name, and which options outlive
// the sheet from one opening to the next.
#include "app/window/actions/screenplay_pdf_actions.h"

#include "app/kit/menu_commands.h"

#include "export_test_support.h"
#include "cast_list_title_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <functional>

namespace tolvex {
namespace {

using PdfSheetWiringTest = testing::SampleWindowTest;

// Finds the group by its type among the window's action groups; null when the window has none.
ScreenplayPdfActions *pdfActions(DocumentWindow *window)
{
    for (WindowActionGroup *group : window->actionGroups()) {
        if (auto *actions = qobject_cast<ScreenplayPdfActions *>(group))
            return actions;
    }
    return nullptr;
}

// Finds a box by its exact label, so rewording a label in the sheet means changing it here too.
// Null when no box matches.
QCheckBox *checkBox(QWidget *sheet, const char *text)
{
    for (QCheckBox *box : sheet->findChildren<QCheckBox *>()) {
        if (box->text() == QLatin1String(text))
            return box;
    }
    return nullptr;
}

// Each case takes away one source of the name: the title page first, then the save name, until the
// fixed word Untitled is left.
TEST_F(PdfSheetWiringTest, TheSheetNamesTheScriptByItsTitlePageBeforeItsSaveName)
{
    // The first title also carries emphasis marks and a bracketed note, and both must be gone from
    // the name shown.
    const struct
    {
        const char *title;
        const char *saveName;
        const char *shown;
    } cases[] = {
        {"**Night Shift** [[working title]]", "Pilot Draft", "Night Shift"},
        {"", "Pilot Draft", "Pilot Draft"},
        {"", "", "Untitled"},
    };
    ScreenplayPdfActions *actions = pdfActions(window);
    ASSERT_NE(actions, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        // Edits a copy and sets it back whole, so the title and the save name reach the document
        // in one change.
        TolvexDocument value = document->value();
        value.titlePage.title = QString::fromUtf8(c.title);
        value.suggestedSaveName = QString::fromUtf8(c.saveName);
        document->setValue(value);

        actions->openSheet();
        QApplication::processEvents();
        ASSERT_NE(actions->sheet(), nullptr);
        // Looks through all labels of the sheet, but one of them must have the name as its whole
        // text, so leftover marks around it would fail.
        QStringList labels;
        for (QLabel *label : actions->sheet()->findChildren<QLabel *>())
            labels << label->text();
        EXPECT_TRUE(labels.contains(QString::fromUtf8(c.shown))) << labels.join(u'|').toStdString();
        // Closes the sheet before the next case, which opens it again for another name.
        actions->sheet()->reject();
        QApplication::processEvents();
    }
}

// Three check boxes must survive a closed sheet, while the scene scope, the character and the
// treatment of sides return to their starting values.
TEST_F(PdfSheetWiringTest, ReopeningKeepsTheSwitchesAndSetsTheScopeAfresh)
{
    ScreenplayPdfActions *actions = pdfActions(window);
    actions->openSheet();
    QApplication::processEvents();
    PdfExportSheet *sheet = actions->sheet();
    ASSERT_NE(sheet, nullptr);
    // The character a newly opened sheet starts with, kept to compare with the second opening.
    const QString firstCharacter = sheet->characterPicker()->currentText();
    ASSERT_GE(sheet->characterPicker()->count(), 2) << "the sample has several characters";
    // Flipped from whatever it starts as, so the check after reopening cannot pass merely because
    // the sheet went back to its default.
    const bool titlePage = checkBox(sheet, "Include title page")->isChecked();
    checkBox(sheet, "Include title page")->setChecked(!titlePage);
    checkBox(sheet, "Include notes in output")->setChecked(true);
    checkBox(sheet, "Mark revisions (changes since last draft)")->setChecked(true);
    sheet->characterPicker()->setCurrentIndex(1);
    // If no button has this label the loop changes nothing, and the assertion after it stops the
    // test before it could pass without a real change.
    for (QRadioButton *button : sheet->findChildren<QRadioButton *>()) {
        if (button->text() == QString::fromUtf8("Scenes only \u2014 no marking"))
            button->setChecked(true);
    }
    ASSERT_EQ(sheet->options().sidesTreatment, SidesTreatment::none);
    // The sheet is cancelled, not exported: the switches have to be remembered even then.
    sheet->reject();
    QApplication::processEvents();

    actions->openSheet();
    QApplication::processEvents();
    // Asks for the sheet again, since the earlier pointer belongs to the one just rejected.
    sheet = actions->sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(checkBox(sheet, "Include title page")->isChecked(), !titlePage);
    EXPECT_TRUE(checkBox(sheet, "Include notes in output")->isChecked());
    EXPECT_TRUE(checkBox(sheet, "Mark revisions (changes since last draft)")->isChecked());
    const PdfExportOptions options = sheet->options();
    EXPECT_EQ(options.scope.mode, ExportMode::wholeScript);
    EXPECT_EQ(options.character, firstCharacter);
    // Highlight is back although the first sheet was left on no marking.
    EXPECT_EQ(options.sidesTreatment, SidesTreatment::highlight);
    sheet->reject();
}

// Reads the two numbers out of the summary, exports through the sheet's own button, then counts
// the pages and scene headings in the PDF that the preview holds.
TEST_F(PdfSheetWiringTest, TheSheetCountsThePagesAndScenesTheFileHolds)
{
    // What the sheet says the export holds is what the file holds: every sheet of paper the title
    // page takes (a cast list can take several), and the scenes chosen.
    TitlePageInfo shortPage;
    shortPage.title = QStringLiteral("Night Ferry");
    shortPage.author = QStringLiteral("Ada Quill");
    const struct
    {
        const char *name;
        TitlePageInfo titlePage;
        bool includeTitlePage;
        // Left as {} for the whole script. A range gives its first and last scene, so 1 to 3 is
        // three scenes; chosen scenes are listed in the set.
        ExportSceneScope scope;
    } cases[] = {
        {"whole script under a one-sheet title page", shortPage, true, {}},
        {"whole script without its title page", shortPage, false, {}},
        {"whole script under a cast list", testing::castListTitlePage(), true, {}},
        {"a range of scenes under a cast list", testing::castListTitlePage(), true, {ExportMode::sceneRange, 1, 3, {}}},
        {"chosen scenes under a cast list", testing::castListTitlePage(), true, {ExportMode::individual, 0, 0, {0, 2}}},
        {"chosen scenes without the cast list", testing::castListTitlePage(), false, {ExportMode::individual, 0, 0, {0, 2}}},
    };
    ScreenplayPdfActions *actions = pdfActions(window);
    ASSERT_NE(actions, nullptr);
    ReportPresenter &presenter = ReportPresenter::of(window);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TolvexDocument value = document->value();
        value.titlePage = c.titlePage;
        document->setValue(value);
        // The headings counted below come from the window's derived data, which must match the
        // document just set before the sheet opens.
        window->ensureDerivedCurrent();

        actions->openSheet();
        QApplication::processEvents();
        PdfExportSheet *sheet = actions->sheet();
        ASSERT_NE(sheet, nullptr);
        // Set in every case, because the sheet remembers this switch from one opening to the next:
        // the second case turns it off and the third needs it on.
        checkBox(sheet, "Include title page")->setChecked(c.includeTitlePage);
        sheet->picker()->setScope(c.scope);
        // Accepts singular and plural. From "~2 pages</b> · 3 scenes" it captures 2 and 3, the
        // numbers compared with the file further down.
        const QRegularExpressionMatch shown =
            QRegularExpression(QStringLiteral("~(\\d+) pages?</b> · (\\d+) scenes?")).match(sheet->summaryText());
        ASSERT_TRUE(shown.hasMatch()) << sheet->summaryText().toStdString();
        ASSERT_TRUE(sheet->exportButton()->isEnabled());
        sheet->exportButton()->click();
        ASSERT_TRUE(testing::reportPreviewShown(presenter));

        const auto pdf = testing::loadPdf(presenter.reportPreview()->pdfPath);
        ASSERT_NE(pdf, nullptr);
        EXPECT_EQ(pdf->numPages(), shown.captured(1).toInt());
        // Line breaks in the extracted text become single spaces, so a heading that wraps in the
        // PDF can still be found in one piece.
        const QString printed = testing::pdfText(presenter.reportPreview()->pdfPath).simplified();
        int headings = 0;
        for (const FountainElement &element : window->derived().parsed().elements) {
            // Counts script headings whose upper-case text occurs anywhere in the PDF. This relies
            // on the sample's headings being distinct: two equal ones would both count when just
            // one of them was printed.
            if (element.type == FountainElementType::sceneHeading && printed.contains(element.text.toUpper()))
                ++headings;
        }
        EXPECT_EQ(headings, shown.captured(2).toInt());
        // Puts the preview away so that the next case looks at its own file.
        presenter.dismissReportPreview();
        QApplication::processEvents();
    }
}


// Runs each way out twice: first with no answer to the warning, when nothing may go out, then with
// a yes.
TEST_F(PdfSheetWiringTest, ACharacterNoFontDrawsIsNamedBeforeExportOrPrintAndNothingGoesOutSilently)
{
    TolvexDocument value = document->value();
    // Code point 50000 (hex) lies above FFFF, so it takes two UTF-16 units in a QString; fromUcs4
    // makes that pair.
    value.text += QStringLiteral("\n\nINT. VAULT - NIGHT\n\nThe sign reads ") + QString::fromUcs4(U"\U00050000")
                  + QStringLiteral(".\n");
    document->setValue(value);
    QApplication::processEvents();

    struct Case
    {
        const char *name;
        // The label expected on the button that goes on, which differs between printing and
        // exporting.
        QString accept;
        std::function<bool()> run;   ///< whether pages went out
    };
    ScreenplayPdfActions *actions = pdfActions(window);
    ASSERT_NE(actions, nullptr);
    const QString printed = path(QStringLiteral("printed.pdf"));
    const Case cases[] = {
        {"export", QStringLiteral("Export Anyway"),
         [&] { return actions->exportPDF(ExportSelection::wholeScript()); }},
        {"print", QStringLiteral("Print Anyway"),
         [&] {
             // The command's outcome is read from the prompts: one more print title than before
             // means that a print was started.
             const qsizetype before = prompts.printTitles.size();
             prompts.printToPdf = printed;
             window->handleCommand(QString::fromLatin1(Commands::printScreenplay));
             return prompts.printTitles.size() > before;
         }},
        {"review copy", QStringLiteral("Export Anyway"),
         [&] {
             const QString review = path(QStringLiteral("review.pdf"));
             // Removes any file of an earlier run, so finding one afterwards shows that this run
             // wrote it.
             QFile::remove(review);
             prompts.exportLocations = {review};
             return exportReviewPDF() && QFile::exists(review);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Questions and answers of the case before must go: an old question would break the count
        // of one, and a leftover yes would let the first run through.
        prompts.questions.clear();
        prompts.answers.clear();
        EXPECT_FALSE(c.run()) << "unanswered, nothing goes out";
        // One run asks once, and the question has to name the character by code point, not just
        // say that something is missing.
        ASSERT_EQ(prompts.questions.size(), 1u);
        EXPECT_TRUE(prompts.questions.front().informativeText.contains(QStringLiteral("U+50000 UNASSIGNED CHARACTER")))
            << prompts.questions.front().informativeText.toStdString();
        EXPECT_EQ(prompts.questions.front().acceptLabel, c.accept);

        // With a single yes queued, the same action must now go through, which shows that the
        // warning alone held it back.
        prompts.answers.push_back(true);
        EXPECT_TRUE(c.run()) << "the writer chose to go on";
    }
}

} // namespace
} // namespace tolvex

// A note's preview is drawn on a pool thread, however long the note: showing or editing it never
// holds the window, the pages come once drawn and only those in sight are drawn as pictures, a
// later text's pages are never replaced by an earlier one's, and the full-size sheet opens at once.
#include "app/kit/export_jobs.h"
#include "app/materials/material_detail_pane.h"
#include "app/materials/materials_panel.h"
#include "app/materials/note_preview.h"
#include "app/sheets/report_preview_sheet.h"
#include "core/private_temporary_folder.h"
#include "output/report_theme.h"

#include "export_test_support.h"
#include "held_pool.h"
#include "keys_from_the_window_system.h"
#include "wait_for.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QUndoStack>

namespace tolvex {
namespace {

using testing::HeldPool;

/// A register kept as a note: a list of `count` entries, some forty pages of them at 1,500.
QString longList(int count)
{
    QString text = QStringLiteral("# Props register\n\n");
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("- item %1 with some words\n").arg(i);
    return text;
}

class NotePreviewDrawnElsewhereTest : public testing::SampleWindowTest
{
protected:
    void SetUp() override
    {
        SampleWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        window->setSidePanelShown(SidePanel::materials, true);
        panel = qobject_cast<MaterialsPanel *>(window->sidePanel(SidePanel::materials));
        ASSERT_NE(panel, nullptr);
    }

    QUuid addNote(const QString &name, const QString &text)
    {
        EXPECT_EQ(panel->addFiles({writeFile(name, text.toUtf8())}), 1);
        return document->value().attachments.items.back().id;
    }

    MaterialsPanel *panel = nullptr;
};

// Regression: a note's preview was drawn, read back and made into pictures of every page on the
// window's thread: a register of thousands of lines held the window for seconds each time it
// was shown or edited, and kept every page's picture in memory.
TEST_F(NotePreviewDrawnElsewhereTest, ALongNoteIsDrawnElsewhereWhileTheWriterGoesOnTypingInIt)
{
    const QUuid note = addNote(QStringLiteral("register.md"), longList(1500));
    MaterialDetailPane *pane = nullptr;
    {
        HeldPool held;
        panel->select(note);
        pane = panel->detailPane();
        ASSERT_NE(pane, nullptr);
        ASSERT_NE(pane->preview(), nullptr);
        EXPECT_EQ(pane->preview()->pageCount(), 0) << "the note was drawn on the window's thread";
        EXPECT_FALSE(pane->preview()->focusPolicy() & Qt::TabFocus);

        // The writer goes on while it is drawn: into the note, and the keys reach it.
        pane->editButton()->click();
        ASSERT_TRUE(pane->isEditing());
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, 30000));
        pane->editor()->setFocus();
        pane->editor()->moveCursor(QTextCursor::End);
        testing::typeWhileBusy(QStringLiteral("last entry"));
        WAIT_FOR_TRUE(pane->editor()->toPlainText().endsWith(QStringLiteral("last entry")), 10000);
        // "Done": the edited text is drawn in its turn; the window does not wait for it either.
        pane->editButton()->click();
        ASSERT_FALSE(pane->isEditing());
        ASSERT_NE(pane->preview(), nullptr);
        EXPECT_TRUE(pane->preview()->isPreparing());
    }
    NotePreview *preview = pane->preview();
    WAIT_FOR_TRUE(!preview->isPreparing() && preview->pageCount() > 10, 120000);
    const auto pictures = [preview] {
        int drawn = 0;
        for (int i = 0; i < preview->pageCount(); ++i)
            drawn += preview->pageImage(i).isNull() ? 0 : 1;
        return drawn;
    };
    WAIT_FOR_TRUE(pictures() > 0, 10000);
    // Only the pages near the sight are pictures: forty of them would be dozens of megabytes,
    // thousands of them gigabytes.
    EXPECT_LT(pictures(), preview->pageCount() / 2);
    EXPECT_TRUE(document->value().attachments.items.back().renditionMarkdown->endsWith(QStringLiteral("last entry")));

    // Edited again, the note's editor takes the preview's place within what the pane shows. It
    // took the height of all the pages, and laid out every line of the note as it showed.
    pane->editButton()->click();
    WAIT_FOR_TRUE(pane->editor()->isVisible(), 10000);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_LE(pane->editor()->height(), window->height());
    EXPECT_GE(pane->editor()->height(), 160);
}

// What was asked for last is what shows: an earlier, longer text drawn after it never takes its
// place, the pages shown stay while the next text is drawn, and a preview closed meanwhile is
// handed nothing.
TEST_F(NotePreviewDrawnElsewhereTest, TheLastTextAskedForIsTheOneShown)
{
    NotePreview preview;
    preview.resize(320, 480);
    preview.show();
    const QString shortNote = QStringLiteral("# Short\n\nOne page.");
    {
        HeldPool held;
        preview.setContent(longList(1500), ReportTheme::report());
        preview.setContent(shortNote, ReportTheme::report());
        EXPECT_EQ(preview.pageCount(), 0) << "the note was drawn on the window's thread";
        auto *closed = new NotePreview;
        closed->setContent(shortNote, ReportTheme::report());
        delete closed;
    }
    // Both drawings end, the short one first; each is told on this thread.
    ASSERT_TRUE(exportPool().waitForDone(60000));
    WAIT_FOR_TRUE(!preview.isPreparing(), 10000);
    QCoreApplication::processEvents();
    EXPECT_EQ(preview.pageCount(), 1) << "an earlier text's drawing replaced the later one's";

    {
        HeldPool held;
        preview.setContent(longList(1500), ReportTheme::typewriter());
        EXPECT_TRUE(preview.isPreparing());
        EXPECT_EQ(preview.pageCount(), 1) << "the pages shown went before the new ones came";
    }
    WAIT_FOR_TRUE(!preview.isPreparing(), 120000);
    EXPECT_GT(preview.pageCount(), 10);
}

// Regression: "Full preview" drew the whole note on the window's thread before its sheet came up.
// The sheet opens at once, preparing, under the note's names, and shows the pages once drawn.
TEST_F(NotePreviewDrawnElsewhereTest, TheFullPreviewOpensAtOnceAndShowsThePagesDrawnElsewhere)
{
    struct Case
    {
        const char *label;
        QString title;   ///< the note's own, none when empty
        QString name;    ///< the sheet's heading and the file's name
    };
    const Case cases[] = {
        {"untitled: named after its file", QString(), QStringLiteral("register")},
        {"titled", QStringLiteral("Props"), QStringLiteral("Props")},
        {"a separator in the title", QStringLiteral("Act 1/2"), QStringLiteral("Act 1/2")},
    };
    const QUuid note = addNote(QStringLiteral("register.md"), longList(1500));
    panel->select(note);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        if (!c.title.isEmpty()) {
            panel->detailPane()->titleField()->setText(c.title);
            emit panel->detailPane()->titleField()->editingFinished();
        }
        ReportPreviewSheet *sheet = nullptr;
        {
            HeldPool held;
            panel->detailPane()->fullPreviewButton()->click();
            sheet = window->findChild<ReportPreviewSheet *>();
            ASSERT_NE(sheet, nullptr);
            EXPECT_TRUE(sheet->isPreparing()) << "the note was drawn before its sheet opened";
            EXPECT_EQ(sheet->request().title, c.name);
            EXPECT_EQ(sheet->request().suggestedName, c.name + QStringLiteral(".pdf"));
            // The text already is a material.
            EXPECT_EQ(sheet->storeButton(), nullptr);
        }
        WAIT_FOR_TRUE(sheet->pageCount() > 10, 120000);
        const QString path = sheet->request().pdfPath;
        QString fileName = c.name;
        EXPECT_EQ(QFileInfo(path).fileName(), fileName.replace(u'/', u'-') + QStringLiteral(" \u2014 preview.pdf"));
        EXPECT_EQ(QFileInfo(QFileInfo(path).path()).path(), PrivateTemporaryFolder::path());
        EXPECT_TRUE(testing::pdfText(path).simplified().contains(QStringLiteral("item 1500 with some words")));
        QPointer<ReportPreviewSheet> closing(sheet);
        emit sheet->dismissed();
        WAIT_FOR_TRUE(closing.isNull(), 10000);
    }
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
}

// Regression: "Edit" on a note of a megabyte made the editor's document of its text on the
// window's thread, which held the window a quarter of a second. It is made elsewhere; what is
// typed meanwhile stands in front of the note, one Undo taking it out, and a "Done" before the
// note shows keeps both.
TEST_F(NotePreviewDrawnElsewhereTest, ALongNotesEditorIsMadeElsewhereAndKeysTypedMeanwhileStandBeforeIt)
{
    const QString note = longList(12000);
    const QUuid id = addNote(QStringLiteral("register.md"), note);
    panel->select(id);
    MaterialDetailPane *pane = panel->detailPane();
    ASSERT_NE(pane, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 30000));
    const auto rendition = [this] { return *document->value().attachments.items.back().renditionMarkdown; };

    struct Case
    {
        const char *what;
        bool doneBeforeItShows;
    };
    for (const Case c : {Case{"the note shows, then Undo", false}, Case{"Done before the note shows", true}}) {
        SCOPED_TRACE(c.what);
        {
            HeldPool held;
            pane->editButton()->click();
            ASSERT_TRUE(pane->isEditing());
            EXPECT_TRUE(pane->editor()->document()->isEmpty()) << "the note's document was made on the window's thread";
            pane->editor()->setFocus();
            testing::typeWhileBusy(QStringLiteral("Top "));
            WAIT_FOR_TRUE(pane->editor()->toPlainText() == QStringLiteral("Top "), 10000);
            if (c.doneBeforeItShows) {
                pane->editButton()->click();
                EXPECT_EQ(rendition(), QStringLiteral("Top ") + note);
            }
        }
        if (c.doneBeforeItShows) {
            // The document made meanwhile comes too late to change anything.
            ASSERT_TRUE(scriptReadPool().waitForDone(60000));
            QCoreApplication::sendPostedEvents();
            EXPECT_FALSE(pane->isEditing());
            EXPECT_EQ(rendition(), QStringLiteral("Top ") + note);
            continue;
        }
        WAIT_FOR_TRUE(pane->editor()->toPlainText().size() > note.size(), 60000);
        EXPECT_EQ(pane->editor()->toPlainText(), QStringLiteral("Top ") + note);
        EXPECT_EQ(pane->editor()->textCursor().position(), 4);
        pane->editor()->undo();
        EXPECT_EQ(pane->editor()->toPlainText(), note);
        pane->editor()->redo();
        pane->editButton()->click();
        EXPECT_EQ(rendition(), QStringLiteral("Top ") + note);
        // The next "Edit" begins from the note as it now stands.
        document->undoStack()->undo();
        WAIT_FOR_TRUE(rendition() == note, 10000);
    }
}

} // namespace
} // namespace tolvex

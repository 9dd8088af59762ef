// The supporting materials panel: files become tiles with their text, grouped and filtered by
// category; a material's pane edits it; removal asks, then offers "Undo" for a short while; and
// adding, renaming and removing are each one undoable change of the document.
#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/kit/app_theme.h"
#include "app/kit/export_jobs.h"
#include "app/kit/field_commit.h"
#include "app/kit/toast.h"
#include "app/materials/category_chip_row.h"
#include "app/materials/drop_highlight.h"
#include "app/materials/material_detail_pane.h"
#include "app/materials/material_import.h"
#include "app/materials/material_tile.h"
#include "app/materials/materials_grid.h"
#include "app/materials/materials_panel.h"
#include "app/materials/note_preview.h"
#include "app/menus/action_registry.h"
#include "app/sheets/report_preview_sheet.h"
#include "app/window/document_window.h"
#include "app_test_support.h"
#include "wait_for.h"
#include "core/private_temporary_folder.h"
#include "document/file_limits.h"
#include "output/report_theme.h"

#include <QAbstractButton>
#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

using namespace tolvex;
using namespace tolvex::testing;

namespace {

QByteArray png(Qt::GlobalColor color = Qt::red)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QAction *findAction(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
        if (action->menu())
            if (QAction *inner = findAction(action->menu(), text))
                return inner;
    }
    return nullptr;
}

QStringList actionTexts(QMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

class MaterialsPanelTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        document = controller.newDocument();
        window = new DocumentWindow(document, &controller);
        panel = qobject_cast<MaterialsPanel *>(window->sidePanel(SidePanel::materials));
        ASSERT_NE(panel, nullptr);
        panel->setFileOpener([this](const QString &path) { openedFiles << path; });
    }
    void TearDown() override
    {
        if (window) {
            window->document()->undoStack()->setClean();
            delete window.data();
        }
        AppTest::TearDown();
    }

    /// Writes `name` into its own folder (so two files may share a name) and adds it.
    QUuid add(const QString &name, const QByteArray &bytes)
    {
        const QString folder = QDir(scratch.path()).filePath(QString::number(++files));
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.close();
        EXPECT_EQ(panel->addFiles({path}), 1) << name.toStdString();
        return items().back().id;
    }
    const std::vector<Attachment> &items() const { return document->value().attachments.items; }
    const Attachment &record(const QUuid &id) const { return *MaterialEdits::find(document->value(), id); }
    QByteArray assetBytes(const QString &name) const
    {
        return MaterialEdits::assetData(document->value(), name).value_or(QByteArray("<missing>"));
    }
    QMessageBox *confirmation() const
    {
        return window->findChild<QMessageBox *>(QStringLiteral("removeMaterialConfirmation"));
    }
    void answerConfirmation(const char *button)
    {
        QMessageBox *dialog = confirmation();
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QPushButton *>(QString::fromLatin1(button))->click();
        QCoreApplication::processEvents();
    }

    ScriptedPrompts prompts;
    DocumentController controller{prompts};
    Document *document = nullptr;
    QPointer<DocumentWindow> window;
    MaterialsPanel *panel = nullptr;
    QStringList openedFiles;
    int files = 0;
};

} // namespace

TEST(MaterialKind, ByExtensionIgnoringCase)
{
    EXPECT_EQ(materialKind(QStringLiteral("JPG")), Attachment::Kind::image);
    EXPECT_EQ(materialKind(QStringLiteral("webm")), Attachment::Kind::video);
    EXPECT_EQ(materialKind(QStringLiteral("Mp3")), Attachment::Kind::audio);
    EXPECT_EQ(materialKind(QStringLiteral("pdf")), Attachment::Kind::pdf);
    EXPECT_EQ(materialKind(QStringLiteral("docx")), Attachment::Kind::other);
    EXPECT_EQ(materialKind(QString()), Attachment::Kind::other);
}

// The empty state's picture kept the ink of the theme the panel was made in: near black on the
// dark theme's dark panel, where it could not be seen.
TEST_F(MaterialsPanelTest, TheEmptyStatePictureTakesEachThemesInk)
{
    ThemeManager &themes = ThemeManager::instance();
    themes.setTheme(AppTheme::warm);
    QCoreApplication::processEvents();
    ASSERT_EQ(panel->view(), MaterialsPanel::View::empty);
    auto *symbol = panel->findChild<QLabel *>(QStringLiteral("materialsEmptySymbol"));
    ASSERT_NE(symbol, nullptr);
    for (AppTheme theme : {AppTheme::warmDark, AppTheme::warm, AppTheme::warmDark}) {
        SCOPED_TRACE(rawValue(theme).toStdString());
        themes.setTheme(theme);
        QCoreApplication::processEvents();
        const QImage image = symbol->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        QColor ink(0, 0, 0, 0);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (const QColor pixel = image.pixelColor(x, y); pixel.alpha() > ink.alpha())
                    ink = pixel;
        const QColor text = symbol->palette().color(QPalette::WindowText);
        EXPECT_NEAR(ink.lightnessF(), text.lightnessF(), 0.1) << ink.name().toStdString() << " for " << text.name().toStdString();
    }
    themes.setTheme(AppTheme::system);
}

TEST_F(MaterialsPanelTest, FilesBecomeTilesWithTheirTextAndEachChangeUndoes)
{
    const QStringList paths = {writeFile(QStringLiteral("brief.html"), "<p>Act <b>one</b></p>"),
                               writeFile(QStringLiteral("poster.png"), png()),
                               QDir(scratch.path()).filePath(QStringLiteral("missing.pdf")),
                               writeFile(QStringLiteral("broken.docx"), "PK not a zip"),
                               writeFile(QStringLiteral("poster.png"), png())};
    EXPECT_EQ(panel->view(), MaterialsPanel::View::empty);
    EXPECT_EQ(panel->addFiles(paths), 4);
    ASSERT_EQ(items().size(), 4u);
    EXPECT_EQ(items()[0].renditionMarkdown, QStringLiteral("Act **one**"));
    EXPECT_EQ(items()[1].category, Attachment::Category::reference);
    EXPECT_EQ(items()[3].filename, QStringLiteral("poster-2.png"));
    // The damaged document is kept without text, and both problems are said.
    EXPECT_FALSE(items()[2].renditionMarkdown);
    EXPECT_TRUE(panel->message()->text().contains(QStringLiteral("missing.pdf")));
    EXPECT_TRUE(panel->message()->text().contains(QStringLiteral("broken.docx")));
    EXPECT_TRUE(document->value().assetFiles.count(QStringLiteral("poster-2.png")));
    EXPECT_EQ(panel->view(), MaterialsPanel::View::grid);
    EXPECT_EQ(panel->grid()->tiles().size(), 4);
    EXPECT_TRUE(panel->grid()->tile(items()[1].id)->showsPicture());
    EXPECT_FALSE(panel->grid()->tile(items()[0].id)->showsPicture());

    // A click on a tile opens its pane; the text section shows the document's text.
    QTest::mouseClick(panel->grid()->tile(items()[0].id), Qt::LeftButton);
    ASSERT_EQ(panel->view(), MaterialsPanel::View::detail);
    MaterialDetailPane *pane = panel->detailPane();
    EXPECT_FALSE(pane->documentSection()->isHidden());
    EXPECT_EQ(pane->sourceNote()->text(),
              QStringLiteral("Best-effort text from the original \u2014 the original file is kept as-is."));
    ASSERT_NE(pane->preview(), nullptr);
    WAIT_FOR_TRUE(pane->preview()->pageCount() >= 1, 60000);

    pane->titleField()->setText(QStringLiteral("Brief"));
    emit pane->titleField()->editingFinished();
    EXPECT_EQ(items()[0].title, QStringLiteral("Brief"));
    document->undoStack()->undo();
    EXPECT_EQ(items()[0].title, QString());
    EXPECT_EQ(pane->titleField()->text(), QString());

    // Removed from its pane: back to the grid; the document's undo brings it back in place.
    panel->select(items()[3].id);
    panel->removeSelected();
    EXPECT_EQ(items().size(), 3u);
    EXPECT_FALSE(document->value().assetFiles.count(QStringLiteral("poster-2.png")));
    EXPECT_EQ(panel->view(), MaterialsPanel::View::grid);
    EXPECT_EQ(panel->grid()->tiles().size(), 3);
    document->undoStack()->undo();
    EXPECT_EQ(items().size(), 4u);
    EXPECT_TRUE(document->value().assetFiles.count(QStringLiteral("poster-2.png")));
    // The banner has nothing left to bring back.
    EXPECT_FALSE(panel->canUndoRemoval());
    EXPECT_EQ(panel->grid()->tiles().size(), 4);
}

TEST_F(MaterialsPanelTest, AddedFilesTakeTheirKindCategoryTextAndAFreeName)
{
    struct Case
    {
        const char *name;
        Attachment::Kind kind;
        Attachment::Category category;
        bool hasText;
        const char *storedAs;
    };
    const Case cases[] = {
        {"poster.png", Attachment::Kind::image, Attachment::Category::reference, false, "poster.png"},
        {"poster.png", Attachment::Kind::image, Attachment::Category::reference, false, "poster-2.png"},
        {"poster.png", Attachment::Kind::image, Attachment::Category::reference, false, "poster-3.png"},
        {"Poster.PNG", Attachment::Kind::image, Attachment::Category::reference, false, "Poster.PNG"},
        {"still.JPG", Attachment::Kind::image, Attachment::Category::reference, false, "still.JPG"},
        {"cut.final.pdf", Attachment::Kind::pdf, Attachment::Category::document, false, "cut.final.pdf"},
        {"cut.final.pdf", Attachment::Kind::pdf, Attachment::Category::document, false, "cut.final-2.pdf"},
        {"theme.mp3", Attachment::Kind::audio, Attachment::Category::other, false, "theme.mp3"},
        {"test.mov", Attachment::Kind::video, Attachment::Category::reference, false, "test.mov"},
        {"notes.TXT", Attachment::Kind::other, Attachment::Category::document, true, "notes.TXT"},
        {"bundle.zip", Attachment::Kind::other, Attachment::Category::document, false, "bundle.zip"},
        {"README", Attachment::Kind::other, Attachment::Category::document, false, "README"},
        {"README", Attachment::Kind::other, Attachment::Category::document, false, "README-2"},
    };
    for (const Case &c : cases) {
        const QUuid id = add(QString::fromLatin1(c.name), "  plain words  ");
        const Attachment &added = record(id);
        SCOPED_TRACE(c.storedAs);
        EXPECT_EQ(added.filename, QString::fromLatin1(c.storedAs));
        EXPECT_EQ(added.kind, c.kind);
        EXPECT_EQ(added.category, c.category);
        EXPECT_EQ(added.renditionMarkdown.has_value(), c.hasText);
        EXPECT_EQ(assetBytes(added.filename), QByteArray("  plain words  "));
        EXPECT_FALSE(added.isCoverArt);
        EXPECT_TRUE(added.title.isEmpty());
    }
    // Plain text is kept exactly, white space included.
    EXPECT_EQ(items()[9].renditionMarkdown, QStringLiteral("  plain words  "));
    // One undo step per added file.
    document->undoStack()->undo();
    EXPECT_EQ(items().size(), std::size(cases) - 1);
    EXPECT_FALSE(document->value().assetFiles.count(QStringLiteral("README-2")));
}

TEST_F(MaterialsPanelTest, RemovalAsksFirstThenOffersUndoForAShortWhile)
{
    const QUuid storyboard = add(QStringLiteral("board.png"), png());
    const QUuid script = add(QStringLiteral("draft.pdf"), "%PDF-1.4 not much");
    // Titled materials go by their title, untitled ones by their file name.
    panel->select(storyboard);
    panel->detailPane()->titleField()->setText(QStringLiteral("Storyboard"));
    emit panel->detailPane()->titleField()->editingFinished();
    panel->showAll();

    const auto removeFromMenu = [this](const QUuid &id) {
        std::unique_ptr<QMenu> menu(panel->grid()->contextMenu(record(id), panel));
        findAction(menu.get(), QStringLiteral("Remove\u2026"))->trigger();
    };
    removeFromMenu(storyboard);
    ASSERT_NE(confirmation(), nullptr);
    EXPECT_EQ(confirmation()->text(), QStringLiteral("Remove \u201cStoryboard\u201d?"));
    EXPECT_EQ(confirmation()->informativeText(), QStringLiteral("It will be deleted from this document."));
    answerConfirmation("cancelRemove");
    EXPECT_EQ(items().size(), 2u);
    EXPECT_FALSE(panel->canUndoRemoval());

    ASSERT_TRUE(QTest::qWaitFor([this] { return !confirmation(); }, 3000));
    removeFromMenu(storyboard);
    answerConfirmation("confirmRemove");
    ASSERT_EQ(items().size(), 1u);
    ASSERT_NE(panel->undoBanner(), nullptr);
    EXPECT_EQ(panel->undoBanner()->message(), QStringLiteral("Removed \u201cStoryboard\u201d"));

    // The banner's "Undo": back at the end of the list, with its bytes and its title.
    add(QStringLiteral("later.txt"), "later");
    panel->undoBanner()->undoButton()->click();
    ASSERT_EQ(items().size(), 3u);
    EXPECT_EQ(items().back().id, storyboard);
    EXPECT_EQ(items().back().title, QStringLiteral("Storyboard"));
    EXPECT_EQ(assetBytes(QStringLiteral("board.png")), png());
    EXPECT_FALSE(panel->canUndoRemoval());

    // A second removal replaces the first: only the later one can come back.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !confirmation(); }, 3000));
    panel->setUndoWindow(200);
    panel->removeWithUndo(storyboard);
    panel->removeWithUndo(script);
    EXPECT_EQ(panel->undoBanner()->message(), QStringLiteral("Removed \u201cdraft.pdf\u201d"));
    panel->undoLastRemoval();
    EXPECT_TRUE(MaterialEdits::find(document->value(), script));
    EXPECT_FALSE(MaterialEdits::find(document->value(), storyboard));

    // Once the window has passed, the removal is final.
    panel->removeWithUndo(script);
    EXPECT_TRUE(panel->canUndoRemoval());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !panel->canUndoRemoval(); }, 3000));
    EXPECT_EQ(panel->undoBanner(), nullptr);
    panel->undoLastRemoval();
    EXPECT_FALSE(MaterialEdits::find(document->value(), script));
}

TEST_F(MaterialsPanelTest, RestoredFileNeverOverwritesOneThatTookItsName)
{
    const QUuid first = add(QStringLiteral("poster.png"), png(Qt::red));
    panel->removeWithUndo(first);
    const QUuid newer = add(QStringLiteral("poster.png"), png(Qt::blue));
    EXPECT_EQ(record(newer).filename, QStringLiteral("poster.png"));
    panel->undoLastRemoval();
    ASSERT_TRUE(MaterialEdits::find(document->value(), first));
    EXPECT_EQ(record(first).filename, QStringLiteral("poster-2.png"));
    EXPECT_EQ(assetBytes(QStringLiteral("poster.png")), png(Qt::blue));
    EXPECT_EQ(assetBytes(QStringLiteral("poster-2.png")), png(Qt::red));

    // A record whose file was already missing comes back alone.
    TolvexDocument value = document->value();
    value.assetFiles.erase(QStringLiteral("poster-2.png"));
    document->setValue(value);
    panel->removeWithUndo(first);
    panel->undoLastRemoval();
    EXPECT_TRUE(MaterialEdits::find(document->value(), first));
    EXPECT_FALSE(document->value().assetFiles.count(QStringLiteral("poster-2.png")));
}

TEST_F(MaterialsPanelTest, ChipsFilterTheSectionsAndTheCountLineCountsEverything)
{
    const QUuid poster = add(QStringLiteral("one.png"), png());
    EXPECT_TRUE(panel->chipRow()->isHidden());
    EXPECT_EQ(panel->countLabel()->text(), QStringLiteral("1 material"));
    panel->setCategory(poster, Attachment::Category::poster);
    add(QStringLiteral("two.png"), png());
    add(QStringLiteral("three.png"), png());
    // A report stored from elsewhere shows up in its own section with no action in the panel.
    TolvexDocument stored = document->value();
    stored.saveToSupportingMaterials(QStringLiteral("Coverage"), QStringLiteral("# Coverage"), std::nullopt);
    document->setValue(stored, QStringLiteral("Store in Materials"));
    EXPECT_EQ(panel->countLabel()->text(), QStringLiteral("4 materials"));
    EXPECT_EQ(panel->grid()->sectionHeaders(),
              QStringList({QStringLiteral("POSTER 1"), QStringLiteral("REFERENCE 2"), QStringLiteral("SAVED REPORTS 1")}));

    // Edits of the document's other records leave the tiles alone.
    const QPointer<MaterialTile> first = panel->grid()->tiles().first();
    TolvexDocument briefed = document->value();
    briefed.projectBrief = QStringLiteral("A heist.");
    document->setValue(briefed);
    EXPECT_TRUE(first && panel->grid()->tiles().contains(first.data()));

    ASSERT_FALSE(panel->chipRow()->isHidden());
    QStringList labels;
    for (QAbstractButton *chip : panel->chipRow()->chips())
        labels << chip->text();
    EXPECT_EQ(labels, QStringList({"All", "Poster", "Reference", "Saved Reports"}));
    EXPECT_TRUE(panel->chipRow()->chip(QStringLiteral("All"))->isChecked());

    panel->chipRow()->chip(QStringLiteral("Reference"))->click();
    EXPECT_EQ(panel->grid()->sectionHeaders(), QStringList({QStringLiteral("REFERENCE 2")}));
    EXPECT_TRUE(panel->chipRow()->chip(QStringLiteral("Reference"))->isChecked());
    EXPECT_FALSE(panel->chipRow()->chip(QStringLiteral("All"))->isChecked());
    // Added while filtered out: not shown, but counted.
    add(QStringLiteral("draft.pdf"), "%PDF");
    EXPECT_EQ(panel->grid()->tiles().size(), 2);
    EXPECT_EQ(panel->countLabel()->text(), QStringLiteral("5 materials"));
    panel->chipRow()->chip(QStringLiteral("Reference"))->click();
    EXPECT_EQ(panel->grid()->sectionHeaders().size(), 4);
    panel->chipRow()->chip(QStringLiteral("Poster"))->click();
    panel->chipRow()->chip(QStringLiteral("All"))->click();
    EXPECT_EQ(panel->categoryFilter(), std::nullopt);

    // The size warning starts one byte past 100 MiB.
    const auto sizeWith = [this](qint64 bytes) {
        TolvexDocument value = document->value();
        value.assetFiles.clear();
        value.assetFiles[QStringLiteral("big.bin")] = FileNode::file(QByteArray(bytes, '\0'));
        document->setValue(value);
        return panel->sizeLabel()->text();
    };
    // The warning is a drawn mark beside the size, not a character a font may lack.
    const auto *warning = panel->findChild<QLabel *>(QStringLiteral("materialsSizeWarning"));
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->property("symbol").toString(), QStringLiteral("warning"));
    EXPECT_TRUE(sizeWith(MaterialEdits::assetWarningBytes).endsWith(QStringLiteral(" in document")));
    EXPECT_TRUE(warning->isHidden());
    const QString over = sizeWith(MaterialEdits::assetWarningBytes + 1);
    EXPECT_TRUE(over.startsWith(u'~'));
    EXPECT_TRUE(over.endsWith(QStringLiteral(" in document"))) << over.toStdString();
    EXPECT_FALSE(warning->isHidden());
}

// Filtered to a category whose last material then moved elsewhere, the grid stood empty with
// the chip row gone and nothing to clear the filter with.
TEST_F(MaterialsPanelTest, AFilterOnACategoryThatEmptiedShowsEverythingAgain)
{
    const QUuid poster = add(QStringLiteral("one.png"), png());
    panel->setCategory(poster, Attachment::Category::poster);
    const QUuid art = add(QStringLiteral("two.png"), png());
    panel->setCategory(art, Attachment::Category::concept_);
    add(QStringLiteral("three.png"), png());
    ASSERT_FALSE(panel->chipRow()->isHidden());
    panel->chipRow()->chip(QStringLiteral("Poster"))->click();
    ASSERT_EQ(panel->grid()->sectionHeaders(), QStringList({QStringLiteral("POSTER 1")}));

    // Two categories remain: their chips stay, and the filter is no longer any of them.
    panel->setCategory(poster, Attachment::Category::reference);
    EXPECT_EQ(panel->categoryFilter(), std::nullopt);
    EXPECT_EQ(panel->grid()->tiles().size(), 3);
    EXPECT_TRUE(panel->chipRow()->chip(QStringLiteral("All"))->isChecked());

    // One category remains: the chip row goes, and the grid still shows every material.
    panel->chipRow()->chip(QStringLiteral("Concept"))->click();
    panel->setCategory(art, Attachment::Category::reference);
    EXPECT_TRUE(panel->chipRow()->isHidden());
    EXPECT_EQ(panel->categoryFilter(), std::nullopt);
    EXPECT_EQ(panel->grid()->tiles().size(), 3);
}

TEST_F(MaterialsPanelTest, OneImageAtMostIsCoverArtAndOnlyImagesOfferIt)
{
    const QUuid x = add(QStringLiteral("x.png"), png());
    const QUuid y = add(QStringLiteral("y.png"), png());
    const QUuid pdf = add(QStringLiteral("doc.pdf"), "%PDF");
    panel->setCoverArt(y, true);
    std::unique_ptr<QMenu> menu(panel->grid()->contextMenu(record(x), panel));
    EXPECT_EQ(actionTexts(menu.get()), QStringList({"Use as cover art", "Category", "-", "Remove\u2026"}));
    findAction(menu.get(), QStringLiteral("Use as cover art"))->trigger();
    EXPECT_TRUE(record(x).isCoverArt);
    EXPECT_FALSE(record(y).isCoverArt);
    EXPECT_TRUE(panel->grid()->tile(x)->showsCoverBadge());
    EXPECT_FALSE(panel->grid()->tile(y)->showsCoverBadge());

    menu.reset(panel->grid()->contextMenu(record(x), panel));
    QAction *done = findAction(menu.get(), QStringLiteral("Cover art"));
    ASSERT_NE(done, nullptr);
    EXPECT_FALSE(done->isEnabled());
    EXPECT_FALSE(done->icon().isNull()) << "the tick is an icon, not a character";
    menu.reset(panel->grid()->contextMenu(record(pdf), panel));
    EXPECT_EQ(actionTexts(menu.get()), QStringList({"Category", "-", "Remove\u2026"}));
    findAction(menu.get(), displayName(Attachment::Category::savedReport))->trigger();
    EXPECT_EQ(record(pdf).category, Attachment::Category::savedReport);

    // The pane's switch asks the panel; off clears only this one; a PDF never becomes cover art.
    panel->select(x);
    QCheckBox *toggle = panel->detailPane()->coverToggle();
    EXPECT_TRUE(toggle->isChecked());
    toggle->click();
    EXPECT_FALSE(record(x).isCoverArt);
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(document->value().attachments.coverArt());
    panel->setCoverArt(pdf, true);
    EXPECT_FALSE(record(pdf).isCoverArt);
    panel->select(pdf);
    EXPECT_TRUE(panel->detailPane()->coverToggle()->parentWidget()->isHidden());
}

TEST_F(MaterialsPanelTest, NewNotesOpenInTheEditorAndDoneWritesTheirFile)
{
    window->setShowMaterials(true);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 30000));
    panel->closeButton()->setFocus();
    panel->addMenu()->actions().first()->trigger();   // "New Note…"
    ASSERT_EQ(items().size(), 1u);
    EXPECT_EQ(items()[0].filename, QStringLiteral("Untitled Note.md"));
    EXPECT_EQ(items()[0].title, QStringLiteral("Untitled Note"));
    EXPECT_EQ(items()[0].renditionMarkdown, QString());
    EXPECT_EQ(assetBytes(QStringLiteral("Untitled Note.md")), QByteArray());
    MaterialDetailPane *pane = panel->detailPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->isEditing());
    EXPECT_TRUE(pane->fullPreviewButton()->isHidden());
    EXPECT_EQ(pane->editButton()->text(), QStringLiteral("Done"));
    EXPECT_EQ(pane->sourceNote()->text(), QStringLiteral("Editable \u2014 changes also update the source file."));
    // Typing goes straight into the note, not into whichever button had the focus.
    ASSERT_TRUE(QTest::qWaitFor([pane] { return pane->editor()->hasFocus(); }, 3000));

    pane->editor()->setPlainText(QStringLiteral("# Ideas\n\nA *storm* at sea."));
    pane->editButton()->click();
    EXPECT_EQ(items()[0].renditionMarkdown, QStringLiteral("# Ideas\n\nA *storm* at sea."));
    EXPECT_EQ(assetBytes(QStringLiteral("Untitled Note.md")), QByteArray("# Ideas\n\nA *storm* at sea."));
    EXPECT_FALSE(pane->isEditing());
    EXPECT_FALSE(pane->fullPreviewButton()->isHidden());
    // Text and file went in as one change.
    document->undoStack()->undo();
    EXPECT_EQ(items()[0].renditionMarkdown, QString());
    EXPECT_EQ(assetBytes(QStringLiteral("Untitled Note.md")), QByteArray());

    // The request to edit was used once; the second note is named apart and opens editing too.
    panel->showAll();
    panel->select(items()[0].id);
    EXPECT_FALSE(panel->detailPane()->isEditing());
    panel->addNewNote();
    EXPECT_EQ(items()[1].filename, QStringLiteral("Untitled Note-2.md"));
    EXPECT_TRUE(panel->detailPane()->isEditing());

    // A rich document's text is edited in its record only; its file stays as it came.
    const QByteArray rtf = "{\\rtf1 Plain {\\b bold}}";
    const QUuid letter = add(QStringLiteral("letter.rtf"), rtf);
    const QUuid shouted = add(QStringLiteral("notes.MD"), "old");
    for (const QUuid &id : {letter, shouted}) {
        panel->select(id);
        panel->detailPane()->editButton()->click();
        panel->detailPane()->editor()->setPlainText(QStringLiteral("new text"));
        panel->detailPane()->editButton()->click();
        EXPECT_EQ(record(id).renditionMarkdown, QStringLiteral("new text"));
    }
    EXPECT_EQ(assetBytes(QStringLiteral("letter.rtf")), rtf);
    EXPECT_EQ(assetBytes(QStringLiteral("notes.MD")), QByteArray("new text"));
}

TEST_F(MaterialsPanelTest, PasteTakesCopiedFilesElseThePicture)
{
    auto *files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(writeFile(QStringLiteral("copied.pdf"), "%PDF")),
                    QUrl(QStringLiteral("https://example.com/remote.png"))});
    files->setImageData(QImage(4, 4, QImage::Format_RGB32));
    QGuiApplication::clipboard()->setMimeData(files);
    panel->pasteFromClipboard();
    ASSERT_EQ(items().size(), 1u);
    EXPECT_EQ(items()[0].filename, QStringLiteral("copied.pdf"));

    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QGuiApplication::clipboard()->setImage(picture);
    panel->pasteFromClipboard();
    panel->pasteFromClipboard();
    ASSERT_EQ(items().size(), 3u);
    EXPECT_EQ(items()[1].filename, QStringLiteral("Pasted Image.png"));
    EXPECT_EQ(items()[2].filename, QStringLiteral("Pasted Image-2.png"));
    EXPECT_EQ(items()[1].kind, Attachment::Kind::image);
    EXPECT_EQ(items()[1].category, Attachment::Category::reference);
    QImage stored;
    ASSERT_TRUE(stored.loadFromData(assetBytes(QStringLiteral("Pasted Image.png")), "PNG"));
    EXPECT_EQ(stored.pixelColor(0, 0), QColor(Qt::green));

    QGuiApplication::clipboard()->setText(QStringLiteral("just words"));
    panel->pasteFromClipboard();
    EXPECT_EQ(items().size(), 3u);
}

TEST_F(MaterialsPanelTest, ImporterOffersTheTypesOfTheControlThatOpenedIt)
{
    auto *emptyAdd = panel->emptyState()->findChild<QPushButton *>(QStringLiteral("addMaterialEmpty"));
    ASSERT_NE(emptyAdd, nullptr);
    prompts.filesToOpen.push_back({writeFile(QStringLiteral("a.png"), png()), writeFile(QStringLiteral("b.txt"), "b")});
    emptyAdd->click();
    EXPECT_EQ(items().size(), 2u);
    QStringList identifiers;
    for (const ContentType &type : panel->importTypes())
        identifiers << type.identifier;
    EXPECT_EQ(identifiers, QStringList({"public.image", "public.movie", "public.audio", "com.adobe.pdf",
                                        "public.plain-text", "public.rtf", "public.data"}));

    EXPECT_EQ(actionTexts(panel->addMenu()),
              QStringList({"New Note\u2026", "-", "Add Image\u2026", "Add PDF or Document\u2026", "-",
                           "Paste from Clipboard"}));
    findAction(panel->addMenu(), QStringLiteral("Add Image\u2026"))->trigger();   // cancelled
    EXPECT_EQ(panel->importTypes().size(), 1);
    EXPECT_EQ(items().size(), 2u);
    findAction(panel->addMenu(), QStringLiteral("Add PDF or Document\u2026"))->trigger();
    EXPECT_EQ(panel->importTypes().back().identifier, QStringLiteral("public.data"));

    EXPECT_EQ(panel->addButton()->toolTip(), QStringLiteral("Add a supporting material"));
    // Closing forgets the selection, the chosen types and the pending undo; not the materials.
    window->setShowMaterials(true);
    panel->removeWithUndo(items()[1].id);
    panel->select(items()[0].id);
    panel->closeButton()->click();
    EXPECT_FALSE(window->showMaterials());
    EXPECT_FALSE(panel->selectedId());
    EXPECT_FALSE(panel->canUndoRemoval());
    EXPECT_EQ(panel->importTypes().size(), MaterialImport::defaultTypes().size());
    window->setShowMaterials(true);
    EXPECT_EQ(panel->view(), MaterialsPanel::View::grid);
    EXPECT_EQ(items().size(), 1u);
}

TEST_F(MaterialsPanelTest, TitleAndCaptionTypingWaitingInItsFieldIsWrittenBeforeASave)
{
    // The window writes waiting typing before a command, a save or a close; a caret still in the
    // title or caption field must not keep its text out of the saved document.
    const QUuid image = add(QStringLiteral("photo.png"), png());
    panel->select(image);
    MaterialDetailPane *pane = panel->detailPane();
    pane->titleField()->setFocus();
    QTest::keyClicks(pane->titleField(), QStringLiteral("Kitchen"));
    pane->captionField()->setFocus();
    QTest::keyClicks(pane->captionField(), QStringLiteral("North light"));
    FieldCommit::flushWithin(panel);
    EXPECT_EQ(items()[0].title, QStringLiteral("Kitchen"));
    EXPECT_EQ(items()[0].caption, QStringLiteral("North light"));
}

TEST_F(MaterialsPanelTest, PaneShowsWhatTheRecordHasAndNothingItLacks)
{
    // An image whose file went missing: the symbol, not a picture, and still the cover switch.
    const QUuid image = add(QStringLiteral("lost.png"), png());
    const QUuid photo = add(QStringLiteral("photo.png"), png());
    TolvexDocument value = document->value();
    value.assetFiles.erase(QStringLiteral("lost.png"));
    document->setValue(value);
    EXPECT_FALSE(panel->grid()->tile(image)->showsPicture());
    EXPECT_EQ(panel->grid()->tile(image)->accessibleName(), QStringLiteral("lost.png"));

    panel->select(image);
    MaterialDetailPane *pane = panel->detailPane();
    EXPECT_FALSE(pane->showsPicture());
    EXPECT_FALSE(pane->coverToggle()->parentWidget()->isHidden());
    EXPECT_TRUE(pane->documentSection()->isHidden());
    EXPECT_TRUE(pane->titleField()->text().isEmpty());
    // No bytes: the viewer is not asked.
    pane->quickLookButton()->click();
    EXPECT_TRUE(openedFiles.isEmpty());
    EXPECT_TRUE(pane->addedLabel()->text().startsWith(QStringLiteral("Added ")));

    // The pane's own removal asks, and once confirmed returns to the grid with the banner.
    pane->backButton()->click();
    panel->select(photo);
    EXPECT_TRUE(panel->detailPane()->showsPicture());
    panel->detailPane()->quickLookButton()->click();
    ASSERT_EQ(openedFiles.size(), 1);
    QFile written(openedFiles[0]);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), png());
    EXPECT_EQ(QFileInfo(openedFiles[0]).fileName(), QStringLiteral("photo.png"));

    panel->detailPane()->askToRemove();
    EXPECT_EQ(confirmation()->text(), QStringLiteral("Remove \u201cphoto.png\u201d?"));
    answerConfirmation("confirmRemove");
    EXPECT_EQ(panel->view(), MaterialsPanel::View::grid);
    EXPECT_EQ(panel->undoBanner()->message(), QStringLiteral("Removed \u201cphoto.png\u201d"));
    panel->removeWithUndo(image);
    EXPECT_EQ(panel->view(), MaterialsPanel::View::empty);
}

TEST_F(MaterialsPanelTest, DraggedFilesLightThePanelAndDropInAsMaterials)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(writeFile(QStringLiteral("dropped.png"), png()))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(panel->dropHighlight()->isVisibleTo(panel));
    EXPECT_TRUE(panel->dropHighlight()->testAttribute(Qt::WA_TransparentForMouseEvents));
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(panel, &leave);
    EXPECT_FALSE(panel->dropHighlight()->isVisibleTo(panel));

    QCoreApplication::sendEvent(panel, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &drop);
    EXPECT_FALSE(panel->dropHighlight()->isVisibleTo(panel));
    ASSERT_EQ(items().size(), 1u);
    EXPECT_EQ(items()[0].filename, QStringLiteral("dropped.png"));

    // Text that names no file is not taken.
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    QDragEnterEvent textEnter(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &textEnter);
    EXPECT_FALSE(textEnter.isAccepted());
}

TEST_F(MaterialsPanelTest, NotePreviewRendersOnlyWhenTextOrThemeChange)
{
    NotePreview preview;
    preview.setContent(QStringLiteral("  \n\n "), ReportTheme::report());
    EXPECT_EQ(preview.renderCount(), 1);
    WAIT_FOR_TRUE(preview.pageCount() >= 1, 60000);
    preview.setContent(QStringLiteral("  \n\n "), ReportTheme::report());
    EXPECT_EQ(preview.renderCount(), 1);
    preview.setContent(QStringLiteral("  \n\n "), ReportTheme::typewriter());
    preview.setContent(QStringLiteral("  \n\n "), ReportTheme::report());
    EXPECT_EQ(preview.renderCount(), 3);
    // The drawings still writing into the private folder end before it is taken away.
    ASSERT_TRUE(exportPool().waitForDone(60000));

    // A render that fails is not retried for the same text; new text is rendered.
    const QString privateFolder = PrivateTemporaryFolder::path();
    ASSERT_FALSE(privateFolder.isEmpty());
    // The private folder gone, and a file where the temporary folder should be: no new private
    // folder can be made, so nothing can be written.
    ASSERT_TRUE(QDir(privateFolder).removeRecursively());
    const QByteArray temporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", writeFile(QStringLiteral("not a folder"), "x").toUtf8());
    NotePreview failing;
    failing.setContent(QStringLiteral("# One"), ReportTheme::report());
    failing.setContent(QStringLiteral("# One"), ReportTheme::report());
    EXPECT_EQ(failing.renderCount(), 1);
    EXPECT_EQ(failing.pageCount(), 0);
    qputenv("TMPDIR", temporary);
    failing.setContent(QStringLiteral("# One"), ReportTheme::report());
    EXPECT_EQ(failing.pageCount(), 0);
    failing.setContent(QStringLiteral("# One, again"), ReportTheme::report());
    EXPECT_EQ(failing.renderCount(), 2);
    WAIT_FOR_TRUE(!failing.isPreparing(), 60000);
    EXPECT_EQ(failing.pageCount(), 1);

    // Choosing another Markdown theme re-renders the preview shown in a pane.
    const QUuid note = add(QStringLiteral("idea.md"), "# Idea");
    panel->select(note);
    NotePreview *shown = panel->detailPane()->preview();
    ASSERT_NE(shown, nullptr);
    const int before = shown->renderCount();
    panel->detailPane()->titleField()->setText(QStringLiteral("Idea"));
    emit panel->detailPane()->titleField()->editingFinished();
    EXPECT_EQ(shown->renderCount(), before);
    ActionRegistry::instance().action(QStringLiteral("markdownTheme.clean"))->trigger();
    EXPECT_EQ(QSettings().value(QLatin1String(ActionRegistry::markdownThemeKey)).toString(), QStringLiteral("clean"));
    EXPECT_EQ(shown->renderCount(), before + 1);
}

TEST_F(MaterialsPanelTest, PreviewsAreWrittenWhereNoOtherUserCanReadOrPlantThem)
{
    // Regression: previews went to the shared temporary folder under fixed, world-readable names
    // ("…note-preview.pdf", "/tmp/<file name>"), were left there, and a file another user had
    // made under that name was opened instead.
    const QString folder = PrivateTemporaryFolder::path();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_NE(QFileInfo(folder).absoluteFilePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                                  | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());

    // Someone else's file waiting under the old fixed names is never used.
    const QString planted = QDir(QDir::tempPath()).filePath(QStringLiteral("photo.png"));
    const bool plantedHere = !QFileInfo::exists(planted);
    if (plantedHere) {
        QFile file(planted);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not the photo");
    }
    const QUuid photo = add(QStringLiteral("photo.png"), png());
    panel->select(photo);
    panel->detailPane()->quickLookButton()->click();
    ASSERT_EQ(openedFiles.size(), 1);
    EXPECT_TRUE(openedFiles[0].startsWith(folder + u'/')) << openedFiles[0].toStdString();
    QFile opened(openedFiles[0]);
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    EXPECT_EQ(opened.readAll(), png());
    // Two previews of files of one name do not share a path.
    panel->detailPane()->quickLookButton()->click();
    ASSERT_EQ(openedFiles.size(), 2);
    EXPECT_NE(openedFiles[0], openedFiles[1]);
    if (plantedHere)
        QFile::remove(planted);

    // The inline note preview leaves nothing behind; the full-size one stays in the private folder.
    NotePreview preview;
    preview.setContent(QStringLiteral("# Idea"), ReportTheme::report());
    WAIT_FOR_TRUE(preview.pageCount() >= 1, 60000);
    EXPECT_FALSE(QFileInfo::exists(QDir(QDir::tempPath()).filePath(QStringLiteral("quendrel-note-preview.pdf"))));
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("note-preview-*")}, QDir::Files).isEmpty());
    const FullNotePreview full = fullNotePreview(QStringLiteral("Idea"));
    EXPECT_TRUE(full.pdfPath.startsWith(folder + u'/'));
}

TEST_F(MaterialsPanelTest, FullPreviewIsNamedAfterTheTitleAndCannotBeStored)
{
    struct Case
    {
        QString title;
        QString name;
    };
    for (const Case &c : {Case{QString(), QStringLiteral("Note")}, Case{QStringLiteral("Beat Sheet"), QStringLiteral("Beat Sheet")}}) {
        const FullNotePreview preview = fullNotePreview(c.title);
        EXPECT_EQ(QFileInfo(preview.pdfPath).fileName(), c.name + QStringLiteral(" \u2014 preview.pdf"));
        EXPECT_EQ(preview.name, c.name);
        EXPECT_EQ(preview.suggestedName, c.name + QStringLiteral(".pdf"));
        EXPECT_TRUE(QFileInfo(QFileInfo(preview.pdfPath).path()).isDir());
    }
    // A title with a folder separator still has a file, in a folder of its own in the private one.
    const FullNotePreview slashed = fullNotePreview(QStringLiteral("Act 1/2"));
    EXPECT_EQ(QFileInfo(QFileInfo(slashed.pdfPath).path()).path(), PrivateTemporaryFolder::path());

    // A note without a title of its own is named after its file, and its text gets that name
    // as its heading, so the page's rule does not stand empty above it.
    const struct
    {
        const char *markdown;
        const char *name;
        const char *rendered;
    } texts[] = {
        {"Plain {words}", "letter", "# letter\n\nPlain {words}"},
        {"# Beats\n\nOne.", "beats", "# Beats\n\nOne."},
        {"## Act one\n\nOne.", "beats", "# beats\n\n## Act one\n\nOne."},
        {" \n", "beats", "# Empty note\n\nNothing to preview yet."},
    };
    for (const auto &t : texts)
        EXPECT_EQ(notePreviewMarkdown(QString::fromUtf8(t.markdown), QString::fromUtf8(t.name)), QString::fromUtf8(t.rendered))
            << t.markdown;

    const QUuid note = add(QStringLiteral("letter.rtf"), "{\\rtf1 Plain {\\b bold}}");
    panel->select(note);
    panel->detailPane()->fullPreviewButton()->click();
    auto *sheet = window->findChild<ReportPreviewSheet *>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->request().title, QStringLiteral("letter"));
    EXPECT_EQ(sheet->storeButton(), nullptr);
    WAIT_FOR_TRUE(sheet->pageCount() >= 1, 60000);
    emit sheet->dismissed();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->findChild<ReportPreviewSheet *>(); }, 3000));
    EXPECT_EQ(panel->view(), MaterialsPanel::View::detail);
}

// Regression: materials were held to their size one by one only when dropped, and never to the
// document's: a document could grow past what its next open takes, and was then refused whole.
TEST_F(MaterialsPanelTest, AMaterialThatWouldTakeTheDocumentPastItsLimitsIsNotAdded)
{
    const QString folder = scratch.path();
    const auto sparse = [&](const QString &name, qint64 size) {
        const QString path = QDir(folder).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(file.resize(size));   // sparse: costs no disk
        return path;
    };
    // One file past what a material can be is refused before it is read.
    EXPECT_EQ(panel->addFiles({sparse(QStringLiteral("huge.mov"), FileLimits::maximumMaterialFileSize + 1)}), 0);
    EXPECT_TRUE(panel->message()->text().startsWith(QStringLiteral("\u201chuge.mov\u201d is too large")))
        << panel->message()->text().toStdString();

    // A document already near its limit (four copies of one set of bytes cost memory once).
    TolvexDocument value = document->value();
    const QByteArray quarter(FileLimits::maximumDocumentSize / 4 - 16 * 1024, 'x');
    for (const char *name : {"a.mov", "b.mov", "c.mov", "d.mov"})
        value.assetFiles[QString::fromLatin1(name)] = FileNode::file(quarter);
    document->setValue(value, QStringLiteral("Add"));
    const auto added = [&] { return document->value().attachments.items.size(); };
    const std::size_t before = added();

    EXPECT_EQ(panel->addFiles({sparse(QStringLiteral("still.png"), 128 * 1024)}), 0);
    EXPECT_EQ(added(), before);
    EXPECT_TRUE(panel->message()->text().startsWith(QStringLiteral("\u201cstill.png\u201d wasn\u2019t added: ")))
        << panel->message()->text().toStdString();
    EXPECT_TRUE(panel->message()->text().contains(QStringLiteral("up to 1 GB"))) << panel->message()->text().toStdString();
    // What still fits goes in.
    EXPECT_EQ(panel->addFiles({sparse(QStringLiteral("small.txt"), 16)}), 1);
}

// A document of large materials held every one of them in memory for as long as it was open (a
// package of 1 GB of materials took more than 1 GB): a material past a megabyte now waits on disk,
// and is read when its tile, its pane or a save needs it. Taken away and brought back it is still
// the file on disk, and a save keeps its bytes.
TEST_F(MaterialsPanelTest, ALargeMaterialWaitsOnDiskAndStillShowsComesBackAndSaves)
{
    QImage noise(900, 900, QImage::Format_RGB32);
    quint32 seed = 7;
    for (int y = 0; y < noise.height(); ++y) {
        auto *row = reinterpret_cast<quint32 *>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            row[x] = seed = seed * 1664525u + 1013904223u;
    }
    QByteArray poster;
    QBuffer buffer(&poster);
    buffer.open(QIODevice::WriteOnly);
    noise.save(&buffer, "PNG");
    ASSERT_GT(poster.size(), FileLimits::maximumHeldCarriedFileSize);

    const QUuid id = add(QStringLiteral("poster.png"), poster);
    const QString path = QDir(scratch.path()).filePath(QStringLiteral("Posters.qndl"));
    document->value().save(path);

    Document *opened = controller.openDocument(path);
    ASSERT_NE(opened, nullptr);
    QPointer<DocumentWindow> other = new DocumentWindow(opened, &controller);
    auto *otherPanel = qobject_cast<MaterialsPanel *>(other->sidePanel(SidePanel::materials));
    ASSERT_NE(otherPanel, nullptr);
    QCoreApplication::processEvents();
    const auto file = [opened] { return opened->value().assetFiles.at(QStringLiteral("poster.png")); };
    EXPECT_TRUE(file().isOnDisk());
    EXPECT_TRUE(otherPanel->grid()->tile(id)->showsPicture());
    otherPanel->select(id);
    ASSERT_NE(otherPanel->detailPane(), nullptr);
    EXPECT_TRUE(otherPanel->detailPane()->showsPicture());
    otherPanel->showAll();

    otherPanel->removeWithUndo(id);
    EXPECT_FALSE(opened->value().assetFiles.contains(QStringLiteral("poster.png")));
    otherPanel->undoLastRemoval();
    EXPECT_TRUE(file().isOnDisk()) << "brought back as the file it was, not read into memory";

    opened->setTyping(opened->value().text + QStringLiteral("\n\nINT. GALLERY - DAY\n"));
    opened->saveTo(path);
    EXPECT_EQ(TolvexDocument::open(path).assetFiles.at(QStringLiteral("poster.png")).readContents(), poster);
    opened->undoStack()->setClean();
    delete other.data();
}

#include "app/window/actions/script_export_actions.h"

#include "app/kit/menu_commands.h"
#include "app/menus/action_registry.h"
#include "app/sheets/report_preview_sheet.h"
#include "app/window/actions/screenplay_pdf_actions.h"
#include "core/fountain_parser.h"
#include "document/fdx_importer.h"
#include "document/file_node.h"
#include "document/fountain_importer.h"
#include "document/highland_importer.h"
#include "output/review_pdf_field_scheme.h"
#include "document/script_counts.h"
#include "production/scene_key.h"

#include "corpus.h"
#include "export_test_support.h"
#include "four_kitchens.h"
#include "line_end_text.h"
#include "../output/review_pdf_fixture.h"

#include <QPageRanges>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTextCursor>
#include <QTextEdit>
#include <QUndoStack>

#include <functional>

namespace tolvex {
namespace {

using testing::readAll;
using testing::SampleWindowTest;
using testing::kitchens::keyOfSceneWith;

class ExportScriptTest : public SampleWindowTest
{
protected:
    /// Exports the review copy of the script as it stands to `copy`: the scenes it names.
    QList<SceneKey> exportReviewCopy(const QString &copy)
    {
        prompts.exportLocations.push_back(copy);
        EXPECT_TRUE(exportReviewPDF());
        return SceneKey::keysForScenes(window->derived().breakdownsWithOverrides);
    }
};

/// One line per element, "type|text", for comparing scripts and reading a difference. Final
/// Draft has no inline notes, so they are left out of the comparison.
QStringList shape(const std::vector<FountainElement> &elements)
{
    static const QRegularExpression note(QStringLiteral("\\s*\\[\\[[^\\]]*\\]\\]"));
    QStringList result;
    for (const FountainElement &element : elements)
        result << rawValue(element.type) + u'|' + QString(element.text).remove(note).trimmed();
    return result;
}

struct FileExport
{
    const char *command;
    const char *offered;   ///< the name the panel offers
    const char *panelTitle;
    std::function<void(const QString &path, const DocumentWindow &window)> check;
};

// Each export writes its kind of file from the open document, and the file reads back into the
// same script through the importer made for it.
TEST_F(ExportScriptTest, EveryScriptExportWritesAFileThatReadsBack)
{
    const std::vector<FileExport> cases = {
        {Commands::exportFountain, "Sample Feature.fountain", "Export Fountain",
         [](const QString &path, const DocumentWindow &w) {
             const QByteArray bytes = readAll(path);
             EXPECT_TRUE(bytes.startsWith("Title: Sample Feature")) << bytes.left(40).toStdString();
             const ImportPayload payload = FountainImporter::importFile(FileNode::file(bytes, QStringLiteral("x.fountain")));
             EXPECT_EQ(payload.scriptBody, w.document()->value().text);
             EXPECT_EQ(payload.titlePage, w.document()->value().titlePage);
         }},
        {Commands::exportFDX, "Sample Feature.fdx", "Export Final Draft",
         [](const QString &path, const DocumentWindow &w) {
             const QByteArray bytes = readAll(path);
             EXPECT_TRUE(bytes.startsWith("<?xml"));
             const ImportPayload payload = FDXImporter::importFile(FileNode::file(bytes, QStringLiteral("x.fdx")));
             EXPECT_EQ(shape(FountainParser::parse(payload.scriptBody).elements).join(u'\n').toStdString(),
                       shape(w.derived().parsed().elements).join(u'\n').toStdString());
         }},
        {Commands::exportHighland, "Sample Feature.highland", "Export Highland",
         [](const QString &path, const DocumentWindow &w) {
             const QByteArray bytes = readAll(path);
             EXPECT_TRUE(bytes.startsWith("PK"));
             const ImportPayload payload = HighlandImporter::importFile(FileNode::readFrom(path));
             EXPECT_EQ(payload.scriptBody, w.document()->value().text);
         }},
        {Commands::exportReviewPDF, "Sample Feature-review.pdf", "Export Review PDF",
         [](const QString &path, const DocumentWindow &w) {
             const auto pdf = testing::loadPdf(path);
             ASSERT_TRUE(pdf);
             EXPECT_GT(pdf->numPages(), 0);
             const auto keys = SceneKey::keysForScenes(w.derived().breakdownsWithOverrides);
             ASSERT_FALSE(keys.isEmpty());
             EXPECT_FALSE(testing::noteField(path, keys.first()).isEmpty());
         }},
    };
    prompts.exportOption = true;   // the Fountain copy keeps its notes, so it reads back whole
    for (const FileExport &c : cases) {
        SCOPED_TRACE(c.command);
        const QString target = path(QString::fromLatin1(c.command).section(u'.', 1));
        prompts.exportLocations.push_back(target);
        ASSERT_TRUE(window->handleCommand(QString::fromLatin1(c.command)));
        ASSERT_FALSE(prompts.exportPanels.empty());
        EXPECT_EQ(prompts.exportPanels.back().suggestedName, QString::fromUtf8(c.offered));
        EXPECT_EQ(prompts.exportPanels.back().title, QString::fromUtf8(c.panelTitle));
        const QString written = withExtension(target, prompts.exportPanels.back().extension);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(written); }, 60000));
        c.check(written, *window);
        EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
    }
}

// A cancelled panel writes nothing, and a write that fails part-way leaves the file that was
// there as it was, with an alert naming the file.
TEST_F(ExportScriptTest, CancelledOrFailedExportLeavesTheExistingFile)
{
    const QByteArray kept(4096, 'k');
    for (const char *command : {Commands::exportFountain, Commands::exportFDX, Commands::exportHighland,
                                Commands::exportReviewPDF}) {
        SCOPED_TRACE(command);
        const QString name = QString::fromLatin1(command).section(u'.', 1);
        prompts.exportLocations.push_back(QString());
        ASSERT_TRUE(window->handleCommand(QString::fromLatin1(command)));
        const QString target = withExtension(path(name), prompts.exportPanels.back().extension);
        EXPECT_FALSE(QFile::exists(target));

        EXPECT_EQ(writeFile(QFileInfo(target).fileName(), kept), target);
        prompts.errors.clear();
        prompts.exportLocations.push_back(target);
        {
            const testing::FileSizeLimit limit(1024);   // every export here is larger
            window->handleCommand(QString::fromLatin1(command));
            // Held while a copy made elsewhere is written.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !prompts.errors.isEmpty(); }, 60000));
        }
        EXPECT_TRUE(readAll(target) == kept);
        EXPECT_EQ(prompts.errors.size(), 1);
    }
}

TEST_F(ExportScriptTest, FountainNotesFollowTheCheckBoxWhichIsRemembered)
{
    TolvexDocument value = document->value();
    value.text = QStringLiteral("INT. ROOM - DAY\n\nShe waits. [[cut this?]]\n");
    document->setValue(value);
    for (bool include : {false, true}) {
        prompts.exportOption = include;
        prompts.exportLocations.push_back(path(QStringLiteral("notes")));
        window->handleCommand(QString::fromLatin1(Commands::exportFountain));
        EXPECT_EQ(readAll(path(QStringLiteral("notes.fountain"))).contains("[[cut this?]]"), include);
        EXPECT_EQ(QSettings().value(QStringLiteral("includeNotesInExport")).toBool(), include);
    }
    // The next panel starts as the last export ended; a cancelled one leaves the setting alone.
    prompts.exportOption.reset();
    window->handleCommand(QString::fromLatin1(Commands::exportFountain));
    EXPECT_TRUE(prompts.exportPanels.back().optionChecked);
    EXPECT_TRUE(QSettings().value(QStringLiteral("includeNotesInExport")).toBool());
}

// A title with a slash, a tab or a line break would name a file in another folder or a file
// the file manager cannot show; every offered name goes through the naming rule.
TEST_F(ExportScriptTest, OfferedNamesAreSafeFileNames)
{
    TolvexDocument value = document->value();
    value.suggestedSaveName = QStringLiteral("Act 1/2\tDraft\n.pdf");
    document->setValue(value);
    window->handleCommand(QString::fromLatin1(Commands::exportFDX));
    window->handleCommand(QString::fromLatin1(Commands::exportReviewPDF));
    ASSERT_EQ(prompts.exportPanels.size(), 2u);
    EXPECT_EQ(prompts.exportPanels[0].suggestedName, QStringLiteral("Act 1-2 Draft .pdf.fdx"));
    EXPECT_EQ(prompts.exportPanels[1].suggestedName, QStringLiteral("Act 1-2 Draft .pdf-review.pdf"));
}

// The review copy's name once put "-review" at every ".pdf" of the title as well.
TEST_F(ExportScriptTest, ReviewCopyNameChangesOnlyTheExtension)
{
    const struct
    {
        const char *title;
        const char *offered;
    } cases[] = {
        {"Notes.pdf and more", "Notes.pdf and more-review.pdf"},
        {"a.pdf.pdf", "a.pdf.pdf-review.pdf"},
        {"Plain", "Plain-review.pdf"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        TolvexDocument value = document->value();
        value.suggestedSaveName = QString::fromUtf8(c.title);
        document->setValue(value);
        prompts.exportPanels.clear();
        window->handleCommand(QString::fromLatin1(Commands::exportReviewPDF));
        ASSERT_EQ(prompts.exportPanels.size(), 1u);
        EXPECT_EQ(prompts.exportPanels[0].suggestedName, QString::fromUtf8(c.offered));
    }
}

TEST_F(ExportScriptTest, ReviewCopyRoundTripsItsNotesAndAsksNothingOfAPlainPdf)
{
    const QString copy = path(QStringLiteral("copy.pdf"));
    const auto keys = exportReviewCopy(copy);
    ASSERT_GE(keys.size(), 2);
    const QString filled = path(QStringLiteral("filled.pdf"));
    ASSERT_TRUE(testing::fillIn(copy, filled,
                                {{ReviewField::reviewerName(), QStringLiteral("Rae")},
                                 {testing::noteField(copy, keys[0]), QStringLiteral("Open faster.")},
                                 {testing::noteField(copy, keys[1]), QStringLiteral("Lovely.")}}));

    // A PDF without filled fields: an alert, and the document is not touched.
    prompts.filesToRead.push_back(copy);
    importReviewNotes();
    EXPECT_EQ(prompts.errors, QStringList{QStringLiteral("No review notes found")});
    EXPECT_TRUE(document->value().comments.items.isEmpty());

    for (int round = 0; round < 2; ++round) {
        prompts.filesToRead.push_back(filled);
        importReviewNotes();
    }
    const auto &items = document->value().comments.items;
    ASSERT_EQ(items.size(), 2);   // the second import of the same copy adds nothing
    EXPECT_EQ(items[0].body, QStringLiteral("Open faster."));
    EXPECT_EQ(items[0].sceneKey, keys[0]);
    EXPECT_EQ(items[0].reviewer, QStringLiteral("Rae"));
    EXPECT_TRUE(window->showComments());

    prompts.filesToRead.push_back(writeFile(QStringLiteral("junk.pdf"), "not a pdf"));
    prompts.errors.clear();
    importReviewNotes();
    EXPECT_EQ(prompts.errors.size(), 1);
    EXPECT_EQ(document->value().comments.items.size(), 2);
}

// Regression: the review copy was read on the interface thread, so a long or crafted PDF held
// every window until it was done. Now the command returns at once, the notes arrive when the
// read ends, and Cancel leaves the document as it was.
TEST_F(ExportScriptTest, ReviewNotesAreReadInTheBackgroundAndCanBeCancelled)
{
    const QString copy = path(QStringLiteral("copy.pdf"));
    const auto keys = exportReviewCopy(copy);
    ASSERT_FALSE(keys.isEmpty());
    const QString filled = path(QStringLiteral("filled.pdf"));
    ASSERT_TRUE(testing::fillIn(copy, filled, {{testing::noteField(copy, keys[0]), QStringLiteral("Open faster.")}}));
    auto *actions = window->findChild<ScriptExportActions *>();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(document->value().comments.items.isEmpty());

    prompts.filesToRead.push_back(filled);
    window->handleCommand(QString::fromLatin1(Commands::importReviewNotes));
    EXPECT_TRUE(actions->isImportingReviewNotes());
    EXPECT_TRUE(document->value().comments.items.isEmpty());
    auto *progress = window->findChild<QProgressDialog *>(QStringLiteral("reviewImportProgress"));
    ASSERT_NE(progress, nullptr);
    auto *cancel = progress->findChild<QPushButton *>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    ASSERT_TRUE(QTest::qWaitFor([actions] { return !actions->isImportingReviewNotes(); }, 30000));
    EXPECT_TRUE(document->value().comments.items.isEmpty());
    EXPECT_TRUE(prompts.errors.isEmpty());

    prompts.filesToRead.push_back(filled);
    window->handleCommand(QString::fromLatin1(Commands::importReviewNotes));
    EXPECT_TRUE(document->value().comments.items.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([actions] { return !actions->isImportingReviewNotes(); }, 30000));
    ASSERT_EQ(document->value().comments.items.size(), 1);
    EXPECT_EQ(document->value().comments.items[0].body, QStringLiteral("Open faster."));
    EXPECT_EQ(window->findChild<QProgressDialog *>(QStringLiteral("reviewImportProgress")), nullptr);
}

// Notes from a copy made before Add Scene Numbers came back under "scene not found": the copy
// names scenes by their keys of that time, and the numbers changed every key.
TEST_F(ExportScriptTest, ReviewNotesFindTheirScenesAfterTheScriptWasRenumbered)
{
    TolvexDocument value = document->value();
    value.text = QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nFirst.\n\nINT. KITCHEN - DAY\n\nBEN\nSecond.\n\n"
                                "EXT. YARD - NIGHT\n\nANNA\nThird.\n");
    document->setValue(value);
    const QString copy = path(QStringLiteral("copy.pdf"));
    const auto then = exportReviewCopy(copy);
    ASSERT_EQ(then.size(), 3);
    const QString filled = path(QStringLiteral("filled.pdf"));
    ASSERT_TRUE(testing::fillIn(copy, filled,
                                {{testing::noteField(copy, then[1]), QStringLiteral("Second kitchen.")},
                                 {testing::noteField(copy, then[2]), QStringLiteral("The yard.")}}));

    window->handleCommand(QString::fromLatin1(Commands::addSceneNumbers));
    const auto now = SceneKey::keysForScenes(window->derived().breakdownsWithOverrides);
    ASSERT_EQ(now.size(), 3);
    ASSERT_EQ(now[1].sceneNumber, QStringLiteral("2"));
    prompts.filesToRead.push_back(filled);
    importReviewNotes();
    const auto &items = document->value().comments.items;
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].sceneKey, now[1]);
    EXPECT_EQ(items[1].sceneKey, now[2]);

    // Numbers taken off again: the same copy still finds the same scenes, and adds nothing new.
    window->handleCommand(QString::fromLatin1(Commands::removeSceneNumbers));
    prompts.filesToRead.push_back(filled);
    importReviewNotes();
    ASSERT_EQ(document->value().comments.items.size(), 2);
    EXPECT_EQ(document->value().comments.items[0].sceneKey, then[1]);
    EXPECT_EQ(document->value().comments.items[1].sceneKey, then[2]);
}

// Notes were matched to scenes by equal headings in order: a kitchen written above the noted
// kitchen after the copy went out took its note. The copy carries each scene's text, by which
// the noted scene is known again.
TEST_F(ExportScriptTest, ReviewNotesFindTheirSceneAfterALikeSceneWasWrittenAbove)
{
    const QString noted = QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nFirst.\n\n");
    const QString yard = QStringLiteral("EXT. YARD - NIGHT\n\nANNA\nThird.\n");
    TolvexDocument value = document->value();
    value.text = noted + yard;
    document->setValue(value);
    const QString copy = path(QStringLiteral("copy.pdf"));
    const auto then = exportReviewCopy(copy);
    ASSERT_EQ(then.size(), 2);
    const QString filled = path(QStringLiteral("filled.pdf"));
    ASSERT_TRUE(testing::fillIn(copy, filled,
                                {{testing::noteField(copy, then[0]), QStringLiteral("Anna's kitchen.")},
                                 {testing::noteField(copy, then[1]), QStringLiteral("The yard.")}}));

    value = document->value();
    value.text = QStringLiteral("INT. KITCHEN - DAY\n\nBEN\nNew.\n\n") + noted + yard;
    document->setValue(value);
    window->ensureDerivedCurrent();
    const auto now = SceneKey::keysForScenes(window->derived().breakdownsWithOverrides);
    ASSERT_EQ(now.size(), 3);
    prompts.filesToRead.push_back(filled);
    importReviewNotes();
    const auto &items = document->value().comments.items;
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].sceneKey, now[1]) << "the kitchen Anna speaks in, not the new one above it";
    EXPECT_EQ(items[1].sceneKey, now[2]);
}

/// The scene key of every scene note of the document saved to `path` and opened again, by body.
QHash<QString, SceneKey> savedNoteScenes(Document &document, const QString &path)
{
    document.saveTo(path);
    const TolvexDocument reopened = TolvexDocument::open(path);
    EXPECT_TRUE(reopened.setAside.isEmpty());
    QHash<QString, SceneKey> scenes;
    for (const ReviewComment &comment : reopened.comments.items) {
        if (comment.sceneKey)
            scenes.insert(comment.body, *comment.sceneKey);
    }
    return scenes;
}

// Regression: a note on a scene edited after the copy went out (a word changed, or Add Scene
// Numbers) no longer knew the scene by its text and went by heading order, onto a kitchen
// written above it. It goes to the scene most like the noted one, and is saved there.
TEST_F(ExportScriptTest, ReviewNotesFindTheirEditedScenePastALikeSceneWrittenAbove)
{
    const QString first = QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nKettle on.\n\n");
    const QString noted = QStringLiteral("INT. KITCHEN - DAY\n\nBEN pours the tea and burns his hand.\n\nBEN\nOuch.\n\n");
    const QString last = QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nBye.\n");
    const QString fresh = QStringLiteral("INT. KITCHEN - DAY\n\nEVE waits by the door.\n\n");
    struct Case
    {
        const char *name;
        QString revised;          ///< the script after the copy went out
        bool addSceneNumbers;     ///< then Add Scene Numbers
    };
    const Case cases[] = {
        {"one word of the noted scene changed", first + fresh + QString(noted).replace(QStringLiteral("burns"), QStringLiteral("scalds")) + last, false},
        {"scene numbers added", first + fresh + noted + last, true},
        {"a kitchen written at the top, a word changed", fresh + first + QString(noted).replace(QStringLiteral("tea"), QStringLiteral("coffee")) + last,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TolvexDocument value = document->value();
        value.text = first + noted + last;
        value.comments = {};
        document->setValue(value);
        window->ensureDerivedCurrent();
        const QString copy = path(QStringLiteral("copy.pdf"));
        const auto then = exportReviewCopy(copy);
        ASSERT_EQ(then.size(), 3);
        const QString filled = path(QStringLiteral("filled.pdf"));
        ASSERT_TRUE(testing::fillIn(copy, filled, {{testing::noteField(copy, then[1]), QStringLiteral("Ben's hand.")}}));

        value = document->value();
        value.text = c.revised;
        document->setValue(value);
        if (c.addSceneNumbers) {
            ASSERT_TRUE(window->handleCommand(QString::fromLatin1(Commands::addSceneNumbers)));
        }
        window->ensureDerivedCurrent();
        prompts.filesToRead.push_back(filled);
        importReviewNotes();
        ASSERT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
        const std::optional<SceneKey> bens = keyOfSceneWith(document->value().text, QStringLiteral("his hand"));
        ASSERT_TRUE(bens);
        EXPECT_EQ(savedNoteScenes(*document, path(QStringLiteral("Kitchens.qndl"))).value(QStringLiteral("Ben's hand.")),
                  *bens);
    }
}

// Regression: a note on a one-line kitchen went, after a word of it changed, to a kitchen written
// above it, which shared only the heading and the name; and of two readers' notes on a kitchen cut
// between their imports, the second landed on a new kitchen that shares nothing but the heading,
// while the first stood under "Other (scene not found)". The revised kitchen keeps its note, and
// both notes on the cut one are not found, saved so.
TEST_F(ExportScriptTest, ReviewNotesOnShortAndCutScenesFindTheirSceneOrNone)
{
    const QString kitchen = QStringLiteral("INT. KITCHEN - DAY\n\n");
    const QString onions = kitchen + QStringLiteral("Ada chops onions.\n\n");
    const QString kettle = kitchen + QStringLiteral("ANNA\nThe kettle's hot.\n\n");
    const QString yard = QStringLiteral("EXT. YARD - DAY\n\nRain on the tin roof.\n");
    TolvexDocument value = document->value();
    value.text = onions + kettle + yard;
    document->setValue(value);
    window->ensureDerivedCurrent();
    const QString copy = path(QStringLiteral("copy.pdf"));
    const auto then = exportReviewCopy(copy);
    ASSERT_EQ(then.size(), 3);
    const QString rae = path(QStringLiteral("rae.pdf"));
    const QString sam = path(QStringLiteral("sam.pdf"));
    ASSERT_TRUE(testing::fillIn(copy, rae,
                                {{ReviewField::reviewerName(), QStringLiteral("Rae")},
                                 {testing::noteField(copy, then[0]), QStringLiteral("Onions.")},
                                 {testing::noteField(copy, then[1]), QStringLiteral("Kettle.")}}));
    ASSERT_TRUE(testing::fillIn(copy, sam,
                                {{ReviewField::reviewerName(), QStringLiteral("Sam")},
                                 {testing::noteField(copy, then[1]), QStringLiteral("Kettle too.")}}));

    // A kitchen written above the onions, one word of them changed, the kettle kitchen cut; Rae's
    // notes come back. Then a new kitchen is written at the end, and Sam's notes come back.
    value = document->value();
    value.text = kitchen + QStringLiteral("Ada eats toast.\n\n") + QString(onions).replace(QStringLiteral("chops"), QStringLiteral("dices"))
                 + kettle + yard;
    document->setValue(value);
    value = document->value();
    value.text.remove(kettle);
    document->setValue(value);
    window->ensureDerivedCurrent();
    prompts.filesToRead.push_back(rae);
    importReviewNotes();
    value = document->value();
    value.text += QStringLiteral("\n\n") + kitchen + QStringLiteral("EVE\nNew faces tonight.\n");
    document->setValue(value);
    window->ensureDerivedCurrent();
    prompts.filesToRead.push_back(sam);
    importReviewNotes();
    ASSERT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();

    const QString &text = document->value().text;
    const QHash<QString, SceneKey> saved = savedNoteScenes(*document, path(QStringLiteral("Short Kitchens.qndl")));
    ASSERT_EQ(saved.size(), 3);
    EXPECT_EQ(saved.value(QStringLiteral("Onions.")), keyOfSceneWith(text, QStringLiteral("dices")));
    const QList<SceneKey> now = SceneKey::keysForScenes(window->derived().breakdownsWithOverrides);
    for (const QString &cut : {QStringLiteral("Kettle."), QStringLiteral("Kettle too.")}) {
        SCOPED_TRACE(cut.toStdString());
        ASSERT_TRUE(saved.contains(cut));
        EXPECT_FALSE(now.contains(saved.value(cut))) << "a note on the cut kitchen went to a scene of the script";
    }
    EXPECT_EQ(saved.value(QStringLiteral("Kettle.")), saved.value(QStringLiteral("Kettle too."))) << "one place for both";
}

// The four kitchens the records follow through Replace All and Reattach, sent out as a review copy
// and revised before the copy came back: a kitchen written above BOB's, one word of the second
// kitchen changed, then Add Scene Numbers. Each note comes back to its kitchen.
TEST_F(ExportScriptTest, ARevisedReviewCopyOfTheFourKitchensFindsEachKitchen)
{
    namespace kitchens = testing::kitchens;
    TolvexDocument value = document->value();
    value.text = kitchens::all;
    document->setValue(value);
    window->ensureDerivedCurrent();
    const QString copy = path(QStringLiteral("copy.pdf"));
    const auto then = exportReviewCopy(copy);
    ASSERT_EQ(then.size(), 4);
    const QString filled = path(QStringLiteral("filled.pdf"));
    ASSERT_TRUE(testing::fillIn(copy, filled,
                                {{testing::noteField(copy, then[0]), QStringLiteral("First.")},
                                 {testing::noteField(copy, then[1]), QStringLiteral("Second.")},
                                 {testing::noteField(copy, then[2]), QStringLiteral("Bob's.")},
                                 {testing::noteField(copy, then[3]), QStringLiteral("Last.")}}));

    value = document->value();
    value.text = kitchens::first + QString(kitchens::second).replace(QStringLiteral("Tea?"), QStringLiteral("Coffee?"))
                 + QStringLiteral("INT. KITCHEN - DAY\n\nEVE\nHello?\n\n") + kitchens::third + kitchens::fourth;
    document->setValue(value);
    ASSERT_TRUE(window->handleCommand(QString::fromLatin1(Commands::addSceneNumbers)));
    window->ensureDerivedCurrent();
    prompts.filesToRead.push_back(filled);
    importReviewNotes();
    ASSERT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();

    const QString &text = document->value().text;
    const QHash<QString, SceneKey> saved = savedNoteScenes(*document, path(QStringLiteral("Four Kitchens.qndl")));
    EXPECT_EQ(saved.value(QStringLiteral("First.")), keyOfSceneWith(text, QStringLiteral("Kettle on.")));
    EXPECT_EQ(saved.value(QStringLiteral("Second.")), keyOfSceneWith(text, QStringLiteral("Coffee?")));
    EXPECT_EQ(saved.value(QStringLiteral("Bob's.")), keyOfSceneWith(text, QStringLiteral("Morning.")));
    EXPECT_EQ(saved.value(QStringLiteral("Last.")), keyOfSceneWith(text, QStringLiteral("Bye.")));
}

// A reader who revised a note and sent the copy back again: the revision replaces the earlier
// note, which keeps its resolved mark; the title's nested emphasis never shows in the heading.
TEST_F(ExportScriptTest, RevisedReviewNoteReplacesTheEarlierOneUnderAPlainHeading)
{
    TolvexDocument value = document->value();
    value.titlePage.title = QStringLiteral("_**Brick & Steel**_");
    document->setValue(value);
    const QString copy = path(QStringLiteral("copy.pdf"));
    prompts.exportLocations.push_back(copy);
    ASSERT_TRUE(exportReviewPDF());
    const auto pdf = testing::loadPdf(copy);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(testing::pageLines(*pdf, 0).value(0), QStringLiteral("BRICK & STEEL \u2014 REVIEW COPY"));

    const auto keys = SceneKey::keysForScenes(window->derived().breakdownsWithOverrides);
    ASSERT_FALSE(keys.isEmpty());
    const auto importFilled = [&](const char *name, const QString &note) {
        const QString filled = path(QString::fromLatin1(name));
        ASSERT_TRUE(testing::fillIn(copy, filled,
                                    {{ReviewField::reviewerName(), QStringLiteral("Rae")},
                                     {testing::noteField(copy, keys[0]), note}}));
        prompts.filesToRead.push_back(filled);
        importReviewNotes();
    };
    importFilled("first.pdf", QStringLiteral("Open faster."));
    value = document->value();
    ASSERT_EQ(value.comments.items.size(), 1);
    value.comments.items[0].resolved = true;
    document->setValue(value);
    importFilled("second.pdf", QStringLiteral("Open faster, and colder."));
    const auto &items = document->value().comments.items;
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].body, QStringLiteral("Open faster, and colder."));
    EXPECT_TRUE(items[0].resolved);
    EXPECT_TRUE(prompts.errors.isEmpty());
}

TEST_F(ExportScriptTest, PrintDrawsTheCachedPagesAndAnEmptyScriptShowsNoDialog)
{
    prompts.printToPdf = path(QStringLiteral("printed.pdf"));
    window->handleCommand(QString::fromLatin1(Commands::printScreenplay));
    EXPECT_EQ(prompts.printTitles, QStringList{QStringLiteral("Sample Feature")});
    const auto pdf = testing::loadPdf(prompts.printToPdf);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(size_t(pdf->numPages()), window->derived().paginatedPages().size());

    TolvexDocument value = document->value();
    value.text.clear();
    value.titlePage = {};
    document->setValue(value);
    window->handleCommand(QString::fromLatin1(Commands::printScreenplay));
    EXPECT_EQ(prompts.printTitles.size(), 1);
}

TEST_F(ExportScriptTest, PrintingTheScriptOrItsPreviewPrintsThePagesChosenInTheDialog)
{
    // The dialog offers every page there is, and a range chosen there is what comes out of the
    // printer: the script printed from the window, or its PDF printed from the preview.
    window->ensureDerivedCurrent();
    const int scriptPages = int(window->derived().paginatedPages().size());
    ASSERT_GE(scriptPages, 3);
    const QString everything = path(QStringLiteral("all.pdf"));
    prompts.printToPdf = everything;
    window->handleCommand(QString::fromLatin1(Commands::printScreenplay));
    const auto all = testing::loadPdf(everything);
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(all->numPages(), scriptPages);
    EXPECT_EQ(prompts.printPageCounts, std::vector<int>{scriptPages});

    QPageRanges chosen;
    chosen.addRange(2, 3);
    prompts.printPages = chosen;
    prompts.printToPdf = path(QStringLiteral("script-2-3.pdf"));
    window->handleCommand(QString::fromLatin1(Commands::printScreenplay));
    const auto script = testing::loadPdf(prompts.printToPdf);
    ASSERT_NE(script, nullptr);
    ASSERT_EQ(script->numPages(), 2);
    EXPECT_EQ(testing::pageLines(*script, 0), testing::pageLines(*all, 1));
    EXPECT_EQ(testing::pageLines(*script, 1), testing::pageLines(*all, 2));

    ReportPresenter &presenter = ReportPresenter::of(window);
    auto *actions = window->findChild<ScreenplayPdfActions *>();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->exportPDF(ExportSelection::wholeScript()));
    ASSERT_TRUE(testing::reportPreviewShown(presenter));
    ReportPreviewSheet *sheet = presenter.reportSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([sheet] { return sheet->pageCount() > 0; }, 60000));
    ASSERT_GE(sheet->pageCount(), 3);
    prompts.printToPdf = path(QStringLiteral("preview-2-3.pdf"));
    EXPECT_TRUE(sheet->printReport());
    EXPECT_EQ(prompts.printPageCounts.back(), sheet->pageCount());
    const auto preview = testing::loadPdf(prompts.printToPdf);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->numPages(), 2);

    // Pages past the last one print nothing, and no blank sheet either.
    QPageRanges past;
    past.addRange(sheet->pageCount() + 1, sheet->pageCount() + 2);
    prompts.printPages = past;
    prompts.printToPdf = path(QStringLiteral("nothing.pdf"));
    EXPECT_FALSE(sheet->printReport());
    EXPECT_FALSE(QFile::exists(prompts.printToPdf));
}

struct Numbering
{
    const char *before;
    const char *added;     ///< nullptr: nothing to number
    const char *removed;   ///< nullptr: nothing to remove
};

TEST(SceneNumbersTest, AddingContinuesAfterTheHighestAndRemovingTakesOnlyATrailingMarker)
{
    const std::vector<Numbering> cases = {
        {"INT. A - DAY #10#\n\nEXT. B - DAY\n\nINT. C - DAY #12A#\n\nINT. D - DAY\n\nINT. E - DAY\n",
         "INT. A - DAY #10#\n\nEXT. B - DAY #13#\n\nINT. C - DAY #12A#\n\nINT. D - DAY #14#\n\nINT. E - DAY #15#\n",
         "INT. A - DAY\n\nEXT. B - DAY\n\nINT. C - DAY\n\nINT. D - DAY\n\nINT. E - DAY\n"},
        {"INT. A - DAY\n\nINT. B - NIGHT", "INT. A - DAY #1#\n\nINT. B - NIGHT #2#", nullptr},
        {"Just action.\n", nullptr, nullptr},
        // A marker mid-line is no scene number: the heading is numbered at its end.
        {"INT. HOUSE #4# - DAY\n", "INT. HOUSE #4# - DAY #1#\n", nullptr},
        // Numbers go in and come out before the line's break, whichever the script uses: the
        // break stays as it was, a Windows line end whole.
        {"INT. A - DAY\r\n\r\nEXT. B - DAY #3#\r\n\r\nRain.\r\n",
         "INT. A - DAY #4#\r\n\r\nEXT. B - DAY #3#\r\n\r\nRain.\r\n",
         "INT. A - DAY\r\n\r\nEXT. B - DAY\r\n\r\nRain.\r\n"},
        {"INT. A - DAY\r\rEXT. B - DAY #3#\r\rRain.\r", "INT. A - DAY #4#\r\rEXT. B - DAY #3#\r\rRain.\r",
         "INT. A - DAY\r\rEXT. B - DAY\r\rRain.\r"},
        {"INT. A - DAY\u2028\u2028EXT. B - DAY", "INT. A - DAY #1#\u2028\u2028EXT. B - DAY #2#", nullptr},
    };
    for (const Numbering &c : cases) {
        const QString before = QString::fromUtf8(c.before);
        const auto elements = FountainParser::parse(before).elements;
        const auto added = ScriptExportActions::numberedText(before, elements);
        if (c.added) {
            ASSERT_TRUE(added) << c.before;
            EXPECT_EQ(testing::spelled(*added), testing::spelled(QString::fromUtf8(c.added)));
            // Numbering a numbered script again changes nothing.
            EXPECT_EQ(testing::spelled(ScriptExportActions::numberedText(*added, FountainParser::parse(*added).elements).value_or(QString())),
                      testing::spelled(*added));
        } else {
            EXPECT_TRUE(!added || *added == before) << c.before;
        }
        const auto removed = ScriptExportActions::unnumberedText(before, elements);
        if (c.removed)
            EXPECT_EQ(testing::spelled(removed.value_or(QString())), testing::spelled(QString::fromUtf8(c.removed)));
        else
            EXPECT_TRUE(!removed || *removed == before) << c.before;
    }
    EXPECT_EQ(ScriptExportActions::leadingInteger(QStringLiteral("12A")), 12);
    EXPECT_EQ(ScriptExportActions::leadingInteger(QStringLiteral("A12")), std::nullopt);
    EXPECT_EQ(ScriptExportActions::leadingInteger(QString::fromUtf8("١٢")), std::nullopt);
}

// Numbers put in or taken out are let in without counting the script again: at a heading's
// end they must leave no more scenes, notes or speaking characters than stood. Every script
// of the corpus, numbered, then with every number taken out.
TEST(SceneNumbersTest, NumbersPutInOrTakenOutAddNoSceneNoteOrSpeaker)
{
    const auto atMost = [](const ScriptCounts &counts, const ScriptCounts &limit) {
        return counts.scenes <= limit.scenes && counts.notes <= limit.notes && counts.characters <= limit.characters;
    };
    for (const QString &path : testsupport::corpusFiles(QStringLiteral("real-world/fountain"), {QStringLiteral("*.fountain")})) {
        const QString body = TolvexDocument::fromText(testsupport::corpusText(path)).text;
        const ParsedFountain parsed = FountainParser::parse(body);
        const ScriptCounts before = ScriptCounts::of(parsed);
        const QString numbered = TextEdits::applied(body, ScriptExportActions::numberingEdits(body, parsed.elements));
        const ParsedFountain numberedParse = FountainParser::parse(numbered);
        EXPECT_EQ(ScriptCounts::of(numberedParse), before) << path.toStdString();
        const QString unnumbered =
            TextEdits::applied(numbered, ScriptExportActions::unnumberingEdits(numbered, numberedParse.elements));
        EXPECT_TRUE(atMost(ScriptCounts::of(FountainParser::parse(unnumbered)), before)) << path.toStdString();
    }
}

TEST_F(ExportScriptTest, SceneNumbersAreOneUndoStep)
{
    TolvexDocument value = document->value();
    value.text = QStringLiteral("INT. A - DAY #7#\n\nINT. B - DAY\n");
    document->setValue(value);
    window->handleCommand(QString::fromLatin1(Commands::addSceneNumbers));
    EXPECT_EQ(document->value().text, QStringLiteral("INT. A - DAY #7#\n\nINT. B - DAY #8#\n"));
    window->handleCommand(QString::fromLatin1(Commands::removeSceneNumbers));
    EXPECT_EQ(document->value().text, QStringLiteral("INT. A - DAY\n\nINT. B - DAY\n"));
    document->undoStack()->undo();
    document->undoStack()->undo();
    EXPECT_EQ(document->value().text, value.text);
}

// Add Scene Numbers left the caret at its old offset in the script: the numbers put in above it
// moved it back over the words it was on; and a selection was dropped. Numbering, its removal and
// the Undo and Redo of each keep the caret, or the selection the way it was made, on its words
// and give back the script exactly, whatever the script's line ends.
TEST_F(ExportScriptTest, SceneNumberingAndItsUndoKeepTheCaretOnItsWords)
{
    const QString script =
        QStringLiteral("INT. A - DAY\n\nRain.\n\nEXT. B - NIGHT\n\nANA\nRain again.\n\nINT. C - DAY #4#\n\nEnd.\n");
    const QString numbered =
        QStringLiteral("INT. A - DAY #5#\n\nRain.\n\nEXT. B - NIGHT #6#\n\nANA\nRain again.\n\nINT. C - DAY #4#\n\nEnd.\n");
    const QString unnumbered =
        QStringLiteral("INT. A - DAY\n\nRain.\n\nEXT. B - NIGHT\n\nANA\nRain again.\n\nINT. C - DAY\n\nEnd.\n");
    struct Case
    {
        const char *name;
        const char *lineEnd;
        int anchor;     ///< where the selection starts, in the word "again"
        int position;   ///< where the caret is, in the word
    };
    const Case cases[] = {
        {"a caret", "\n", 0, 0},
        {"the word selected", "\n", 0, 5},
        {"the word selected backwards", "\n", 5, 0},
        {"the word selected, Windows line ends", "\r\n", 0, 5},
    };
    struct Step
    {
        const char *command;
        QString text;   ///< the script after it, with "\n" line ends
    };
    const Step steps[] = {
        {Commands::addSceneNumbers, numbered},      {StandardCommands::undo, script},
        {StandardCommands::redo, numbered},         {Commands::removeSceneNumbers, unnumbered},
        {StandardCommands::undo, numbered},         {StandardCommands::undo, script},
    };
    const auto ended = [](QString text, const char *lineEnd) {
        return text.replace(u'\n', QString::fromLatin1(lineEnd));
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TolvexDocument value = document->value();
        value.text = ended(script, c.lineEnd);
        document->setValue(value);
        QApplication::processEvents();
        QTextEdit *view = window->editor();
        const int word = int(value.text.indexOf(u"again"));
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(word + c.anchor);
        cursor.setPosition(word + c.position, QTextCursor::KeepAnchor);
        view->setTextCursor(cursor);
        for (const Step &step : steps) {
            ASSERT_TRUE(window->handleCommand(QString::fromLatin1(step.command))) << step.command;
            QApplication::processEvents();
            const QString &text = document->value().text;
            EXPECT_EQ(testing::spelled(text), testing::spelled(ended(step.text, c.lineEnd))) << step.command;
            const QTextCursor now = view->textCursor();
            const int wordNow = int(text.indexOf(u"again"));
            EXPECT_EQ(now.anchor(), wordNow + c.anchor) << step.command;
            EXPECT_EQ(now.position(), wordNow + c.position) << step.command;
        }
    }
}

} // namespace
} // namespace tolvex

// Every step that grows a document past what its next open reads whole is refused in that open's
// words, and the document, its undo history and its saved package stay as they were.
#include "app/cast/cast_view.h"
#include "app/comments/comment_row.h"
#include "app/comments/comments_actions.h"
#include "app/comments/comments_panel.h"
#include "app/document/document.h"
#include "app/kit/menu_commands.h"
#include "app/materials/materials_panel.h"
#include "app/registers/music_cues_entry_sheet.h"
#include "app/registers/register_actions.h"
#include "app/window/production_edits.h"
#include "app/window/toolbar_items.h"
#include "document/file_limits.h"
#include "document/package_format.h"
#include "document/package_measure.h"
#include "document/text_bundle_package.h"

#include "export_test_support.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <functional>

namespace tolvex {
namespace {

using DocumentGrowthTest = testing::SampleWindowTest;

/// The size the side file `name` of `value` is written with.
qint64 sideFileSize(const TolvexDocument &value, const QString &name)
{
    const FileNode package = TextBundlePackage::write(value.payload(), applicationVersionString(), QDateTime::currentDateTimeUtc());
    const FileNode *file = package.entry(package::bundleName)->entry(package::resourcesFolderName)->entry(name);
    return file ? file->size() : 0;
}

/// `value` with `fill` (given a length) grown until the side file `name` is a few bytes short of
/// the size an open reads. Each character filled in takes one byte of the file: the package is
/// made once, at a length short of the limit, and the rest is reckoned (the file written is
/// measured where the test saves it).
TolvexDocument nearTheLimit(TolvexDocument value, const QString &name,
                            const std::function<void(TolvexDocument &, qsizetype)> &fill)
{
    const qsizetype first = qsizetype(FileLimits::maximumSideFileSize) - 4096;
    fill(value, first);
    const qint64 missing = FileLimits::maximumSideFileSize - sideFileSize(value, name);
    fill(value, first + qsizetype(missing) - 8);
    return value;
}

/// A folder in memory (/dev/shm) where the system has one, else `fallback`: the packages the
/// test saves run to 32 MB each, and on a loaded machine writing them to disk took most of its
/// time.
QString savingFolder(const QTemporaryDir &inMemory, const QString &fallback)
{
    return inMemory.isValid() ? inMemory.path() : fallback;
}

RegisterActions *registerActions(const DocumentWindow &window)
{
    for (WindowActionGroup *group : window.actionGroups()) {
        if (auto *found = qobject_cast<RegisterActions *>(group))
            return found;
    }
    return nullptr;
}

/// "bytes entries notes | file bytes …" of a package measure.
QString shapeOf(const PackageMeasure &measure)
{
    QString shape = QStringLiteral("%1 %2 %3 |").arg(measure.bytes()).arg(measure.entries()).arg(measure.noteCount());
    for (const auto &[name, bytes] : measure.sideFiles())
        shape += QStringLiteral(" %1 %2").arg(name).arg(bytes);
    return shape;
}

// A note added, typed, deleted in the Comments panel, between edits of a register and the script,
// is held to the limits from the measure the document keeps, moved on by the note each step
// names: after every step that measure is the document's package measured whole, so no step is
// told the wrong size.
TEST_F(DocumentGrowthTest, NoteAndRegisterStepsKeepTheDocumentsMeasureTrue)
{
    CommentsActions *comments = nullptr;
    for (WindowActionGroup *group : window->actionGroups()) {
        if (auto *found = qobject_cast<CommentsActions *>(group))
            comments = found;
    }
    ASSERT_NE(comments, nullptr);
    CommentsPanel *panel = comments->panel();
    ASSERT_NE(panel, nullptr);
    const auto measureIsTrue = [this](const char *after) {
        SCOPED_TRACE(after);
        ASSERT_TRUE(document->packageMeasure());
        EXPECT_EQ(shapeOf(*document->packageMeasure()), shapeOf(PackageMeasure(document->value())));
    };
    for (int n = 0; n < 3; ++n) {
        panel->addNote();
        ASSERT_NE(panel->row(n), nullptr);
        QTest::keyClicks(panel->row(n)->bodyField(), QStringLiteral("Note %1, typed.").arg(n));
        panel->flushEdits();
        measureIsTrue("a note added and typed");
    }
    ASSERT_EQ(document->value().comments.items.size(), 3);

    RegisterActions *registers = registerActions(*window);
    ASSERT_NE(registers, nullptr);
    ASSERT_TRUE(registers->handleCommand(QString::fromLatin1(Commands::openMusicCues)));
    MusicCueData cues = document->value().musicCues;
    MusicCue cue;
    cue.title = QStringLiteral("Theme");
    cues.cues << cue;
    emit registers->musicSheet()->edited(cues, QStringLiteral("Add Cue"));
    measureIsTrue("a cue added");

    TolvexDocument typed = document->value();
    typed.text += QStringLiteral("\nMore rain.\n");
    document->setValue(typed);
    panel->chooseNote(1);
    ASSERT_NE(panel->row(1), nullptr);
    QTest::keyClicks(panel->row(1)->bodyField(), QStringLiteral(" And more."));
    panel->flushEdits();
    measureIsTrue("the script typed, then a note typed");
    panel->deleteNote(0);
    measureIsTrue("a note deleted");
    EXPECT_EQ(document->value().comments.items.size(), 2);
}

// Regression: a profile, a shot or a register row written into a document whose file for them
// was nearly full went in uncounted, and the next open set the whole file aside.
TEST_F(DocumentGrowthTest, AStepPastASideFilesSizeIsRefusedAndNothingIsLost)
{
    const SceneKey scene = SceneKey::keysForScenes(window->derived().breakdownsWithOverrides).value(0);
    struct Case
    {
        const char *name;
        QString file;
        std::function<void(TolvexDocument &, qsizetype)> fill;
        std::function<void(DocumentWindow &)> grow;
        AppTab tab = AppTab::write;   ///< shown before the document is filled
        /// What the writer was told, when not in an alert.
        std::function<QString(DocumentWindow &)> told = {};
    };
    const Case cases[] = {
        {"a cast profile", package::castFile,
         [](TolvexDocument &value, qsizetype length) {
             CastProfile profile;
             profile.physical = QString(length, u'p');
             value.castProfiles.insert(QStringLiteral("ZED"), profile);
         },
         [](DocumentWindow &w) {
             auto *view = w.findChild<CastView *>();
             ASSERT_NE(view, nullptr);
             CastProfile profile;
             profile.performer = QStringLiteral("Jo Bright");
             emit view->profileEdited(QStringLiteral("NEW CHARACTER"), profile);
         },
         AppTab::cast},
        {"a shot", package::shotsFile,
         [&scene](TolvexDocument &value, qsizetype length) {
             Shot shot;
             shot.number = QStringLiteral("1");
             shot.description = QString(length, u'd');
             value.shotList = ShotList{}.setShots(scene, {shot});
         },
         [&scene](DocumentWindow &w) {
             auto *edits = w.findChild<ProductionEdits *>();
             ASSERT_NE(edits, nullptr);
             QList<Shot> shots = w.document()->value().shotList.shotsForScene(scene);
             Shot more;
             more.number = QStringLiteral("2");
             more.description = QStringLiteral("Wide on the harbour.");
             shots << more;
             edits->setShotList(w.document()->value().shotList.setShots(scene, shots));
         }},
        {"a music cue", package::musicCuesFile,
         [](TolvexDocument &value, qsizetype length) {
             MusicCue cue;
             cue.title = QStringLiteral("Theme");
             cue.notes = QString(length, u'n');
             value.musicCues.cues = {cue};
         },
         [](DocumentWindow &w) {
             RegisterActions *group = registerActions(w);
             ASSERT_NE(group, nullptr);
             ASSERT_TRUE(group->handleCommand(QString::fromLatin1(Commands::openMusicCues)));
             ASSERT_NE(group->musicSheet(), nullptr);
             MusicCueData data = w.document()->value().musicCues;
             MusicCue cue;
             cue.title = QStringLiteral("Great Balls of Fire");
             data.cues << cue;
             emit group->musicSheet()->edited(data, QStringLiteral("Add Cue"));
         }},
        {"a material note", package::attachmentsFile,
         [](TolvexDocument &value, qsizetype length) {
             Attachment filler;
             filler.id = QUuid(QStringLiteral("{6f1d2a3b-0000-4000-8000-000000000001}"));
             filler.filename = QStringLiteral("filler.txt");
             filler.title = QStringLiteral("Filler");
             filler.caption = QString(length, u'c');
             filler.addedAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
             value.assetFiles[filler.filename] = FileNode::file("filler", filler.filename);
             value.attachments.items = {filler};
         },
         [](DocumentWindow &w) {
             w.setShowMaterials(true);
             auto *panel = qobject_cast<MaterialsPanel *>(w.sidePanel(SidePanel::materials));
             ASSERT_NE(panel, nullptr);
             panel->addNewNote();
         },
         AppTab::write,
         [](DocumentWindow &w) {
             auto *panel = qobject_cast<MaterialsPanel *>(w.sidePanel(SidePanel::materials));
             return panel ? panel->message()->text() : QString();
         }},
    };
    const TolvexDocument original = document->value();
    const QTemporaryDir inMemory(QStringLiteral("/dev/shm/tolvex-growth-XXXXXX"));
    const QString folder = savingFolder(inMemory, scratch.path());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        document->setValue(original);
        window->setActiveTab(c.tab);
        window->ensureDerivedCurrent();
        QCoreApplication::processEvents();
        const TolvexDocument full = nearTheLimit(original, c.file, c.fill);
        document->setValue(full);
        const int steps = document->undoStack()->count();
        prompts.errors.clear();
        prompts.errorDetails.clear();

        c.grow(*window);
        if (c.told) {
            EXPECT_TRUE(prompts.errors.isEmpty());
            EXPECT_TRUE(c.told(*window).contains(QStringLiteral(" wasn\u2019t added: \u201c%1\u201d in ").arg(c.file)))
                << c.told(*window).toStdString();
        } else {
            ASSERT_EQ(prompts.errors.size(), 1);
            EXPECT_TRUE(prompts.errors[0].endsWith(QStringLiteral(": with it, the document would be past a limit.")))
                << prompts.errors[0].toStdString();
            EXPECT_TRUE(prompts.errorDetails[0].startsWith(QStringLiteral("\u201c%1\u201d in ").arg(c.file)))
                << prompts.errorDetails[0].toStdString();
        }
        EXPECT_TRUE(document->value() == full);
        EXPECT_EQ(document->undoStack()->count(), steps);

        const QString saved = QDir(folder).filePath(QStringLiteral("Full.qndl"));
        document->saveTo(saved);
        const qint64 size = QFileInfo(saved + QStringLiteral("/%1/%2/%3")
                                                  .arg(package::bundleName, package::resourcesFolderName, c.file))
                                .size();
        EXPECT_LE(size, FileLimits::maximumSideFileSize);
        EXPECT_GT(size, FileLimits::maximumSideFileSize - 16);
        const TolvexDocument reopened = TolvexDocument::open(saved);
        EXPECT_TRUE(reopened.setAside.isEmpty()) << reopened.setAside.join(u'\n').toStdString();
        EXPECT_TRUE(reopened.corruptResources.empty());
    }
    document->undoStack()->setClean();
}

} // namespace
} // namespace tolvex

// Every step that grows a document goes through one gate, measured from what the document
// measured before by what the step changes: told exactly what the whole document would be told,
// after any typing, undo or other change in between, and never made to read the whole script.
#include "app/document/document.h"
#include "app/document/document_growth.h"
#include "document/disk_file.h"
#include "document/document_limits.h"
#include "document/file_limits.h"
#include "document/package_format.h"
#include "document/text_bundle_package.h"

#include "app_test_support.h"

#include <QTest>
#include <QUndoStack>

#include <functional>

namespace tolvex {
namespace {

const QString reelName = QStringLiteral("reel.mov");

ReviewComment note(const QString &body)
{
    ReviewComment comment;
    comment.id = QUuid::createUuid();
    comment.body = body;
    comment.reviewer = QStringLiteral("Rae");
    comment.createdAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    return comment;
}

DraftEntry draft(const QString &text, qint64 minutes)
{
    DraftEntry entry;
    entry.id = QUuid::createUuid();
    entry.timestamp = QDateTime::fromSecsSinceEpoch(1700000000 + minutes * 60, Qt::UTC);
    entry.pageCount = 1;
    entry.sceneCount = 1;
    entry.compressed = DraftStore::compress(text);
    return entry;
}

Attachment material(const QString &filename)
{
    Attachment item;
    item.id = QUuid::createUuid();
    item.filename = filename;
    item.title = QStringLiteral("Still");
    item.addedAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    return item;
}

const SceneKey harbour{QStringLiteral("EXT. HARBOUR - NIGHT"), std::nullopt, 0};

/// A document with a few of every record a step grows, and a reel of `reelSize` bytes among its
/// materials: a file left on disk, known by its size alone, so that a package near its limit
/// costs nothing to hold.
TolvexDocument documentWithRecords(const QString &script, qint64 reelSize = 0)
{
    TolvexDocument value = TolvexDocument::fromText(script);
    value.draftHistory.entries = {draft(script, 0), draft(script + QStringLiteral("Fog.\n"), 10)};
    Shot shot;
    shot.number = QStringLiteral("1");
    shot.description = QStringLiteral("Wide on the harbour.");
    value.shotList = ShotList{}.setShots(harbour, {shot});
    CastProfile profile;
    profile.performer = QStringLiteral("Jo Bright");
    value.castProfiles.insert(QStringLiteral("RAE"), profile);
    value.assetFiles[QStringLiteral("still.png")] = FileNode::file(QByteArray(300, 'p'), QStringLiteral("still.png"));
    value.attachments.items = {material(QStringLiteral("still.png")), material(reelName)};
    value.assetFiles[reelName] =
        FileNode::fileOnDisk(QStringLiteral("/nonexistent/") + reelName, DiskFileIdentity{0, 0, reelSize, 0}, reelName);
    value.comments.items = {note(QStringLiteral("First.")), note(QStringLiteral("Second."))};
    return value;
}

qint64 packageBytes(const TolvexDocument &value)
{
    return FileLimits::packageBytes(
        TextBundlePackage::write(value.payload(), applicationVersionString(), QDateTime::currentDateTimeUtc()));
}

/// `value` with its reel resized to `size`.
TolvexDocument withReel(TolvexDocument value, qint64 size)
{
    value.assetFiles[reelName] =
        FileNode::fileOnDisk(QStringLiteral("/nonexistent/") + reelName, DiskFileIdentity{0, 0, size, 0}, reelName);
    return value;
}

/// "bytes entries script notes | name bytes ..." of a measure.
QString shapeOf(const PackageMeasure &measure)
{
    QString shape = QStringLiteral("%1 %2 %3 %4 |")
                        .arg(measure.bytes())
                        .arg(measure.entries())
                        .arg(measure.scriptBytes())
                        .arg(measure.noteCount());
    for (const auto &[name, bytes] : measure.sideFiles())
        shape += QStringLiteral(" %1 %2").arg(name).arg(bytes);
    return shape;
}

/// One kind of step that grows a document, as its handler makes it.
struct Step
{
    const char *name;
    std::function<void(TolvexDocument &)> change;
    std::optional<NotesStep> notes = std::nullopt;
};

const Step steps[] = {
    {"a draft renamed", [](TolvexDocument &v) { v.draftHistory.entries[0].name = QStringLiteral("Table read"); }},
    {"a draft starred", [](TolvexDocument &v) { v.draftHistory.entries[1].starred = true; }},
    {"a shot added",
     [](TolvexDocument &v) {
         QList<Shot> shots = v.shotList.shotsForScene(harbour);
         Shot more;
         more.number = QStringLiteral("2");
         more.description = QStringLiteral("Close on the rope.");
         shots << more;
         v.shotList = v.shotList.setShots(harbour, shots);
     }},
    {"a shot on a new scene",
     [](TolvexDocument &v) {
         Shot shot;
         shot.number = QStringLiteral("1");
         v.shotList = v.shotList.setShots(SceneKey{QStringLiteral("INT. HOUSE - DAY"), std::nullopt, 0}, {shot});
     }},
    {"a profile edited",
     [](TolvexDocument &v) {
         CastProfile profile = v.castProfiles.value(QStringLiteral("RAE"));
         profile.physical = QStringLiteral("Tall, salt in her hair.");
         v.castProfiles.insert(QStringLiteral("RAE"), profile);
     }},
    {"a profile added",
     [](TolvexDocument &v) {
         CastProfile profile;
         profile.performer = QStringLiteral("Sam Stone");
         v.castProfiles.insert(QStringLiteral("HARBOURMASTER"), profile);
     }},
    {"a material added",
     [](TolvexDocument &v) {
         v.assetFiles[QStringLiteral("map.png")] = FileNode::file(QByteArray(40, 'm'), QStringLiteral("map.png"));
         v.attachments.items.push_back(material(QStringLiteral("map.png")));
     }},
    {"review notes merged in",
     [](TolvexDocument &v) {
         v.comments.items[0].body = QStringLiteral("First, revised.");
         v.comments.items << note(QStringLiteral("Imported."));
     }},
    {"a note added", [](TolvexDocument &v) { v.comments.items.insert(1, note(QStringLiteral("Between."))); },
     NotesStep{NotesStep::Kind::added, 1}},
};

// For every kind of step, with the package's size just at and one byte past its limit after the
// step, and with the script typed, a step undone and the materials changed since the gate last
// measured the document: the gate answers as the whole document's check does, word for word,
// lets in what it lets in and refuses the rest, and the measure it keeps is the document's.
TEST(DocumentGrowthGate, EveryStepIsToldWhatTheWholeDocumentWouldBe)
{
    const QString script = QStringLiteral("EXT. HARBOUR - NIGHT\n\nRain on the water.\n");
    for (const Step &step : steps) {
        for (const qint64 past : {qint64(0), qint64(1)}) {
            SCOPED_TRACE(std::string(step.name) + (past ? ", one byte past" : ", at the limit"));
            Document document(documentWithRecords(script));
            testing::ScriptedPrompts prompts;
            // The gate measures the document at a step, then typing, an undo and a material
            // resized go by it.
            TolvexDocument noted = document.value();
            noted.comments.items[1].body += QStringLiteral(" And more.");
            ASSERT_TRUE(DocumentGrowth::apply(document, noted, QStringLiteral("Edit Note"), prompts,
                                              QStringLiteral("The note wasn\u2019t changed"),
                                              NotesStep{NotesStep::Kind::changed, 1}));
            TolvexDocument typed = document.value();
            typed.text += QStringLiteral("Thunder.\n");
            document.setValue(typed, QStringLiteral("Typing"));
            document.undoStack()->undo();
            ASSERT_TRUE(document.value().comments.items[1].body.endsWith(QStringLiteral(" And more.")));
            document.undoStack()->undo();
            typed = document.value();
            typed.text += QStringLiteral("Lightning.\n");
            document.setValue(typed, QStringLiteral("Typing"));

            TolvexDocument after = document.value();
            step.change(after);
            const qint64 reel =
                FileLimits::maximumDocumentSize - packageBytes(withReel(after, 0)) + past;
            document.setValue(withReel(document.value(), reel), QStringLiteral("Replace Reel"));
            after = withReel(after, reel);
            const TolvexDocument before = document.value();
            const auto whole = DocumentLimits::problem(after, document.displayName());
            ASSERT_EQ(whole.has_value(), past == 1) << whole.value_or(QString()).toStdString();

            const bool applied = DocumentGrowth::apply(document, after, QStringLiteral("Grow"), prompts,
                                                       QStringLiteral("The step wasn\u2019t taken"), step.notes);
            EXPECT_EQ(applied, !whole.has_value());
            if (whole) {
                ASSERT_EQ(prompts.errorDetails.size(), 1);
                EXPECT_EQ(prompts.errorDetails[0], *whole);
                EXPECT_TRUE(document.value() == before);
            } else {
                EXPECT_TRUE(prompts.errorDetails.isEmpty()) << prompts.errorDetails.join(u'\n').toStdString();
                EXPECT_TRUE(document.value() == after);
                ASSERT_TRUE(document.packageMeasure());
                EXPECT_EQ(shapeOf(*document.packageMeasure()), shapeOf(PackageMeasure(after)));
            }
        }
    }
}

// Regression: the first step that grew a document after it opened measured the whole document on
// the window's thread, some 1.8 s at the largest documents. The document is measured on a pool
// thread from the open, and the measure kept when it comes back, brought on to typing done
// meanwhile. A step that races that measure waits for it (or makes it, when no pool thread took it
// up yet): either way every step is told what the whole document would be told, at the limit and
// a byte past it, and the measure kept is the document's.
TEST(DocumentGrowthGate, TheFirstStepAfterTheOpenIsMeasuredOffTheWindowsThread)
{
    const QString script = QStringLiteral("EXT. HARBOUR - NIGHT\n\nRain on the water.\n");
    const QString typing = QStringLiteral("Thunder.\n");
    enum class Before { measureBack, typedThenMeasureBack, nothing };
    for (const Before before : {Before::measureBack, Before::typedThenMeasureBack, Before::nothing}) {
        for (const Step &step : steps) {
            for (const qint64 past : {qint64(0), qint64(1)}) {
                SCOPED_TRACE(std::string(step.name) + (past ? ", one byte past" : ", at the limit")
                             + (before == Before::nothing               ? ", racing the measure"
                                    : before == Before::measureBack ? ", the measure back"
                                                                    : ", typed, the measure back"));
                // The reel sized so that the step takes the package to its limit, or a byte past.
                TolvexDocument after = documentWithRecords(script);
                if (before == Before::typedThenMeasureBack)
                    after.text += typing;
                step.change(after);
                const qint64 reel = FileLimits::maximumDocumentSize - packageBytes(withReel(after, 0)) + past;
                const auto whole = DocumentLimits::problem(withReel(after, reel), QStringLiteral("Untitled"));
                ASSERT_EQ(whole.has_value(), past == 1);

                const quint64 measuredHere = PackageMeasure::wholeMeasuresOnThisThread();
                Document document(withReel(documentWithRecords(script), reel));
                if (before == Before::typedThenMeasureBack) {
                    TolvexDocument typed = document.value();
                    typed.text += typing;
                    document.setValue(typed, QStringLiteral("Typing"));
                }
                if (before != Before::nothing) {
                    ASSERT_TRUE(QTest::qWaitFor([&document] { return document.packageMeasure().has_value(); }));
                }
                after = document.value();
                step.change(after);
                testing::ScriptedPrompts prompts;
                const bool applied = DocumentGrowth::apply(document, after, QStringLiteral("Grow"), prompts,
                                                           QStringLiteral("The step wasn\u2019t taken"), step.notes);
                // A step racing the measure may make it here, when the pool had not begun it.
                if (before != Before::nothing) {
                    EXPECT_EQ(PackageMeasure::wholeMeasuresOnThisThread(), measuredHere);
                }
                EXPECT_EQ(applied, !whole.has_value());
                EXPECT_EQ(prompts.errorDetails, whole ? QStringList{*whole} : QStringList{});
                ASSERT_TRUE(document.packageMeasure());
                if (applied) {
                    EXPECT_EQ(shapeOf(*document.packageMeasure()), shapeOf(PackageMeasure(after)));
                }
            }
        }
    }
}

/// The bytes the side file `name` of `value` is written with.
qint64 sideFileSize(const TolvexDocument &value, const QString &name)
{
    const FileNode package = TextBundlePackage::write(value.payload(), applicationVersionString(), QDateTime::currentDateTimeUtc());
    const FileNode *file = package.entry(package::bundleName)->entry(package::resourcesFolderName)->entry(name);
    return file ? file->size() : 0;
}

// A shot that takes the shots' file to just its limit, or a byte past it, is measured by the
// scene it changes and told what the whole document would be told: the file named, at the size it
// would be written. (The other files of records are measured the same way.)
TEST(DocumentGrowthGate, ARecordFilePastItsSizeIsToldAsTheWholeDocumentWould)
{
    const auto fill = [](TolvexDocument &v, qsizetype length) {
        QList<Shot> shots = v.shotList.shotsForScene(harbour);
        shots[0].description = QString(length, u'd');
        v.shotList = v.shotList.setShots(harbour, shots);
    };
    const QString script = QStringLiteral("EXT. HARBOUR - NIGHT\n\nRain on the water.\n");
    for (const qint64 past : {qint64(0), qint64(1)}) {
        SCOPED_TRACE(past ? "one byte past" : "at the limit");
        Document document(documentWithRecords(script));
        ASSERT_FALSE(DocumentGrowth::problem(document, document.value()));
        TolvexDocument after = document.value();
        // Each character filled in takes one byte of the file.
        fill(after, 1000);
        fill(after, qsizetype(FileLimits::maximumSideFileSize - sideFileSize(after, package::shotsFile) + 1000 + past));
        const auto whole = DocumentLimits::problem(after, document.displayName());
        ASSERT_EQ(whole.has_value(), past == 1);
        EXPECT_EQ(DocumentGrowth::problem(document, after), whole);
    }
}

// Regression: renaming a draft, editing a shot or a profile or adding a material checked the
// whole document, its script parsed and every note encoded, which held the window for seconds at
// the largest documents. A script standing past the length of a line an open takes (cheap to
// make, and told only by reading the whole script) now lets each step through: none reads it.
TEST(DocumentGrowthGate, NoStepReadsTheWholeScript)
{
    const QString script = QStringLiteral("EXT. HARBOUR - NIGHT\n\n") + QString(FileLimits::maximumDocumentLineLength + 1, u'w')
        + QStringLiteral("\n");
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        Document document(documentWithRecords(script));
        ASSERT_TRUE(DocumentLimits::problem(document.value(), document.displayName()).has_value());
        testing::ScriptedPrompts prompts;
        TolvexDocument after = document.value();
        step.change(after);
        EXPECT_TRUE(DocumentGrowth::apply(document, after, QStringLiteral("Grow"), prompts,
                                          QStringLiteral("The step wasn\u2019t taken"), step.notes))
            << prompts.errorDetails.join(u'\n').toStdString();
    }
}

} // namespace
} // namespace tolvex

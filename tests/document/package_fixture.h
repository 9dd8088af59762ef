// Payloads for the package tests: one with every field away from its default, and helpers to
// look into written trees.
#pragma once

#include "core/json_coding.h"
#include "document/text_bundle_package.h"
#include "document/tolvex_document.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <QStringList>

#include <ostream>

// GoogleTest finds PrintTo by argument-dependent lookup, so it must live in the namespace of
// QString. The macros open Qt's own namespace if Qt was built with one and do nothing otherwise.
// Without this function a failed check would list a string character by character.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace tolvex::testing {

/// Puts `document` at `path` as its package, past any limit: what a save refuses to write, as
/// another tool or an older version could have left it.
inline void writePackage(const TolvexDocument &document, const QString &path)
{
    // The folder goes first, so that no file of an earlier package at this path can remain among
    // the new ones.
    QDir(path).removeRecursively();
    document.fileNode(std::nullopt).writeTo(path);
}

// Uses the JSON date parser, so the literals have the form found in stored files. The dates in
// this header are whole seconds and have no fraction to lose on the way.
inline QDateTime at(const char *iso)
{
    return json::parseDate(QString::fromLatin1(iso));
}

inline SceneKey sceneKey(const QString &heading, std::optional<QString> number = std::nullopt, qint64 occurrence = 0)
{
    return SceneKey{heading, std::move(number), occurrence};
}

/// Every one of the stored fields holds something, so a field the reader or writer forgets
/// shows up as a difference.
inline TextBundlePackage::Payload fullPayload()
{
    // A newly stored field has to be given a value below as well; left at its default, it would
    // come back equal even if it was not written.
    TextBundlePackage::Payload p = TextBundlePackage::Payload::empty();
    // The first heading is the one that the override, schedule, shot and comment below use as
    // their key, so keep them in step. The script also has a numbered scene.
    p.text = QStringLiteral("INT. HOUSE - DAY\n\nAva waits.\n\nAVA\nStill here.\n\nEXT. ROAD - NIGHT #4#\n\nRain.\n");
    p.titlePage.title = QStringLiteral("Night Ferry");
    p.titlePage.author = QStringLiteral("A. Writer");
    // A blank line inside the value, which a line-based title page could easily take for its end.
    p.titlePage.notes = QStringLiteral("first\n\nsecond");
    p.titlePage.customFields.push_back({QStringLiteral("Format"), QStringLiteral("Feature")});

    CastProfile ava;
    ava.tier = CastingTier::lead;
    ava.performer = QStringLiteral("Someone");
    ava.preferredVoice = Voice{QStringLiteral("kokoro"), QStringLiteral("af_heart")};
    p.castProfiles.insert(QStringLiteral("AVA"), ava);

    p.departmentNotes.insert(QStringLiteral("props"), QStringLiteral("Umbrella for scene 2"));
    BreakdownOverrideData override;
    override.cast = QStringList{QStringLiteral("AVA")};
    p.breakdownOverrides.insert(sceneKey(QStringLiteral("INT. HOUSE - DAY")), override);

    p.documentId = QUuid(QStringLiteral("{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}"));
    p.createdAt = at("2025-03-14T09:26:53Z");

    // A folder with a file in it, so the round trip has to go below the top level of the imported
    // resources.
    FileNode highland = FileNode::directory();
    highland.setEntry(QStringLiteral("source.fountain"), FileNode::file("Title: X\n"));
    p.importedResources.emplace(QStringLiteral("highland"), highland);

    ShootDay day;
    day.label = QStringLiteral("Day 1");
    day.sceneRefs = {sceneKey(QStringLiteral("INT. HOUSE - DAY"))};
    day.callTime = QStringLiteral("06:00");
    p.schedule.days = {day};

    Shot shot;
    shot.number = QStringLiteral("1A");
    shot.description = QStringLiteral("Ava at the window");
    p.shotList.entriesByScene.insert(sceneKey(QStringLiteral("INT. HOUSE - DAY")), {shot});

    // The length is given for the raw bytes: two control characters and "path" make 6. They cannot
    // stand in JSON as they are, so they test the encoding. The hash is taken from p.text, which
    // must be set by now.
    p.sourceLink = SourceLink{QStringLiteral("fdx"), QStringLiteral("Night Ferry.fdx"), QByteArray("\x01\x02path", 6),
                              SourceLink::contentHash(p.text)};
    p.sidesHighlightColorHex = QStringLiteral("#00FF0080");

    LocationGroup group;
    group.displayName = QStringLiteral("The House");
    group.memberKeys = {QStringLiteral("HOUSE")};
    p.consolidation.locations.groups = {group};

    p.documentSettings.logline = QStringLiteral("A ferry at night.");
    p.documentSettings.director = QStringLiteral("D. Rector");

    BackgroundBucket bucket;
    bucket.name = QStringLiteral("Passengers");
    bucket.count = 12;
    p.background.buckets = {bucket};

    MusicCue cue;
    cue.title = QStringLiteral("Sea Song");
    p.musicCues.cues = {cue};

    ProductionFlag flag;
    flag.summary = QStringLiteral("Rain machine");
    p.productionFlags.flags = {flag};

    StoredCoverage coverage;
    coverage.coverage.logline = QStringLiteral("Logline");
    coverage.coverage.strengths = {QStringLiteral("Voice")};
    coverage.generatedAt = at("2025-04-01T10:00:00Z");
    coverage.backendLabel = QStringLiteral("on-device (Apple)");
    p.storedCoverage = coverage;

    StoredDeepCoverage deep;
    deep.coverage.logline = QStringLiteral("Deep");
    deep.generatedAt = at("2025-04-02T10:00:00Z");
    deep.backendLabel = QStringLiteral("Claude");
    p.storedDeepCoverage = deep;

    StoredAskTolvex ask;
    ask.turns = {QATurn{QStringLiteral("Why?"), QStringLiteral("Because."), false}};
    ask.updatedAt = at("2025-04-03T10:00:00Z");
    ask.backendLabel = QStringLiteral("Claude");
    p.storedAskTolvex = ask;

    SavedReport report;
    // Random for each call, as are the ids of the draft and the attachment. Two calls thus give
    // unequal payloads: a test must keep one and compare against that.
    report.id = QUuid::createUuid();
    report.title = QStringLiteral("Notes");
    report.question = QStringLiteral("What works?");
    report.body = QStringLiteral("**All** of it.");
    report.createdAt = at("2025-04-04T10:00:00Z");
    report.sourceLabel = QStringLiteral("Reader");
    p.savedReports = {report};

    // The dash and the curly quotes lie outside Latin-1, so a wrong text encoding on either side
    // shows.
    p.projectBrief = QStringLiteral("A brief — with “quotes”.");

    DraftEntry draft;
    draft.id = QUuid::createUuid();
    draft.timestamp = at("2025-04-05T10:00:00Z");
    draft.name = QStringLiteral("First");
    draft.pageCount = 2;
    draft.sceneCount = 2;
    draft.runtimeBand = QStringLiteral("Short");
    // Compresses the script set above, so p.text must not change after this point. The page and
    // scene counts are plain values, not computed from it.
    draft.compressed = DraftStore::compress(p.text);
    p.draftHistory.entries = {draft};

    // Bytes that do not parse as JSON, held as a file node so that they can be carried along
    // unchanged.
    p.corruptResources.emplace(QStringLiteral("schedule.json"), FileNode::file("{not json"));

    Attachment poster;
    poster.id = QUuid::createUuid();
    poster.filename = QStringLiteral("poster.png");
    poster.kind = Attachment::Kind::image;
    poster.category = Attachment::Category::poster;
    poster.title = QStringLiteral("Poster");
    poster.addedAt = at("2025-04-06T10:00:00Z");
    p.attachments.items = {poster};
    // The name matches the attachment's filename, which ties the entry to its bytes. The data is
    // the eight-byte PNG signature; it contains line ends and a byte that is not valid UTF-8, so
    // treating it as text would damage it.
    p.assetFiles.emplace(QStringLiteral("poster.png"), FileNode::file(QByteArray("\x89PNG\r\n\x1a\n", 8)));

    ReviewComment comment;
    comment.body = QStringLiteral("Tighten this.");
    comment.sceneKey = sceneKey(QStringLiteral("INT. HOUSE - DAY"));
    comment.createdAt = at("2025-04-07T10:00:00Z");
    p.comments.items = {comment};
    return p;
}

/// The entry names of a directory node, sorted.
inline QStringList namesIn(const FileNode &folder)
{
    // Nothing is sorted here: the order is the one in which entries() iterates.
    QStringList names;
    for (const auto &[name, node] : folder.entries())
        names << name;
    return names;
}

// The entry must exist, as it is dereferenced unchecked. The reference points into `root`, so a
// root made in the same expression must not be outlived by it.
inline const FileNode &bundleOf(const FileNode &root)
{
    return *root.entry(QStringLiteral("Document.textbundle"));
}

inline const FileNode &resourcesOf(const FileNode &root)
{
    return *bundleOf(root).entry(QStringLiteral("resources"));
}

/// The root with one file of "resources" replaced (or added, or removed when `bytes` is null).
inline FileNode withResource(FileNode root, const QString &name, const std::optional<QByteArray> &bytes)
{
    // These are copies, so the changed folder has to be put back at each level, from the inside
    // out; leaving out one setEntry would lose the change. `root` came by value, so the caller's
    // tree stays as it was.
    FileNode bundle = bundleOf(root);
    FileNode resources = *bundle.entry(QStringLiteral("resources"));
    // Removal needs std::nullopt; an empty byte array writes an empty file instead.
    if (bytes)
        resources.setEntry(name, FileNode::file(*bytes));
    else
        resources.removeEntry(name);
    bundle.setEntry(QStringLiteral("resources"), resources);
    root.setEntry(QStringLiteral("Document.textbundle"), bundle);
    return root;
}

/// The root with "text.md" replaced.
inline FileNode withScript(FileNode root, const QByteArray &bytes)
{
    // The script lies directly in the bundle, one level above the resources, so a single copy is
    // changed and put back.
    FileNode bundle = bundleOf(root);
    bundle.setEntry(QStringLiteral("text.md"), FileNode::file(bytes));
    root.setEntry(QStringLiteral("Document.textbundle"), bundle);
    return root;
}

// The version and the date are fixed, so the result does not depend on the clock. The date is
// later than those in fullPayload().
inline FileNode written(const TextBundlePackage::Payload &payload)
{
    return TextBundlePackage::write(payload, QStringLiteral("1.2"), at("2025-05-01T12:00:00Z"));
}

/// Write then read, as a save followed by an open.
inline TextBundlePackage::Payload reopened(const TextBundlePackage::Payload &payload)
{
    // The tree passes straight from writer to reader without touching the disk.
    return TextBundlePackage::read(written(payload));
}

/// What another program does to the file at `path` that only its bytes tell: a few of them
/// rewritten in place, its size kept, its modification time an hour on.
inline void rewriteInPlace(const QString &path)
{
    // ReadWrite does not truncate, so the bytes around the edit stay. The ASSERT checks leave this
    // helper alone on failure; the calling test runs on.
    QFile edited(path);
    ASSERT_TRUE(edited.open(QIODevice::ReadWrite));
    // The seven bytes go to positions 100 to 106, so the file must have at least 107 bytes to keep
    // its size.
    ASSERT_TRUE(edited.seek(100));
    ASSERT_EQ(edited.write("changed"), 7);
    // Set by hand because a rewrite right after a save could fall within the resolution of the
    // file system's clock and leave the time looking the same.
    ASSERT_TRUE(edited.setFileTime(QDateTime::currentDateTimeUtc().addSecs(3600), QFileDevice::FileModificationTime));
}

} // namespace tolvex::testing

// A step that adds, changes or removes one review note is measured by that note alone, and told
// what a whole write of the document would tell it.
#include "document/package_measure.h"

#include "document/document_limits.h"
#include "document/file_limits.h"
#include "document/package_format.h"

#include "core/draft_history.h"

#include <gtest/gtest.h>

#include <random>

using namespace tolvex;

namespace {

ReviewComment note(const QString &body, bool resolved = false)
{
    ReviewComment comment;
    comment.id = QUuid::createUuid();
    comment.body = body;
    comment.reviewer = QStringLiteral("Rae");
    comment.createdAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    comment.resolved = resolved;
    return comment;
}

/// "bytes entries script notes | name bytes ..." of a package as the writer makes it.
QString written(const TolvexDocument &document)
{
    const FileNode package = TextBundlePackage::write(document.payload(), applicationVersionString(), QDateTime::currentDateTimeUtc());
    qint64 bytes = 0;
    qint64 entries = 0;
    const std::function<void(const FileNode &)> add = [&](const FileNode &node) {
        ++entries;
        if (node.isFile())
            bytes += node.size();
        for (const auto &[name, child] : node.entries())
            add(child);
    };
    add(package);
    const FileNode *bundle = package.entry(package::bundleName);
    QString shape = QStringLiteral("%1 %2 %3 %4 |").arg(bytes).arg(entries).arg(bundle->entry(package::textFileName)->size())
                        .arg(document.comments.items.size());
    for (const auto &[name, node] : bundle->entry(package::resourcesFolderName)->entries()) {
        if (node.isFile())
            shape += QStringLiteral(" %1 %2").arg(name).arg(node.size());
    }
    return shape;
}

QString measured(const PackageMeasure &measure)
{
    QString shape = QStringLiteral("%1 %2 %3 %4 |").arg(measure.bytes()).arg(measure.entries()).arg(measure.scriptBytes())
                        .arg(measure.noteCount());
    for (const auto &[name, bytes] : measure.sideFiles())
        shape += QStringLiteral(" %1 %2").arg(name).arg(bytes);
    return shape;
}

} // namespace

// Seeded random steps on the notes (added anywhere, changed, resolved, removed, down to none and
// up again), with register rows and the script edited in between: each step's measure, moved on
// from the one before by that step, is what writing the whole package measures.
TEST(PackageMeasure, EachStepMeasuresWhatTheWholePackageWould)
{
    std::mt19937 random(20261214);
    const auto below = [&random](qsizetype n) { return qsizetype(random() % quint32(n)); };
    TolvexDocument document = TolvexDocument::fromText(QStringLiteral("INT. HOUSE - DAY\n\nRain.\n"));
    document.assetFiles[QStringLiteral("still.png")] = FileNode::file(QByteArray(5000, 'p'));
    PackageMeasure measure(document);
    ASSERT_EQ(measured(measure), written(document));
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        TolvexDocument next = document;
        std::optional<NotesStep> notesStep;
        QList<ReviewComment> &notes = next.comments.items;
        const int choice = int(below(10));
        if (choice < 4 || notes.isEmpty()) {
            const qsizetype at = below(notes.size() + 1);
            notes.insert(at, note(QStringLiteral("Näte %1 \"quoted\" \\ / \u00e9\n").arg(step).repeated(int(below(4)) + 1)));
            notesStep = NotesStep{NotesStep::Kind::added, at};
        } else if (choice < 6) {
            const qsizetype at = below(notes.size());
            notes[at].body += QStringLiteral(" more");
            notes[at].resolved = !notes[at].resolved;
            notesStep = NotesStep{NotesStep::Kind::changed, at};
        } else if (choice < 8) {
            const qsizetype at = below(notes.size());
            notes.removeAt(at);
            notesStep = NotesStep{NotesStep::Kind::removed, at};
        } else if (choice == 8) {
            MusicCue cue;
            cue.id = QUuid::createUuid();
            cue.title = QStringLiteral("Cue %1").arg(step);
            next.musicCues.cues << cue;
        } else {
            next.text += QStringLiteral("More rain, step %1.\n").arg(step);
        }
        measure = measure.after(next, notesStep);
        document = next;
        ASSERT_EQ(measured(measure), written(document));
    }
    // Notes that are not the ones measured, nor one step from them, are measured whole.
    TolvexDocument other = document;
    other.comments.items = {note(QStringLiteral("A")), note(QStringLiteral("B"))};
    EXPECT_EQ(measured(measure.after(other, NotesStep{NotesStep::Kind::changed, 0})), written(other));
    EXPECT_EQ(measured(measure.after(other)), written(other));
}

// Seeded random steps on every part measured by what changed in it (drafts named, starred, added
// and dropped; shots, profiles and materials added, changed and removed; notes changed with no
// step named; the script typed), with jumps back to a value of many steps before, as an undo
// makes: each measure, moved on from the one before, is what writing the whole package measures.
TEST(PackageMeasure, EveryPartIsMeasuredByWhatChangedInIt)
{
    std::mt19937 random(20261215);
    const auto below = [&random](qsizetype n) { return qsizetype(random() % quint32(n)); };
    const auto draft = [](int n) {
        DraftEntry entry;
        entry.id = QUuid::createUuid();
        entry.timestamp = QDateTime::fromSecsSinceEpoch(1700000000 + n * 60, Qt::UTC);
        entry.compressed = DraftStore::compress(QStringLiteral("INT. HOUSE - DAY\n\nRain %1.\n").arg(n));
        return entry;
    };
    TolvexDocument document = TolvexDocument::fromText(QStringLiteral("Title: Rain\n\nINT. HOUSE - DAY\n\nRain.\n"));
    std::vector<TolvexDocument> earlier{document};
    PackageMeasure measure(document);
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        TolvexDocument next = document;
        std::vector<DraftEntry> &drafts = next.draftHistory.entries;
        const int choice = int(below(13));
        if (choice == 0 || (choice == 1 && drafts.empty())) {
            drafts.push_back(draft(step));
        } else if (choice == 1) {
            DraftEntry &named = drafts[size_t(below(qsizetype(drafts.size())))];
            named.name = below(3) == 0 ? std::nullopt : std::optional(QStringLiteral("Dr\u00e4ft %1").arg(step));
            named.starred = !named.starred;
        } else if (choice == 2 && !drafts.empty()) {
            drafts.erase(drafts.begin() + below(qsizetype(drafts.size())));
        } else if (choice == 3) {
            const SceneKey scene{QStringLiteral("INT. ROOM %1 - DAY").arg(below(6)), std::nullopt, 0};
            QList<Shot> shots = next.shotList.shotsForScene(scene);
            Shot shot;
            shot.number = QString::number(step);
            shot.description = QStringLiteral("Shot \"%1\"").arg(step).repeated(int(below(3)));
            if (below(4) == 0 && !shots.isEmpty())
                shots.removeLast();
            else
                shots << shot;
            next.shotList = next.shotList.setShots(scene, shots);
        } else if (choice == 4) {
            const QString name = QStringLiteral("PERSON %1").arg(below(6));
            if (below(4) == 0) {
                next.castProfiles.remove(name);
            } else {
                CastProfile profile = next.castProfiles.value(name);
                profile.physical += QStringLiteral(" tall \u00e9");
                next.castProfiles.insert(name, profile);
            }
        } else if (choice == 5) {
            Attachment material;
            material.id = QUuid::createUuid();
            material.filename = QStringLiteral("m%1.png").arg(step);
            material.addedAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
            next.assetFiles[material.filename] = FileNode::file(QByteArray(int(below(900)), 'm'));
            next.attachments.items.push_back(material);
        } else if (choice == 6 && !next.attachments.items.empty()) {
            next.attachments.items[size_t(below(qsizetype(next.attachments.items.size())))].caption +=
                QStringLiteral("Seen.");
        } else if (choice == 7 || (choice == 8 && next.comments.items.isEmpty())) {
            ReviewComment note;
            note.id = QUuid::createUuid();
            note.body = QStringLiteral("N\u00f6te %1").arg(step);
            next.comments.items.insert(below(next.comments.items.size() + 1), note);
        } else if (choice == 8) {
            next.comments.items[below(next.comments.items.size())].body += QStringLiteral(" more");
        } else if (choice == 9) {
            next.text += QStringLiteral("More rain, step %1 \u2014 still.\n").arg(step);
        } else if (choice == 10) {
            next = earlier[size_t(below(qsizetype(earlier.size())))];
        } else if (choice == 11) {
            next.titlePage = {};
        } else {
            next.text.clear();
        }
        measure = measure.after(next);
        document = next;
        earlier.push_back(document);
        ASSERT_EQ(measured(measure), written(document));
    }
}

// A step measured by what it changes is refused with the message the whole document would get:
// a note grown past what "comments.json" may take, a note added to materials past the package's
// size; and a step within the limits passes.
TEST(PackageMeasure, AMeasuredStepIsToldWhatTheWholeDocumentWouldBe)
{
    TolvexDocument base = TolvexDocument::fromText(QStringLiteral("INT. HOUSE - DAY\n\nRain.\n"));
    base.comments.items = {note(QStringLiteral("First.")), note(QStringLiteral("Second."))};
    TolvexDocument heavy = base;
    const QByteArray half(FileLimits::maximumDocumentSize / 2, 'x');   // shared by both: costs memory once
    heavy.assetFiles[QStringLiteral("a.mov")] = FileNode::file(half);
    heavy.assetFiles[QStringLiteral("b.mov")] = FileNode::file(half.left(half.size() - 4000));

    struct Case
    {
        const char *name;
        TolvexDocument before;
        std::function<void(TolvexDocument &)> change;
        NotesStep step;
        bool refused;
    };
    const Case cases[] = {
        {"a note within the limits", base,
         [](TolvexDocument &d) { d.comments.items << note(QStringLiteral("Third.")); }, {NotesStep::Kind::added, 2}, false},
        {"a note grown past the notes file", base,
         [](TolvexDocument &d) { d.comments.items[1].body = QString(FileLimits::maximumSideFileSize + 10, u'n'); },
         {NotesStep::Kind::changed, 1}, true},
        {"a note added past the package", heavy,
         [](TolvexDocument &d) { d.comments.items << note(QString(5000, u'n')); }, {NotesStep::Kind::added, 2}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TolvexDocument after = c.before;
        c.change(after);
        const auto whole = DocumentLimits::problem(after, QStringLiteral("Notes.qndl"));
        EXPECT_EQ(whole.has_value(), c.refused);
        EXPECT_EQ(DocumentLimits::problem(PackageMeasure(c.before).after(after, c.step), QStringLiteral("Notes.qndl")), whole);
    }
}

// Regression: under a title page, the package's measure took the blank line between the block and
// a body of Windows line ends as two bytes, and the block's own lines as ending in a line feed
// alone, where the save writes both as the body ends its first line: a script a few bytes past
// its limit was let in by every step measured so. The measure is what the save writes, whatever
// the line ends, and refuses the step a few bytes decide as the whole document is refused.
TEST(PackageMeasure, AScriptUnderATitlePageIsMeasuredInItsOwnLineEnds)
{
    TitlePageInfo titlePage;
    titlePage.title = QStringLiteral("Tide");
    titlePage.credit = QStringLiteral("Written by");
    titlePage.author = QStringLiteral("Rae Lind");
    const struct
    {
        const char *name;
        QString lineEnd;
    } lineEnds[] = {{"LF", QStringLiteral("\n")}, {"CRLF", QStringLiteral("\r\n")}, {"CR", QStringLiteral("\r")}};
    for (const auto &end : lineEnds) {
        SCOPED_TRACE(end.name);
        const QString body =
            QStringLiteral("INT. HOUSE - DAY") + end.lineEnd + end.lineEnd + QStringLiteral("Rain.") + end.lineEnd;
        for (const bool withTitlePage : {false, true}) {
            SCOPED_TRACE(withTitlePage ? "under a title page" : "without a title page");
            for (const QString &text : {body, QString()}) {
                TolvexDocument document = TolvexDocument::fromText(text);
                if (withTitlePage)
                    document.titlePage = titlePage;
                EXPECT_EQ(measured(PackageMeasure(document)).toStdString(), written(document).toStdString());
                EXPECT_EQ(measured(PackageMeasure(TolvexDocument::fromText(QStringLiteral("x"))).after(document)).toStdString(),
                          written(document).toStdString());
            }
        }

        // At the limit: the body filled up to where the written file has `slack` bytes to spare.
        TolvexDocument document = TolvexDocument::fromText(body);
        document.titlePage = titlePage;
        const qint64 fileBytes = written(document).section(u' ', 2, 2).toLongLong();
        for (const qint64 slack : {qint64(0), qint64(-1)}) {
            SCOPED_TRACE(slack);
            TolvexDocument atLimit = document;
            // Lines of a length and number an open takes, in the body's own line ends.
            const qint64 bytes = FileLimits::maximumDocumentScriptSize - fileBytes - slack;
            const QString line = QString(120, u'x') + end.lineEnd;
            QString filler;
            filler.reserve(bytes);
            while (filler.size() + line.size() <= bytes)
                filler += line;
            filler += QString(bytes - filler.size(), u'x');
            atLimit.text += filler;
            const auto whole = DocumentLimits::problem(atLimit, QStringLiteral("Tide.qndl"));
            EXPECT_EQ(whole.has_value(), slack < 0);
            EXPECT_EQ(DocumentLimits::problem(PackageMeasure(document).after(atLimit), QStringLiteral("Tide.qndl")).has_value(),
                      slack < 0);
        }
    }
}

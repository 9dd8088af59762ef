// What a step that grows the largest document the limits let in (a script of 100,000 lines,
// 100,000 review notes, a 150 MB material waiting on disk, and drafts, shots and profiles beside
// them) pays on the window's thread to be held to the limits: `growth-draft-rename`,
// `growth-draft-star`, `growth-shot`, `growth-profile`, `growth-material` and
// `growth-notes-import` time the gate every such step goes through, with the script typed since
// the gate last measured the document; the `-whole` stages time the check of the whole document
// those steps made before, for comparison; `growth-first-step` what the window's thread pays for
// the first such step after the document opened, the document measured on a pool thread
// meanwhile, and `growth-first-step-at-once` the same step taken the moment the document is open.
#include "bench_stage.h"
#include "largest_documents.h"

#include "app/document/document.h"
#include "app/document/document_growth.h"
#include "document/disk_file.h"
#include "document/document_limits.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>
#include <memory>
#include <utility>

namespace {

using namespace tolvex;



/// The largest document with 30 drafts of its script, a shot for each of 2,000 scenes, 200
/// profiles and the 150 MB material.
TolvexDocument largestWithRecords(const QString &script)
{
    TolvexDocument value = bench::largestDocument(script);
    const QByteArray compressed = DraftStore::compress(value.text);
    for (int n = 0; n < 30; ++n) {
        DraftEntry draft;
        draft.id = QUuid::createUuid();
        draft.timestamp = QDateTime::fromSecsSinceEpoch(1'700'000'000 + n * 600, Qt::UTC);
        draft.pageCount = 1200;
        draft.sceneCount = 4000;
        draft.compressed = compressed;
        value.draftHistory.entries.push_back(draft);
    }
    for (int n = 0; n < 2000; ++n) {
        Shot shot;
        shot.number = QStringLiteral("1");
        shot.description = QStringLiteral("Wide on the street, the rain coming in.");
        value.shotList.entriesByScene.insert(SceneKey{QStringLiteral("EXT. STREET %1 - NIGHT").arg(n), std::nullopt, 0}, {shot});
    }
    for (int n = 0; n < 200; ++n) {
        CastProfile profile;
        profile.performer = QStringLiteral("Performer %1").arg(n);
        profile.physical = QStringLiteral("Tall, salt in the hair, a coat too large.");
        value.castProfiles.insert(QStringLiteral("CHARACTER %1").arg(n), profile);
    }
    const QString clip = QStringLiteral("clip.mov");
    value.assetFiles[clip] = FileNode::fileOnDisk(QStringLiteral("/nonexistent/") + clip,
                                                  DiskFileIdentity{0, 0, bench::largestMaterialSize, 0}, clip);
    Attachment material;
    material.id = QUuid::createUuid();
    material.filename = clip;
    material.kind = Attachment::Kind::video;
    material.title = QStringLiteral("Clip");
    material.addedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    value.attachments.items.push_back(material);
    return value;
}

struct GrowthFixture
{
    std::unique_ptr<Document> document;
    /// What the gate measured at the document's last step.
    std::optional<PackageMeasure> kept;
    /// The step, made on the document with its script typed since.
    TolvexDocument after;
};

using Change = std::function<void(TolvexDocument &)>;

std::shared_ptr<GrowthFixture> fixture(const QString &script, const Change &change)
{
    auto made = std::make_shared<GrowthFixture>();
    made->document = std::make_unique<Document>(largestWithRecords(script));
    if (const auto problem = DocumentGrowth::problem(*made->document, made->document->value()))
        qFatal("the largest document is past a limit: %s", qPrintable(*problem));
    made->kept = made->document->packageMeasure();
    made->after = made->document->value();
    made->after.text.insert(made->after.text.size() / 2, QStringLiteral("A word typed. "));
    change(made->after);
    return made;
}

/// Times `check`, which tells why the step would be refused: none is.
double timed(const std::function<std::optional<QString>()> &check)
{
    QElapsedTimer timer;
    timer.start();
    const auto problem = check();
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    if (problem)
        qFatal("the step was refused: %s", qPrintable(*problem));
    return elapsed;
}

std::function<double()> gated(const QString &script, const Change &change)
{
    const std::shared_ptr<GrowthFixture> made = fixture(script, change);
    return [made] {
        made->document->packageMeasure() = made->kept;
        return timed([&made] { return DocumentGrowth::problem(*made->document, made->after); });
    };
}

std::function<double()> whole(const QString &script, const Change &change)
{
    const std::shared_ptr<GrowthFixture> made = fixture(script, change);
    return [made] {
        return timed([&made] { return DocumentLimits::problem(made->after, made->document->displayName()); });
    };
}

const Change renameDraft = [](TolvexDocument &v) { v.draftHistory.entries[12].name = QStringLiteral("Table read"); };
const Change starDraft = [](TolvexDocument &v) { v.draftHistory.entries[12].starred = true; };
const Change addShot = [](TolvexDocument &v) {
    Shot shot;
    shot.number = QStringLiteral("2");
    shot.description = QStringLiteral("Close on the rope.");
    const SceneKey scene{QStringLiteral("EXT. STREET 700 - NIGHT"), std::nullopt, 0};
    v.shotList = v.shotList.setShots(scene, v.shotList.shotsForScene(scene) << shot);
};
const Change editProfile = [](TolvexDocument &v) {
    CastProfile profile = v.castProfiles.value(QStringLiteral("CHARACTER 100"));
    profile.characterDescription = QStringLiteral("Keeps the harbour's books.");
    v.castProfiles.insert(QStringLiteral("CHARACTER 100"), profile);
};
const Change addMaterial = [](TolvexDocument &v) {
    const QString name = QStringLiteral("map.png");
    v.assetFiles[name] = FileNode::file(QByteArray(200'000, 'm'), name);
    Attachment material;
    material.id = QUuid::createUuid();
    material.filename = name;
    material.title = QStringLiteral("Map");
    material.addedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    v.attachments.items.push_back(material);
};
/// A reader's copy merged in that revises 100 of the notes, here and there: the document holds
/// as many notes as it may, so the copy adds none.
const Change importNotes = [](TolvexDocument &v) {
    for (qsizetype n = 0; n < 100; ++n)
        v.comments.items[n * 997].body = QStringLiteral("Revised %1: the turn comes just right now.").arg(n);
};

/// The largest document as opened, and as a first step leaves it: a word typed, a draft renamed.
std::pair<std::shared_ptr<const TolvexDocument>, std::shared_ptr<const TolvexDocument>> openedAndFirstStep(const QString &script)
{
    const auto opened = std::make_shared<const TolvexDocument>(largestWithRecords(script));
    auto after = std::make_shared<TolvexDocument>(*opened);
    after->text.insert(after->text.size() / 2, QStringLiteral("A word typed. "));
    renameDraft(*after);
    return {opened, after};
}

/// The first step after the document opened. The document is measured whole on a pool thread from
/// the open on, and a writer's first such step comes seconds after it: timed is what the window's
/// thread pays from the open (the value handed to the pool), for the measure when it comes back,
/// and for the step; not the pool thread's measure, nor the wait for it.
std::function<double()> first(const QString &script)
{
    const auto [openedValue, afterValue] = openedAndFirstStep(script);
    const auto opened = openedValue;
    const auto after = afterValue;
    return [opened, after] {
        QElapsedTimer timer;
        timer.start();
        Document document(*opened);
        double elapsed = double(timer.nsecsElapsed()) / 1e6;
        while (!document.packageMeasure()) {
            QThread::msleep(5);
            timer.restart();
            QCoreApplication::processEvents();
            elapsed += double(timer.nsecsElapsed()) / 1e6;
        }
        return elapsed + timed([&document, &after] { return DocumentGrowth::problem(document, *after); });
    };
}

/// The same step taken the moment the document is open, before its measure could come back from
/// the pool thread: timed is all the window's thread pays, the open and the step together.
std::function<double()> firstAtOnce(const QString &script)
{
    const auto [openedValue, afterValue] = openedAndFirstStep(script);
    const auto opened = openedValue;
    const auto after = afterValue;
    return [opened, after] {
        QElapsedTimer timer;
        timer.start();
        Document document(*opened);
        return double(timer.nsecsElapsed()) / 1e6 + timed([&document, &after] { return DocumentGrowth::problem(document, *after); });
    };
}

bench::Stage stage(const char *name, int order, const Change &change, bool gate)
{
    bench::Stage made{QString::fromLatin1(name) + (gate ? QString() : QStringLiteral("-whole")), order, {}};
    made.prepareMeasured = [change, gate](const QString &script) { return gate ? gated(script, change) : whole(script, change); };
    return made;
}

const bench::Registration stages[] = {
    bench::Registration{stage("growth-draft-rename", 420, renameDraft, true)},
    bench::Registration{stage("growth-draft-rename", 421, renameDraft, false)},
    bench::Registration{stage("growth-draft-star", 422, starDraft, true)},
    bench::Registration{stage("growth-draft-star", 423, starDraft, false)},
    bench::Registration{stage("growth-shot", 424, addShot, true)},
    bench::Registration{stage("growth-shot", 425, addShot, false)},
    bench::Registration{stage("growth-profile", 426, editProfile, true)},
    bench::Registration{stage("growth-profile", 427, editProfile, false)},
    bench::Registration{stage("growth-material", 428, addMaterial, true)},
    bench::Registration{stage("growth-material", 429, addMaterial, false)},
    bench::Registration{stage("growth-notes-import", 430, importNotes, true)},
    bench::Registration{stage("growth-notes-import", 431, importNotes, false)},
    bench::Registration{{QStringLiteral("growth-first-step"), 432, {}, first}},
    bench::Registration{{QStringLiteral("growth-first-step-at-once"), 433, {}, firstAtOnce}},
};

} // namespace

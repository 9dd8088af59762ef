#include "document/package_measure.h"

#include "core/json_coding.h"
#include "core/script_line_end.h"
#include "document/package_format.h"
#include "document/record_bytes.h"
#include "document/record_file_measure.h"
#include "document/script_measure.h"

namespace tolvex {

namespace {

qint64 materialsBytes(const std::vector<Attachment> &materials)
{
    return materials.empty() ? 0 : json::encode(Attachments{materials}.toJson()).size();
}

qint64 shotsBytes(const QHash<SceneKey, QList<Shot>> &shots)
{
    return json::encode(ShotList{shots}.toJson()).size();
}

qint64 castBytes(const CastProfiles &cast)
{
    return json::encode(castProfilesToJson(cast)).size();
}

/// Two drafts as they would be written alike: their operator== takes names alike that read
/// alike, which write different bytes.
bool sameDraft(const DraftEntry &a, const DraftEntry &b)
{
    return a.id == b.id && a.timestamp == b.timestamp && a.name == b.name && a.starred == b.starred
        && a.beforeRestore == b.beforeRestore && a.pageCount == b.pageCount && a.sceneCount == b.sceneCount
        && a.runtimeBand == b.runtimeBand
        && (a.compressed.constData() == b.compressed.constData() ? a.compressed.size() == b.compressed.size()
                                                                  : a.compressed == b.compressed);
}

qint64 draftsJoint()
{
    static const qint64 joint = [] {
        DraftEntry draft;
        draft.id = QUuid(QStringLiteral("{6f1d2a3b-0000-4000-8000-000000000001}"));
        draft.timestamp = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
        draft.compressed = QByteArrayLiteral("text");
        return RecordFile::joint(std::vector{draft, draft}, std::vector{draft}, std::vector{draft}, RecordBytes::draftsFile);
    }();
    return joint;
}

qint64 materialsJoint()
{
    static const qint64 joint = [] {
        Attachment material;
        material.id = QUuid(QStringLiteral("{6f1d2a3b-0000-4000-8000-000000000001}"));
        material.filename = QStringLiteral("still.png");
        material.addedAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
        return RecordFile::joint(std::vector{material, material}, std::vector{material}, std::vector{material},
                                 materialsBytes);
    }();
    return joint;
}

qint64 shotsJoint()
{
    static const qint64 joint = [] {
        const QList<Shot> shots{Shot{}};
        const SceneKey a{QStringLiteral("A"), std::nullopt, 0};
        const SceneKey b{QStringLiteral("B"), std::nullopt, 0};
        return RecordFile::joint(QHash<SceneKey, QList<Shot>>{{a, shots}, {b, shots}},
                                 QHash<SceneKey, QList<Shot>>{{a, shots}}, QHash<SceneKey, QList<Shot>>{{b, shots}},
                                 shotsBytes);
    }();
    return joint;
}

qint64 castJoint()
{
    static const qint64 joint = [] {
        const CastProfile profile;
        const QString a = QStringLiteral("A");
        const QString b = QStringLiteral("B");
        return RecordFile::joint(CastProfiles{{a, profile}, {b, profile}}, CastProfiles{{a, profile}},
                                 CastProfiles{{b, profile}}, castBytes);
    }();
    return joint;
}

thread_local quint64 wholeMeasuresHere = 0;

void addTree(const FileNode &node, qint64 &bytes, qint64 &entries)
{
    ++entries;
    if (node.isFile())
        bytes += node.size();
    for (const auto &[name, child] : node.entries())
        addTree(child, bytes, entries);
}

} // namespace

PackageMeasure::PackageMeasure(const TolvexDocument &document)
{
    ++wholeMeasuresHere;
    m_body = document.text;
    m_bodyBytes = ScriptMeasure::utf8Bytes(document.text);
    m_notes = document.comments;
    m_notesBytes = RecordBytes::notesFile(document.comments.items);
    m_drafts = document.draftHistory;
    m_draftsBytes = RecordBytes::draftsFile(m_drafts.entries);
    m_materials = document.attachments;
    m_materialsBytes = materialsBytes(m_materials.items);
    m_shots = document.shotList;
    m_shotsBytes = shotsBytes(m_shots.entriesByScene);
    m_cast = document.castProfiles;
    m_castBytes = castBytes(m_cast);
    total(document);
}

quint64 PackageMeasure::wholeMeasuresOnThisThread()
{
    return wholeMeasuresHere;
}

PackageMeasure PackageMeasure::after(const TolvexDocument &next, const std::optional<NotesStep> &step) const
{
    PackageMeasure measure;
    measure.m_body = next.text;
    measure.m_bodyBytes = next.text.isSharedWith(m_body) ? m_bodyBytes : ScriptMeasure::utf8Bytes(next.text);

    measure.m_notes = next.comments;
    const QList<ReviewComment> &was = m_notes.items;
    const QList<ReviewComment> &now = next.comments.items;
    const qsizetype at = step ? step->position : -1;
    const NotesStep::Kind kind = step ? step->kind : NotesStep::Kind::changed;
    const RecordBytes::NotesLayout &layout = RecordBytes::notesLayout();
    if (now.isSharedWith(was) || (now.isEmpty() && was.isEmpty())) {
        measure.m_notesBytes = m_notesBytes;
    } else if (step && kind == NotesStep::Kind::changed && now.size() == was.size() && at >= 0 && at < now.size()) {
        measure.m_notesBytes = m_notesBytes - RecordBytes::note(was[at]) + RecordBytes::note(now[at]);
    } else if (step && kind == NotesStep::Kind::added && now.size() == was.size() + 1 && !was.isEmpty() && at >= 0
               && at < now.size()) {
        measure.m_notesBytes = m_notesBytes + RecordBytes::note(now[at]) + layout.separator;
    } else if (step && kind == NotesStep::Kind::removed && now.size() + 1 == was.size() && !now.isEmpty() && at >= 0
               && at < was.size()) {
        measure.m_notesBytes = m_notesBytes - RecordBytes::note(was[at]) - layout.separator;
    } else {
        // Notes that went another way since (an undo, notes merged in): those that differ.
        measure.m_notesBytes = RecordFile::movedList(
            was, m_notesBytes, now, layout.separator - layout.frame,
            [](const ReviewComment &a, const ReviewComment &b) { return a == b; },
            RecordBytes::notesFile);
    }

    measure.m_drafts = next.draftHistory;
    measure.m_draftsBytes = RecordFile::movedList(m_drafts.entries, m_draftsBytes, next.draftHistory.entries,
                                                  draftsJoint(), sameDraft, RecordBytes::draftsFile);
    measure.m_materials = next.attachments;
    measure.m_materialsBytes = RecordFile::movedList(
        m_materials.items, m_materialsBytes, next.attachments.items, materialsJoint(),
        [](const Attachment &a, const Attachment &b) { return a == b; }, materialsBytes);
    measure.m_shots = next.shotList;
    measure.m_shotsBytes = RecordFile::movedMap(
        m_shots.entriesByScene, m_shotsBytes, next.shotList.entriesByScene, shotsJoint(),
        [](const QList<Shot> &a, const QList<Shot> &b) { return a.isSharedWith(b) || a == b; }, shotsBytes);
    measure.m_cast = next.castProfiles;
    measure.m_castBytes = RecordFile::movedMap(
        m_cast, m_castBytes, next.castProfiles, castJoint(),
        [](const CastProfile &a, const CastProfile &b) { return a == b; }, castBytes);
    measure.total(next);
    return measure;
}

void PackageMeasure::total(const TolvexDocument &document)
{
    // The package a save would write, but for the parts measured here: its nodes share the
    // document's bytes, and the other side files are small.
    TextBundlePackage::Payload payload = document.payload();
    payload.text = {};
    payload.comments = {};
    payload.draftHistory = {};
    payload.attachments = {};
    payload.shotList = {};
    payload.castProfiles = {};
    payload.assetFiles = {};
    const FileNode package = TextBundlePackage::write(payload, applicationVersionString(), QDateTime::currentDateTimeUtc());
    addTree(package, m_bytes, m_entries);
    const FileNode *bundle = package.entry(package::bundleName);
    // The script's file without a body: its title block, when it has one.
    const FileNode *script = bundle ? bundle->entry(package::textFileName) : nullptr;
    const qint64 beside = script ? script->size() : 0;
    if (const FileNode *resources = bundle ? bundle->entry(package::resourcesFolderName) : nullptr) {
        for (const auto &[name, node] : resources->entries()) {
            if (node.isFile())
                m_sideFiles.emplace(name, node.size());
        }
    }
    // A body goes after a blank line below the title block (package::composeScript), and both
    // end their lines as the body's first line does: the block written above, over no body,
    // ends them in "\n".
    qint64 besideBody = beside;
    if (!document.titlePage.isEmpty() && !document.text.isEmpty()) {
        const QString lineEnd = ScriptLineEnd::of(document.text);
        if (lineEnd != u"\n")
            besideBody = package::titleBlock(document.titlePage, document.titleBlockAsRead, lineEnd).toUtf8().size();
        besideBody += 2 * lineEnd.size();
    }
    m_scriptBytes = besideBody + m_bodyBytes;
    m_bytes += m_scriptBytes - beside;
    // The profiles and the shots have their file even when there are none; the others only when
    // there are some.
    for (const auto &[name, bytes] : {std::pair{package::castFile, m_castBytes}, std::pair{package::shotsFile, m_shotsBytes}}) {
        m_bytes += bytes - m_sideFiles[name];
        m_sideFiles[name] = bytes;
    }
    for (const auto &[name, bytes] : {std::pair{package::historyFile, m_draftsBytes},
                                      std::pair{package::attachmentsFile, m_materialsBytes},
                                      std::pair{package::commentsFile, m_notesBytes}}) {
        if (bytes == 0)
            continue;
        m_bytes += bytes;
        ++m_entries;
        m_sideFiles[name] = bytes;
    }
    for (const auto &[name, node] : document.assetFiles)
        addTree(node, m_bytes, m_entries);
}

} // namespace tolvex

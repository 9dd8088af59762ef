#include "document/package_measure.h"

#include "core/json_coding.h"
#include "document/package_format.h"

namespace tolvex {

namespace {

/// How the notes file lays its notes out: each note's bytes do not depend on its neighbours, so
/// the file is a fixed frame, the notes, and a fixed separator between two notes.
struct NotesLayout
{
    qint64 frame = 0;
    qint64 separator = 0;
};

const NotesLayout &notesLayout()
{
    static const NotesLayout layout = [] {
        ReviewComment sample;
        sample.body = QStringLiteral("A note.");
        const auto bytesOf = [&sample](qsizetype count) {
            ReviewComments notes;
            notes.items = QList<ReviewComment>(count, sample);
            return PackageMeasure::notesFileBytes(notes);
        };
        const qint64 one = bytesOf(1);
        const qint64 two = bytesOf(2);
        const qint64 three = bytesOf(3);
        NotesLayout measured;
        measured.separator = three - 2 * two + one;
        measured.frame = one - (two - one - measured.separator);
        return measured;
    }();
    return layout;
}

/// The bytes `note` takes in the notes file, its separator left out.
qint64 noteBytes(const ReviewComment &note)
{
    return PackageMeasure::notesFileBytes(ReviewComments{{note}}) - notesLayout().frame;
}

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
    measureAllButNotes(document);
    m_notes = document.comments;
    m_notesBytes = notesFileBytes(document.comments);
    addNotes(m_notesBytes);
}

qint64 PackageMeasure::notesFileBytes(const ReviewComments &notes)
{
    return notes.items.isEmpty() ? 0 : json::encode(notes.toJson()).size();
}

PackageMeasure PackageMeasure::after(const TolvexDocument &next, const std::optional<NotesStep> &step) const
{
    PackageMeasure measure;
    measure.measureAllButNotes(next);
    measure.m_notes = next.comments;
    const QList<ReviewComment> &was = m_notes.items;
    const QList<ReviewComment> &now = next.comments.items;
    const qsizetype at = step ? step->position : -1;
    const NotesStep::Kind kind = step ? step->kind : NotesStep::Kind::changed;
    const NotesLayout &layout = notesLayout();
    if (now.isSharedWith(was) || (now.isEmpty() && was.isEmpty())) {
        measure.m_notesBytes = m_notesBytes;
    } else if (step && kind == NotesStep::Kind::changed && now.size() == was.size() && at >= 0 && at < now.size()) {
        measure.m_notesBytes = m_notesBytes - noteBytes(was[at]) + noteBytes(now[at]);
    } else if (step && kind == NotesStep::Kind::added && now.size() == was.size() + 1 && !was.isEmpty() && at >= 0
               && at < now.size()) {
        measure.m_notesBytes = m_notesBytes + noteBytes(now[at]) + layout.separator;
    } else if (step && kind == NotesStep::Kind::removed && now.size() + 1 == was.size() && !now.isEmpty() && at >= 0
               && at < was.size()) {
        measure.m_notesBytes = m_notesBytes - noteBytes(was[at]) - layout.separator;
    } else {
        measure.m_notesBytes = notesFileBytes(next.comments);
    }
    measure.addNotes(measure.m_notesBytes);
    return measure;
}

void PackageMeasure::measureAllButNotes(const TolvexDocument &document)
{
    // The package a save would write, but for the notes: its nodes share the document's bytes,
    // and the other side files are small beside a long list of notes.
    TextBundlePackage::Payload payload = document.payload();
    payload.comments = {};
    const FileNode package = TextBundlePackage::write(payload, applicationVersionString(), QDateTime::currentDateTimeUtc());
    addTree(package, m_bytes, m_entries);
    const FileNode *bundle = package.entry(package::bundleName);
    if (const FileNode *script = bundle ? bundle->entry(package::textFileName) : nullptr)
        m_scriptBytes = script->size();
    if (const FileNode *resources = bundle ? bundle->entry(package::resourcesFolderName) : nullptr) {
        for (const auto &[name, node] : resources->entries()) {
            if (node.isFile())
                m_sideFiles.emplace(name, node.size());
        }
    }
}

void PackageMeasure::addNotes(qint64 notesBytes)
{
    if (notesBytes == 0)
        return;
    m_bytes += notesBytes;
    ++m_entries;
    m_sideFiles[package::commentsFile] = notesBytes;
}

} // namespace tolvex

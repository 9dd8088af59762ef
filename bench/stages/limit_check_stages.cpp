// What a review-note or register edit pays to be held to the limits an open holds a document to,
// on the script with 100 and with 100,000 notes: `note-limits-100` and `note-limits-100000` time
// the check of one note edited (a word added to the middle note), `register-limits-100` and
// `register-limits-100000` the check of a music cue added. Each goes on from the measure of the
// document before the edit, as the window keeps it, and is told what an open would say.
#include "bench_stage.h"
#include "noted_document.h"

#include "document/document_limits.h"
#include "document/package_measure.h"
#include "document/tolvex_document.h"

#include <memory>

namespace {

using namespace tolvex;

using bench::withNotes;

/// One edit checked as the window checks it: the measure moved on by the edit, then asked.
struct CheckedEdit
{
    PackageMeasure before;
    TolvexDocument after;
    std::optional<NotesStep> step;
};

std::function<void()> timedCheck(std::shared_ptr<const CheckedEdit> edit)
{
    return [edit] {
        const PackageMeasure measure = edit->before.after(edit->after, edit->step);
        const auto problem = DocumentLimits::problem(measure, QStringLiteral("Bench.qndl"));
        if (problem)
            qFatal("the edit was refused: %s", qPrintable(*problem));
    };
}

std::function<void()> noteEdit(const QString &script, int count)
{
    const TolvexDocument before = withNotes(script, count);
    TolvexDocument after = before;
    const qsizetype middle = after.comments.items.size() / 2;
    after.comments.items[middle].body += QStringLiteral(" Much too early.");
    return timedCheck(std::make_shared<const CheckedEdit>(
        CheckedEdit{PackageMeasure(before), after, NotesStep{NotesStep::Kind::changed, middle}}));
}

std::function<void()> registerEdit(const QString &script, int count)
{
    const TolvexDocument before = withNotes(script, count);
    TolvexDocument after = before;
    MusicCue cue;
    cue.id = QUuid::createUuid();
    cue.title = QStringLiteral("Main titles");
    after.musicCues.cues << cue;
    return timedCheck(std::make_shared<const CheckedEdit>(CheckedEdit{PackageMeasure(before), after, std::nullopt}));
}

const bench::Registration noteFew{{QStringLiteral("note-limits-100"), 46,
                                   [](const QString &script) { return noteEdit(script, 100); }}};
const bench::Registration noteMany{{QStringLiteral("note-limits-100000"), 47,
                                    [](const QString &script) { return noteEdit(script, 100000); }}};
const bench::Registration registerFew{{QStringLiteral("register-limits-100"), 48,
                                       [](const QString &script) { return registerEdit(script, 100); }}};
const bench::Registration registerMany{{QStringLiteral("register-limits-100000"), 49,
                                        [](const QString &script) { return registerEdit(script, 100000); }}};

} // namespace

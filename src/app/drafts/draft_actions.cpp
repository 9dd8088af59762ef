#include "app/drafts/draft_actions.h"

#include "app/document/document.h"
#include "app/document/document_growth.h"
#include "app/document/user_prompts.h"
#include "app/drafts/drafts_view.h"
#include "app/drafts/script_diff_view.h"
#include "app/drafts/script_status_popover.h"
#include "app/kit/background_call.h"
#include "app/kit/script_read_pool.h"
#include "app/kit/own_copy.h"
#include "app/workspace/derived_data.h"
#include "app/workspace/window_context.h"

#include <QToolButton>
#include <QUndoStack>

#include <utility>

namespace tolvex {

DraftActions::DraftActions(WindowContext *window) : WindowActionGroup(window)
{
    setObjectName(QStringLiteral("draftActions"));
    m_timer.setSingleShot(true);
    m_timer.setInterval(snapshotDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &DraftActions::takeSnapshot);
    // A full rebuild follows every change of the text and the window's first showing.
    window->whenDerivedDataRebuilt(this, [this] {
        if (std::exchange(m_snapshotAfterRebuild, false))
            takeSnapshot();
        else
            scheduleSnapshot();
        updateTimeline();
    });
    connect(window->document(), &Document::changed, this, [this] {
        updateButton();
        updateTimeline();
    });
    window->setDraftsButtonHandler([this] { openTimeline(); });
    window->setScriptStatusHandlers(
        [this] { viewChanges(); },
        [](const ScriptCI::BuildReport &report, int sceneCount, std::function<void()> viewChanges) -> QWidget * {
            return new ScriptStatusPopover(report, sceneCount, std::move(viewChanges));
        });
    updateButton();
}

QString DraftActions::draftsHelp(int count)
{
    return QStringLiteral("Drafts timeline \u2014 your version history (%1 kept)").arg(count);
}

void DraftActions::updateButton()
{
    WindowContext *w = window();
    if (!w || !w->document())
        return;
    w->setDraftsButtonToolTip(draftsHelp(int(w->document()->value().draftHistory.entries.size())));
}

void DraftActions::scheduleSnapshot()
{
    m_timer.start();
}

void DraftActions::takeSnapshot()
{
    m_timer.stop();
    if (m_making) {
        m_takeAgain = true;
        return;
    }
    WindowContext *w = window();
    if (!w || !w->document())
        return;
    Document *document = w->document();
    const TolvexDocument &value = document->value();
    // A new, empty script has nothing to keep.
    if (value.text.isEmpty() && value.draftHistory.entries.empty())
        return;
    // The counts come from the caches: a rebuild still due would be run here, on the window's
    // thread (a second at the largest documents), so the snapshot follows it instead.
    if (w->hasPendingRebuild()) {
        m_snapshotAfterRebuild = true;
        return;
    }
    const DerivedData &derived = w->derived();
    SnapshotInputs inputs{value,
                          document->displayName(),
                          now(),
                          derived.bodyPageCount(),
                          qint64(derived.scenes.size()),
                          derived.runtimeBandText(),
                          document->packageMeasure()};
    // Compressing the script and measuring the package it would be saved as held the window for
    // seconds at the largest documents: they are done on a pool thread, from values it shares.
    m_making = true;
    QPointer<Document> guarded(document);
    runOnPool<MadeSnapshot>(
        scriptReadPool(), this,
        [inputs]() mutable {
            inputs.value.text = ownCopy(inputs.value.text);
            return makeSnapshot(inputs);
        },
        [this, guarded, madeFrom = inputs.value.draftHistory](const Outcome<MadeSnapshot> &outcome) {
            m_making = false;
            WindowContext *w = window();
            if (guarded && w && w->document() == guarded && outcome.ok())
                keepSnapshot(madeFrom, *outcome.value);
            if (std::exchange(m_takeAgain, false))
                takeSnapshot();
        });
}

DraftActions::MadeSnapshot DraftActions::makeSnapshot(const SnapshotInputs &inputs)
{
    MadeSnapshot made;
    made.history.entries = DraftStore::snapshot(inputs.value.draftHistory.entries, inputs.value.text, inputs.date,
                                                inputs.pageCount, inputs.sceneCount, DraftStore::coalesceWindow,
                                                inputs.runtimeBand);
    if (made.history == inputs.value.draftHistory)
        return made;
    TolvexDocument value = inputs.value;
    value.draftHistory = made.history;
    made.problem = DocumentGrowth::problem(inputs.measure, value, inputs.documentName, made.measure);
    return made;
}

void DraftActions::keepSnapshot(const DraftHistory &madeFrom, const MadeSnapshot &made)
{
    Document *document = window()->document();
    // The drafts were named, starred or added to while the snapshot was made: it is made again
    // from them, so that nothing done to them meanwhile is lost.
    if (document->value().draftHistory != madeFrom) {
        m_takeAgain = true;
        return;
    }
    // The drafts are one file of the document: past its size the next open would set every
    // draft aside. The writer is told once; the snapshots wait until drafts are let go. A pause
    // took the snapshot, not the writer: the telling takes none of the keys typed on meanwhile.
    if (made.problem) {
        if (!m_toldHistoryFull)
            window()->prompts().showNotice({QStringLiteral("The draft wasn\u2019t kept: with it, the document would be "
                                                           "past a limit."),
                                            *made.problem, document});
        m_toldHistoryFull = true;
        return;
    }
    m_toldHistoryFull = false;
    document->recordDraftSnapshot(made.history);
    // The next step goes on from the snapshot's measure: it holds the new draft's copy of the
    // script measured already.
    if (made.measure)
        document->packageMeasure() = made.measure;
}

std::optional<QString> DraftActions::historyProblem(Document &document, const DraftHistory &history)
{
    TolvexDocument value = document.value();
    if (history == value.draftHistory)
        return std::nullopt;
    value.draftHistory = history;
    return DocumentGrowth::problem(document, value);
}

void DraftActions::openTimeline()
{
    // The timeline shows the script's counts beside each draft: opened while the caches follow
    // the keys, it waits for them.
    if (WindowContext *w = window())
        w->openWhenDerivedCurrent(this, QStringLiteral("drafts.openTimeline"), QStringLiteral("Drafts"),
                                  [this] { openTimelineNow(); });
}

void DraftActions::openTimelineNow()
{
    WindowContext *w = window();
    if (!w || !w->document())
        return;
    if (m_timeline) {
        m_timeline->raise();
        return;
    }
    auto *view = new DraftsView(DraftsView::Inputs{}, w->widget());
    if (m_clock)
        view->setClock(m_clock);
    m_timeline = view;
    updateTimeline();
    QPointer<Document> document(w->document());
    connect(view, &DraftsView::historyEdited, this, [this, document](const DraftHistory &history) {
        if (!document)
            return;
        if (const auto problem = historyProblem(*document, history)) {
            if (WindowContext *w = window())
                w->prompts().showError(QStringLiteral("The drafts weren\u2019t changed: with the change, the document "
                                                      "would be past a limit."),
                                       *problem);
            updateTimeline();
            return;
        }
        document->setDraftHistory(history);
    });
    connect(view, &DraftsView::restoreRequested, this, &DraftActions::restoreText);
    connect(view, &DraftsView::undoRestoreRequested, this, &DraftActions::undoRestore);
    w->present(view);
}

void DraftActions::updateTimeline()
{
    WindowContext *w = window();
    // A restore (or any change) while the timeline shows is followed by a rebuild of the caches,
    // which updates it when it lands: a costly one is not made here for it.
    if (!m_timeline || !w || !w->document() || w->readingCachesWouldHold())
        return;
    const DerivedData &derived = w->derived();
    DraftsView::Inputs inputs;
    inputs.history = w->document()->value().draftHistory;
    inputs.currentText = w->document()->value().text;
    inputs.currentPageCount = derived.bodyPageCount();
    inputs.currentSceneCount = int(derived.scenes.size());
    inputs.currentRuntimeBand = derived.runtimeBandText();
    const DraftsView::Inputs &shown = m_timeline->inputs();
    if (shown.history == inputs.history && shown.currentText == inputs.currentText
        && shown.currentPageCount == inputs.currentPageCount && shown.currentSceneCount == inputs.currentSceneCount
        && shown.currentRuntimeBand == inputs.currentRuntimeBand)
        return;
    m_timeline->setInputs(inputs);
}

void DraftActions::restoreText(const QString &text, bool *restored)
{
    WindowContext *w = window();
    if (!w || !w->document())
        return;
    Document *document = w->document();
    TolvexDocument value = document->value();
    // Scenes the restored text numbers differently keep their production records: the
    // document moves them with the text.
    value.text = text;
    const int before = document->undoStack()->index();
    document->setValue(value, QStringLiteral("Restore Draft"));
    m_restoreIndex.reset();
    if (document->undoStack()->index() != before)
        m_restoreIndex = document->undoStack()->index();
    else if (restored && document->value().text != text)
        *restored = false;
    m_restoredText = text;
}

void DraftActions::undoRestore(const QString &textBefore)
{
    WindowContext *w = window();
    if (!w || !w->document())
        return;
    Document *document = w->document();
    QUndoStack *stack = document->undoStack();
    if (m_restoreIndex && stack->index() == *m_restoreIndex && document->value().text == m_restoredText) {
        stack->undo();
    } else if (document->value().text != textBefore) {
        TolvexDocument value = document->value();
        value.text = textBefore;
        // A restore of the text from before, named as one: the Edit menu puts "Undo" before it.
        document->setValue(value, QStringLiteral("Restore Draft"));
    }
    m_restoreIndex.reset();
}

void DraftActions::viewChanges()
{
    if (WindowContext *w = window())
        w->openWhenDerivedCurrent(this, QStringLiteral("drafts.viewChanges"), QStringLiteral("What changed"),
                                  [this] { viewChangesNow(); });
}

void DraftActions::viewChangesNow()
{
    WindowContext *w = window();
    if (!w || !w->document())
        return;
    const DerivedData &derived = w->derived();
    const QString current = w->document()->value().text;
    auto *view = new ScriptDiffView(QStringLiteral("since you opened"), w->widget());
    m_changes = view;
    view->compare(derived.sessionStartText.value_or(current), current);
    w->present(view);
}

} // namespace tolvex

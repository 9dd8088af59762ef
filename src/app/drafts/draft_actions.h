// The window's draft history: a snapshot of the script 8 seconds after the text stops changing,
// made off the window's thread, the drafts timeline behind the toolbar's Drafts button, restoring a draft as one undoable
// change, and the "What changed" sheet for the changes since the window opened.
#pragma once

#include "app/drafts/drafts_view.h"
#include "app/drafts/script_diff_view.h"
#include "app/workspace/window_action_group.h"
#include "document/package_measure.h"
#include "document/tolvex_document.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

namespace tolvex {

class Document;

class DraftActions : public WindowActionGroup
{
    Q_OBJECT

public:
    /// The pause in the text's changes after which a snapshot is taken.
    static constexpr int snapshotDelayMs = 8000;

    explicit DraftActions(WindowContext *window);

    [[nodiscard]] QStringList commands() const override { return {}; }
    bool handleCommand(const QString &) override { return false; }

    /// Restarts the wait for the next snapshot (every change of the text does).
    void scheduleSnapshot();
    [[nodiscard]] bool snapshotPending() const { return m_timer.isActive(); }
    /// Takes the snapshot of the script as it stands now and writes the history into the
    /// document once it is made: the compressing and the limits' check run on another thread
    /// (at the largest documents they take seconds), the window's events meanwhile. One due
    /// while another is made follows it.
    void takeSnapshot();
    /// A snapshot taken is still being made.
    [[nodiscard]] bool isMakingSnapshot() const { return m_making; }

    /// Opens the drafts timeline over the window, once the caches are current.
    void openTimeline();
    [[nodiscard]] DraftsView *timeline() const { return m_timeline; }
    /// Opens the changes since the window first read the document, once the caches are current.
    void viewChanges();
    [[nodiscard]] ScriptDiffView *changesView() const { return m_changes; }

    /// Puts `text` into the script as one undoable change named "Restore Draft"; `restored`, when
    /// given, is set false when the document refused it.
    void restoreText(const QString &text, bool *restored = nullptr);
    /// Takes back the last restore: undone when it is still the last change, else the text
    /// from before it is written back.
    void undoRestore(const QString &textBefore);

    /// For tests: the wait and the clock.
    void setSnapshotDelay(int milliseconds) { m_timer.setInterval(milliseconds); }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    /// "Drafts timeline — your version history (3 kept)".
    [[nodiscard]] static QString draftsHelp(int count);

private:
    /// What a snapshot is made from, taken on the window's thread; the value shares its script,
    /// notes and files with the document's.
    struct SnapshotInputs
    {
        TolvexDocument value;
        QString documentName;
        QDateTime date;
        qint64 pageCount = 0;
        qint64 sceneCount = 0;
        QString runtimeBand;
        /// What the document measured at its last step that grew it (DocumentGrowth).
        std::optional<PackageMeasure> measure;
    };
    /// The history with the snapshot, and why the document with it would not open whole again
    /// or, when it would, what it measures.
    struct MadeSnapshot
    {
        DraftHistory history;
        std::optional<QString> problem;
        std::optional<PackageMeasure> measure;
    };
    /// Makes the snapshot: runs on a pool thread and touches nothing but `inputs`.
    [[nodiscard]] static MadeSnapshot makeSnapshot(const SnapshotInputs &inputs);
    /// Writes the snapshot made from the history `madeFrom` into the document, or tells why not.
    void keepSnapshot(const DraftHistory &madeFrom, const MadeSnapshot &made);
    /// Why the document with `history` as its drafts would not open whole again; nothing when
    /// it would.
    [[nodiscard]] static std::optional<QString> historyProblem(Document &document, const DraftHistory &history);
    void openTimelineNow();
    void viewChangesNow();
    void updateButton();
    void updateTimeline();
    [[nodiscard]] QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

    QTimer m_timer;
    std::function<QDateTime()> m_clock;
    QPointer<DraftsView> m_timeline;
    QPointer<ScriptDiffView> m_changes;
    std::optional<int> m_restoreIndex;   ///< the undo stack's index just after the last restore
    QString m_restoredText;
    bool m_toldHistoryFull = false;   ///< a snapshot was refused, and the writer told so
    bool m_making = false;            ///< a snapshot is being made on another thread
    bool m_takeAgain = false;         ///< another came due meanwhile
    bool m_snapshotAfterRebuild = false;   ///< one came due while the caches waited for a rebuild
};

} // namespace tolvex

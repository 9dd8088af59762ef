// The drafts timeline: the document's earlier versions, newest first, with names and stars for
// the ones that matter, comparison of two drafts (or one against the script as it stands) and
// restore. It edits the history through its host, which writes it into the document.
#pragma once

#include "core/draft_history.h"

#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <QHash>
#include <QUuid>

#include <functional>

#include <optional>

class QLabel;
#include <QLineEdit>
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace tolvex {

class ScriptDiffView;

namespace DraftsText {
/// "just now", "5 min. ago", "3 hr. ago", "2 days ago", "in 4 min." …: the time of `when`
/// relative to `now`, in abbreviated units.
[[nodiscard]] QString relativeTime(const QDateTime &when, const QDateTime &now);
/// The draft's name when it has one, else its time relative to `now`.
[[nodiscard]] QString label(const DraftEntry &entry, const QDateTime &now);
/// "5 min. ago  ·  104p · 1h 50m · 58 sc".
[[nodiscard]] QString summaryLine(const DraftEntry &entry, const QDateTime &now);
} // namespace DraftsText

class DraftsView : public QDialog
{
    Q_OBJECT
public:
    struct Inputs
    {
        DraftHistory history;
        QString currentText;
        int currentPageCount = 0;
        int currentSceneCount = 0;
        QString currentRuntimeBand;
    };

    explicit DraftsView(const Inputs &inputs, QWidget *parent = nullptr);

    /// The live document changed: the list is drawn again from these.
    void setInputs(const Inputs &inputs);
    [[nodiscard]] const Inputs &inputs() const { return m_inputs; }
    /// The clock the relative times and the restore's snapshot read (tests fix it).
    void setClock(std::function<QDateTime()> clock)
    {
        m_clock = std::move(clock);
        rebuild();
    }

    /// Named or starred drafts, newest first.
    [[nodiscard]] std::vector<DraftEntry> landmarks() const;
    /// Every other draft, newest first; the first is the latest.
    [[nodiscard]] std::vector<DraftEntry> automaticDrafts() const;

    void toggleCompareMode();
    void endCompare();
    void toggleSelection(const QUuid &id);
    void compareSelected();
    void compareWithCurrent(const QUuid &id);
    void restore(const QUuid &id);
    void undoRestore();
    void startNaming(const QUuid &id);
    /// Saves `name` for the draft being named (blank clears the name) and closes the naming box.
    void saveName(const QString &name);
    void cancelNaming();
    void toggleStar(const QUuid &id);

    [[nodiscard]] bool compareMode() const { return m_compareMode; }
    [[nodiscard]] const QList<QUuid> &compareSelection() const { return m_selection; }
    [[nodiscard]] const std::optional<QString> &restoredLabel() const { return m_restoredLabel; }
    [[nodiscard]] std::optional<QUuid> renaming() const { return m_renaming; }
    [[nodiscard]] ScriptDiffView *diffView() const { return m_diff; }
    [[nodiscard]] QPushButton *headerCompareButton() const { return m_headerCompare; }
    [[nodiscard]] QPushButton *barCompareButton() const { return m_barCompare; }
    [[nodiscard]] QWidget *compareBar() const { return m_compareBar; }
    [[nodiscard]] QLabel *compareBarCaption() const { return m_compareCaption; }
    [[nodiscard]] QWidget *restoreNotice() const { return m_notice; }
    [[nodiscard]] QLabel *restoreNoticeLabel() const { return m_noticeLabel; }
    [[nodiscard]] QPushButton *undoButton() const { return m_undo; }
    [[nodiscard]] QDialog *namingDialog() const { return m_namingDialog; }
    [[nodiscard]] QLineEdit *nameField() const { return m_nameField; }
    /// The list's widgets: one per landmark card and history row, by draft id.
    [[nodiscard]] QWidget *rowFor(const QUuid &id) const;
    [[nodiscard]] bool showsEmptyState() const;

signals:
    /// The history after a name, a star or the snapshot a restore takes first.
    void historyEdited(const tolvex::DraftHistory &history);
    /// Put this text into the script; `restored` set false when the document refused it.
    void restoreRequested(const QString &text, bool *restored);
    /// Take back the last restore: `textBefore` is the script as it was just before it.
    void undoRestoreRequested(const QString &textBefore);
    /// A comparison sheet opened over the timeline.
    void diffOpened(tolvex::ScriptDiffView *view);

private:
    void rebuild();
    void updateChrome();
    void editHistory(const DraftHistory &history);
    void openDiff(const QString &older, const QString &newer, const QString &olderLabel, const QString &newerLabel);
    [[nodiscard]] const DraftEntry *find(const QUuid &id) const;
    [[nodiscard]] QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }
    [[nodiscard]] QWidget *makeRow(const DraftEntry &entry, bool landmark, bool latest);
    [[nodiscard]] QWidget *leadingControl(const DraftEntry &entry, bool landmark, bool latest, QWidget *parent);
    [[nodiscard]] QWidget *trailingControls(const DraftEntry &entry, bool landmark, QWidget *parent);

    Inputs m_inputs;
    std::function<QDateTime()> m_clock;
    bool m_compareMode = false;
    QList<QUuid> m_selection;
    std::optional<QUuid> m_renaming;
    std::optional<QString> m_restoredLabel;
    QString m_textBeforeRestore;
    QPointer<ScriptDiffView> m_diff;

    QPushButton *m_headerCompare = nullptr;
    QWidget *m_compareBar = nullptr;
    QLabel *m_compareCaption = nullptr;
    QPushButton *m_barCompare = nullptr;
    QWidget *m_listHost = nullptr;
    QVBoxLayout *m_list = nullptr;
    QWidget *m_notice = nullptr;
    QLabel *m_noticeLabel = nullptr;
    QPushButton *m_undo = nullptr;
    QPushButton *m_done = nullptr;
    QPointer<QDialog> m_namingDialog;
    QPointer<QLineEdit> m_nameField;
    QHash<QUuid, QWidget *> m_rows;
};

} // namespace tolvex

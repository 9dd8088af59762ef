// The "What changed" sheet: the lines added and removed between two versions of the script,
// scene by scene, with totals. The comparison runs on a pool thread, so two long unrelated
// drafts never hold up the window.
#pragma once

#include "scriptci/script_diff.h"

#include <QAbstractListModel>
#include <QDialog>

#include <optional>
#include <vector>

class QLabel;
class QListView;
class QStackedWidget;

namespace tolvex {

namespace DiffText {
/// The label with its first character in upper case; the rest unchanged.
[[nodiscard]] QString capitalized(const QString &label);
/// "Since you opened  +3  −1  across 2 scenes", or "No changes since you opened." (plain text).
[[nodiscard]] QString caption(const std::vector<ScriptDiff::SceneChange> &changes, const QString &referenceLabel);
/// The scene changes between two texts. Line endings are made alike first: a file saved with
/// CRLF compared with the same script in LF is the same script, not every line changed.
[[nodiscard]] std::vector<ScriptDiff::SceneChange> changes(const QString &older, const QString &newer);
} // namespace DiffText

/// One row per scene title and one per changed line, so any size of diff scrolls smoothly.
class ScriptDiffModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { KindRole = Qt::UserRole + 1, AddedRole, RemovedRole };
    enum class RowKind { sceneTitle, added, removed };

    explicit ScriptDiffModel(QObject *parent = nullptr);
    void setChanges(std::vector<ScriptDiff::SceneChange> changes);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;

private:
    struct Row
    {
        RowKind kind;
        int change;
        int line;   ///< -1 for a scene title
    };
    std::vector<ScriptDiff::SceneChange> m_changes;
    std::vector<Row> m_rows;
};

class ScriptDiffView : public QDialog
{
    Q_OBJECT
public:
    /// `referenceLabel` follows the word "changes": "since you opened", "between A and B".
    explicit ScriptDiffView(const QString &referenceLabel, QWidget *parent = nullptr);

    /// Shows changes computed beforehand.
    void setChanges(std::vector<ScriptDiff::SceneChange> changes);
    /// Compares the two texts on a pool thread and shows the result when it arrives.
    void compare(const QString &older, const QString &newer);

    [[nodiscard]] bool isComparing() const { return m_comparing; }
    [[nodiscard]] const std::vector<ScriptDiff::SceneChange> &changes() const { return m_changes; }
    [[nodiscard]] QString captionText() const;
    [[nodiscard]] QString emptyText() const;
    [[nodiscard]] bool showsEmptyState() const;
    [[nodiscard]] ScriptDiffModel *model() const { return m_model; }
    [[nodiscard]] QListView *list() const { return m_list; }

signals:
    /// The comparison arrived (tests and callers wait on it).
    void changesShown();

private:
    QString m_referenceLabel;
    std::vector<ScriptDiff::SceneChange> m_changes;
    bool m_comparing = false;
    int m_generation = 0;
    QLabel *m_caption = nullptr;
    QLabel *m_empty = nullptr;
    QStackedWidget *m_body = nullptr;
    QListView *m_list = nullptr;
    ScriptDiffModel *m_model = nullptr;
};

} // namespace tolvex

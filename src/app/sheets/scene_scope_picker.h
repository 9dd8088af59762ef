// The controls with which an export sheet says which scenes an export covers: the whole script,
// a range of scenes with quick ranges, or hand-picked scenes; a host may add a by-character mode
// and supplies the panes of the whole-script and by-character modes itself.
#pragma once

#include "document/export_preferences.h"
#include "production/export_scope.h"
#include "production/scene_breakdown.h"

#include <QSet>
#include <QWidget>

#include <optional>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tolvex {

struct ExportSceneScope
{
    ExportMode mode = ExportMode::wholeScript;
    int rangeFrom = 0;
    int rangeTo = 0;
    QSet<int> individual;
};

class SceneScopePicker : public QWidget
{
    Q_OBJECT

public:
    /// `modes` in the order of their segments; `wholeScriptPane` and `byCharacterPane` (when
    /// that mode is offered) are the host's. The checklist is `listHeight` points high.
    SceneScopePicker(std::vector<SceneBreakdown> breakdowns, std::optional<int> currentSceneIndex,
                     const std::vector<ExportMode> &modes, const QString &help, QWidget *wholeScriptPane,
                     QWidget *byCharacterPane, int listHeight, QWidget *parent = nullptr);

    [[nodiscard]] const ExportSceneScope &scope() const { return m_scope; }
    void setScope(const ExportSceneScope &scope);

    /// The selection the controls describe; the by-character mode is the host's and gives none.
    [[nodiscard]] std::optional<ExportSelection> selection() const;

    /// One (index, label) per scene: the scene number or the 1-based position, " · ", the heading.
    [[nodiscard]] static std::vector<std::pair<int, QString>> sceneRows(const std::vector<SceneBreakdown> &breakdowns);
    /// The rows whose lower-cased label holds the filter, trimmed of spaces and tabs and lower-cased.
    [[nodiscard]] static std::vector<std::pair<int, QString>> filteredRows(const std::vector<std::pair<int, QString>> &rows,
                                                                          const QString &filter);
    /// The larger of count − 1 and 0.
    [[nodiscard]] static int lastSceneIndex(int count) { return std::max(count - 1, 0); }

    /// The range pane's quick ranges; "From here → End" is shown only for a cursor within the scenes.
    void applyWholeScript();
    void applyFromHere();
    void applyLastThird();
    [[nodiscard]] bool fromHereShown() const;
    void selectAll();
    void clearSelection();
    void setFilter(const QString &text);
    /// Adds a line under the quick ranges (a host's warning), shown by the host.
    void addRangeNote(QWidget *note);

    [[nodiscard]] QListWidget *checklist() const { return m_list; }
    [[nodiscard]] QComboBox *fromPicker() const { return m_from; }
    [[nodiscard]] QComboBox *toPicker() const { return m_to; }

signals:
    void scopeChanged();

private:
    void showMode();
    void fillChecklist();
    void setRange(int from, int to);

    std::vector<SceneBreakdown> m_breakdowns;
    std::vector<std::pair<int, QString>> m_rows;
    std::optional<int> m_currentSceneIndex;
    std::vector<ExportMode> m_modes;
    ExportSceneScope m_scope;
    QString m_filter;
    bool m_updating = false;

    QButtonGroup *m_modeButtons = nullptr;
    QStackedWidget *m_panes = nullptr;
    QWidget *m_wholePane = nullptr;
    QWidget *m_rangePane = nullptr;
    QWidget *m_individualPane = nullptr;
    QWidget *m_characterPane = nullptr;
    QComboBox *m_from = nullptr;
    QComboBox *m_to = nullptr;
    QPushButton *m_fromHere = nullptr;
    QVBoxLayout *m_rangeLayout = nullptr;
    QLineEdit *m_filterField = nullptr;
    QListWidget *m_list = nullptr;
};

} // namespace tolvex

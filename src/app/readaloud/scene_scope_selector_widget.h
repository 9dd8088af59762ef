// The form part with which the user says how much of the script a reading covers: whole
// script, a range, scenes picked one by one, or from the cursor to the end. It edits the scope
// its host keeps; the rules behind the presets, filter and picking live in the speech engine.
#pragma once

#include "speech/scene_scope_selector.h"

#include <QWidget>

#include <optional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tolvex {

class SceneScopeSelectorWidget : public QWidget
{
    Q_OBJECT

public:
    SceneScopeSelectorWidget(SceneScope scope, std::vector<SceneRow> rows, std::optional<int> currentSceneIndex,
                             std::vector<ScopeMode> modes = allScopeModes(), QWidget *parent = nullptr);

    [[nodiscard]] const SceneScope &scope() const { return m_scope; }
    void setMode(ScopeMode mode);
    void setRange(int from, int to);

    // The controls, for tests and for the host's layout.
    [[nodiscard]] QPushButton *modeButton(ScopeMode mode) const;
    [[nodiscard]] QComboBox *fromPicker() const { return m_from; }
    [[nodiscard]] QComboBox *toPicker() const { return m_to; }
    [[nodiscard]] QPushButton *wholeScriptChip() const { return m_wholeChip; }
    [[nodiscard]] QPushButton *fromHereChip() const { return m_fromHereChip; }
    [[nodiscard]] QPushButton *lastThirdChip() const { return m_lastThirdChip; }
    [[nodiscard]] QLabel *rangeWarning() const { return m_warning; }
    [[nodiscard]] QLineEdit *filterField() const { return m_filter; }
    [[nodiscard]] QPushButton *selectAllButton() const { return m_selectAll; }
    [[nodiscard]] QPushButton *clearButton() const { return m_clear; }
    /// The checkboxes the filter shows, in row order.
    [[nodiscard]] QList<QCheckBox *> visibleCheckboxes() const;
    [[nodiscard]] QString fromCursorTitle() const;
    [[nodiscard]] QString fromCursorNote() const;
    [[nodiscard]] QString wholeScriptCount() const;

signals:
    void scopeChanged();

private:
    QWidget *makeWholePanel();
    QWidget *makeRangePanel();
    QWidget *makeIndividualPanel();
    QWidget *makeFromCursorPanel();
    void refresh();
    void refreshChecks();
    void changed();

    SceneScope m_scope;
    std::vector<SceneRow> m_rows;
    std::optional<int> m_currentSceneIndex;
    std::vector<ScopeMode> m_modes;
    bool m_refreshing = false;

    QButtonGroup *m_modeGroup = nullptr;
    QStackedWidget *m_panels = nullptr;
    QLabel *m_wholeCount = nullptr;
    QComboBox *m_from = nullptr;
    QComboBox *m_to = nullptr;
    QPushButton *m_wholeChip = nullptr;
    QPushButton *m_fromHereChip = nullptr;
    QPushButton *m_lastThirdChip = nullptr;
    QLabel *m_warning = nullptr;
    QLineEdit *m_filter = nullptr;
    QPushButton *m_selectAll = nullptr;
    QPushButton *m_clear = nullptr;
    QVBoxLayout *m_checkColumn = nullptr;
    std::vector<QCheckBox *> m_checks;   ///< one per row, in row order
    QLabel *m_cursorTitle = nullptr;
    QLabel *m_cursorNote = nullptr;
};

} // namespace tolvex

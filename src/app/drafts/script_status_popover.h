// The content of the script status popover: whether the script checks pass, the page, runtime
// and scene figures, each check, and what changed since the window opened with a way to see it.
#pragma once

#include "scriptci/script_checks.h"

#include <QWidget>

#include <functional>

namespace tolvex {

namespace ScriptStatus {
/// Whether the changes section is shown: a delta with a changed figure or scene list.
[[nodiscard]] bool changesWorthShowing(const std::optional<ScriptCI::Delta> &delta);
/// "110 → 108" for a value row.
[[nodiscard]] QString valueText(const QString &from, const QString &to);
/// "+2", "-2", or empty for no change.
[[nodiscard]] QString signedChange(int from, int to);
/// "#12, #14".
[[nodiscard]] QString sceneList(const QStringList &numbers);
/// "1 scene", "169 scenes".
[[nodiscard]] QString sceneCount(qsizetype count);
} // namespace ScriptStatus

class ScriptStatusPopover : public QWidget
{
    Q_OBJECT
public:
    /// `viewChanges` may be empty: then no "View changes…" button is offered.
    ScriptStatusPopover(const ScriptCI::BuildReport &report, int sceneCount, std::function<void()> viewChanges,
                        QWidget *parent = nullptr);
};

} // namespace tolvex

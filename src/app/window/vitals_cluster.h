// The toolbar's script vitals: pages, runtime and scenes at a glance, and once the script checks
// have run, a status button whose popover tells whether they pass.
#pragma once

#include "scriptci/script_checks.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QToolButton;

namespace tolvex {

struct DerivedData;

namespace Vitals {
/// "~98p · 1h 35m · 42 sc": the runtime is left out when it is blank.
[[nodiscard]] QString text(int pageCount, const QString &runtime, int sceneCount);
/// Pages of the script body: the title page, when the script has one, does not count.
[[nodiscard]] int pageCount(const DerivedData &derived);
/// Checks that are neither passing nor advisory.
[[nodiscard]] int failingChecks(const ScriptCI::BuildReport &report);
/// "Script checks pass — click for status & what changed", or "2 check(s) need attention".
[[nodiscard]] QString statusHelp(const ScriptCI::BuildReport &report);
} // namespace Vitals

class ScriptVitalsCluster : public QWidget
{
    Q_OBJECT
public:
    /// Builds the popover's content for a report and scene count; `viewChanges` shows what
    /// changed since the window opened (empty when nothing can show it yet).
    using PopoverFactory =
        std::function<QWidget *(const ScriptCI::BuildReport &, int sceneCount, std::function<void()> viewChanges)>;

    explicit ScriptVitalsCluster(QWidget *parent = nullptr);

    void setValues(int pageCount, const QString &runtime, int sceneCount,
                   const std::optional<ScriptCI::BuildReport> &report);
    /// Who builds the status popover's content; without one, the popover lists the checks.
    void setPopoverFactory(PopoverFactory factory) { m_factory = std::move(factory); }
    /// What "view changes" does; the popover closes first and this runs on the next turn.
    void setViewChangesHandler(std::function<void()> handler) { m_viewChanges = std::move(handler); }

    [[nodiscard]] QString text() const;
    /// Short of room in the toolbar the runtime is left out of the shown text (the help text
    /// still gives it), so the controls beside the cluster stay on the toolbar.
    void setCompact(bool compact);
    [[nodiscard]] bool isCompact() const { return m_compact; }
    /// The width the cluster needs at least, shown compact or not.
    [[nodiscard]] int minimumWidth(bool compact) const;
    /// The status button; hidden until the checks have run.
    [[nodiscard]] QToolButton *statusButton() const { return m_status; }
    [[nodiscard]] bool isShowingStatus() const;
    void setShowingStatus(bool showing);
    [[nodiscard]] QWidget *popover() const;

    /// Closes the popover now and runs the view-changes handler on the next turn of the loop.
    void viewChanges();

protected:
    void paintEvent(QPaintEvent *event) override;
    /// The whole pill opens the popover, its figures as much as its check mark.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    [[nodiscard]] QWidget *defaultPopoverContent();

    void showText();

    QLabel *m_text = nullptr;
    QString m_fullText;
    QString m_compactText;
    bool m_compact = false;
    QToolButton *m_status = nullptr;
    QPointer<QFrame> m_popover;
    std::optional<ScriptCI::BuildReport> m_report;
    int m_sceneCount = 0;
    PopoverFactory m_factory;
    std::function<void()> m_viewChanges;
};

} // namespace tolvex

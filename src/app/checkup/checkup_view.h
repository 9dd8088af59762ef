// The checkup tab: on request, the consistency checkup over the script, the cast profiles and the
// schedule, shown as figures and findings that take the writer to the scene, the cast or the tab
// concerned; and, where an on-device model can proofread, a craft pass over every scene.
#pragma once

#include "core/cast_profile.h"
#include "core/fountain_element.h"
#include "grounding/llm_backend.h"
#include "production/schedule.h"
#include "scriptci/consistency_report.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tolvex {

class CheckupView : public QWidget
{
    Q_OBJECT
public:
    using Navigate = std::function<void(const ConsistencyFinding &)>;
    using BackendFactory = std::function<std::unique_ptr<LLMBackend>()>;

    struct Progress
    {
        int done = 0;
        int total = 0;
    };

    /// `backends` is asked afresh whenever the view needs to know about the on-device model.
    explicit CheckupView(BackendFactory backends, QWidget *parent = nullptr);
    ~CheckupView() override;

    /// The window's current values. When they differ from the last ones, a report on screen is
    /// run again and craft findings follow their scene headings.
    void setInputs(const ParsedFountain &parsed, const CastProfiles &castProfiles, const Schedule &schedule,
                   Navigate onNavigate);

    void runCheckup();
    void startCraftPass();
    void cancelCraftPass();

    [[nodiscard]] const std::optional<ConsistencyReport> &report() const { return m_report; }
    [[nodiscard]] const std::vector<ConsistencyFinding> &craftFindings() const { return m_craftFindings; }
    [[nodiscard]] bool craftRunning() const { return m_craftRunning; }
    [[nodiscard]] const std::optional<Progress> &craftProgress() const { return m_craftProgress; }
    [[nodiscard]] QPushButton *runButton() const { return m_run; }
    /// The "Craft check" button, or null while it is not offered.
    [[nodiscard]] QPushButton *craftButton() const;
    [[nodiscard]] QLabel *footnote() const { return m_footnote; }
    /// The rows of top-level findings in display order, verified checks first.
    [[nodiscard]] QList<QWidget *> findingRows() const;
    /// The child rows shown under `row`, if it is expanded.
    [[nodiscard]] QList<QWidget *> childRows(QWidget *row) const;
    /// The plain texts on screen, for reading what the view shows.
    [[nodiscard]] QString shownText() const;

    /// A top-level row goes somewhere when the window navigates and the finding has a range or a
    /// tab; a child also when it names a character.
    [[nodiscard]] static bool navigates(const ConsistencyFinding &finding, bool child, bool canNavigate);

signals:
    void craftPassFinished();

private:
    struct Pass;
    void rebuild();
    void proofreadNext(const std::shared_ptr<Pass> &pass);
    void finishCraft(const std::shared_ptr<Pass> &pass);
    [[nodiscard]] bool craftAvailable() const;
    QWidget *makeHeader();
    QWidget *makeMetrics();
    QWidget *makeRow(const ConsistencyFinding &finding, const QString &key);
    QWidget *makeChild(const ConsistencyFinding &child);

    BackendFactory m_backends;
    ParsedFountain m_parsed;
    CastProfiles m_castProfiles;
    Schedule m_schedule;
    Navigate m_navigate;

    std::optional<ConsistencyReport> m_report;
    bool m_isRunning = false;
    QSet<QString> m_expanded;   ///< keys of the expanded rows (see makeRow)
    std::vector<ConsistencyFinding> m_craftFindings;
    bool m_craftRunning = false;
    std::optional<Progress> m_craftProgress;
    std::shared_ptr<Pass> m_pass;

    QVBoxLayout *m_column = nullptr;
    QWidget *m_content = nullptr;
    QPushButton *m_run = nullptr;
    QPushButton *m_craft = nullptr;
    QLabel *m_footnote = nullptr;
    QList<QWidget *> m_rows;
    QHash<QWidget *, QList<QWidget *>> m_children;
};

} // namespace tolvex

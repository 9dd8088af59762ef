// The cloud deep read: a stored key, the request's tokens counted and priced, the run only after
// the writer confirms, a progress bar while the model reads, then the development notes.
#pragma once

#include "document/stored_analyses.h"
#include "grounding/claude_model.h"
#include "grounding/grounding_pack.h"

#include <QDialog>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTimer;
class QVBoxLayout;

namespace tolvex {

class DeepReadRun;

class DeepReadView : public QDialog
{
    Q_OBJECT

public:
    /// "Done", Escape or closing: ends the panel's requests, then tells the window.
    void reject() override;

    struct Callbacks
    {
        std::function<void()> onDone;
        std::function<void(const QString &markdown, const QString &title)> onExport;
        std::function<void(const StoredDeepCoverage &)> onGenerated;
        std::function<void(const QString &title, const QString &markdown)> onStoreToMaterials;
        /// A run's failure that no shown panel told (every panel following it was closed): told
        /// in the window instead. Answers true when it was; called even after the panel is gone.
        std::function<bool(const QString &message)> onUnseenFailure;
    };

    enum class Phase { idle, estimating, confirming, running, result, failed };

    DeepReadView(QString scriptText, GroundingPack pack, std::optional<StoredDeepCoverage> stored, Callbacks callbacks,
                 QWidget *parent = nullptr);
    /// A cost check still running is cancelled. A deep read still running is not: it was paid
    /// for, so its answer still reaches `onGenerated` while the window it was opened over lives.
    ~DeepReadView() override;

    [[nodiscard]] Phase phase() const { return m_phase; }
    [[nodiscard]] const QString &failureMessage() const { return m_failure; }
    [[nodiscard]] const std::optional<CostEstimate> &estimate() const { return m_estimate; }
    /// The model of the notes on display: the one the run was priced and made with.
    [[nodiscard]] const QString &resultModelName() const { return m_resultModelName; }
    /// True while the cloud features are off or no key is stored: the setup note stands in for
    /// every phase.
    [[nodiscard]] bool showsSetupNote() const;
    /// The running caption ("12s · usually about a minute") and the bar's fraction.
    [[nodiscard]] QString progressCaption() const;
    [[nodiscard]] double progressFraction() const;
    /// The Markdown exported and stored: the notes on display, labelled with their model.
    [[nodiscard]] QString resultMarkdown() const;

    /// "Estimate cost…", "Regenerate" and "Try again": the price of a run with the chosen model.
    void estimateCost();
    /// "Run deep read": only from the confirmation, with the model that was priced. A second
    /// activation while a run is starting or running does nothing. A panel opened over a window
    /// whose deep read is still out shows that run and then its answer, and starts no other.
    void runDeepRead();
    /// "Cancel" in the confirmation.
    void cancelConfirmation();

private:
    void setPhase(Phase phase);
    /// Shows `run` as running and then its answer or failure.
    void follow(DeepReadRun *run);
    void refresh();
    void showResult();
    void tick();
    [[nodiscard]] QString shortName() const;
    /// What a run's answer outlives the panel with: the window the panel was opened over.
    [[nodiscard]] QObject *resultHome() const;

    QString m_scriptText;
    GroundingPack m_pack;
    std::optional<StoredDeepCoverage> m_stored;
    Callbacks m_callbacks;
    std::shared_ptr<std::atomic<bool>> m_cancel;

    Phase m_phase = Phase::idle;
    QString m_failure;
    std::optional<CostEstimate> m_estimate;
    std::optional<DeepCoverage> m_result;
    QString m_resultModelName;
    std::optional<QDateTime> m_generatedAt;
    std::optional<QDateTime> m_runStartedAt;
    std::optional<ClaudeModel> m_runModel;

    QStackedWidget *m_pages = nullptr;
    QWidget *m_setupPage = nullptr;
    QWidget *m_idlePage = nullptr;
    QLabel *m_readyLine = nullptr;
    QPushButton *m_estimateButton = nullptr;
    QLabel *m_checking = nullptr;
    QWidget *m_confirmPage = nullptr;
    QLabel *m_price = nullptr;
    QLabel *m_tokens = nullptr;
    QLabel *m_duration = nullptr;
    QPushButton *m_runButton = nullptr;
    QWidget *m_runningPage = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_elapsed = nullptr;
    QWidget *m_resultPage = nullptr;
    QVBoxLayout *m_resultLayout = nullptr;
    QWidget *m_failedPage = nullptr;
    QLabel *m_failedMessage = nullptr;
    QTimer *m_ticker = nullptr;
};

} // namespace tolvex

// The on-device Script Report: the engine-verified facts at once, and on request a premise-level
// first glance from the on-device model, or the report kept in the document. On Linux there is
// no on-device model, so a new read shows the unavailable state; a kept report still shows.
#pragma once

#include "document/stored_analyses.h"
#include "grounding/coverage.h"
#include "grounding/grounding_pack.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace tolvex {

class DeepReadView;

class CoverageView : public QDialog
{
    Q_OBJECT

public:
    /// "Done", Escape or closing: ends the panel's requests, then tells the window.
    void reject() override;

    struct Callbacks
    {
        std::function<void(const Coverage &)> onExport;
        std::function<void(const Coverage &)> onStoreToMaterials;
        std::function<void(const QString &title, const QString &markdown)> onStoreDeep;
        std::function<void(const Coverage &)> onGenerated;
        std::function<void()> onDone;
        std::function<void(const QString &markdown, const QString &title)> onExportDeep;
        std::function<void(const StoredDeepCoverage &)> onDeepGenerated;
        /// The failure of a deep read no open panel showed (see DeepReadView::Callbacks).
        std::function<bool(const QString &message)> onUnseenDeepFailure;
    };

    enum class Phase { ready, generating, result, failed, unavailable };

    CoverageView(GroundingPack pack, QString scriptText, std::optional<StoredCoverage> stored,
                 std::optional<StoredDeepCoverage> deepStored, Callbacks callbacks, QWidget *parent = nullptr);

    [[nodiscard]] Phase phase() const { return m_phase; }
    [[nodiscard]] const QString &failureMessage() const { return m_failure; }
    /// The jump menu's entries, which are also the sections shown, in order.
    [[nodiscard]] QStringList sectionNames() const;
    [[nodiscard]] bool showsBadge() const;
    [[nodiscard]] DeepReadView *deepReadView() const;

    void generate();
    void cancelGeneration();
    void openDeepRead();

private:
    void setPhase(Phase phase);
    void refresh();
    void buildResult();
    [[nodiscard]] QWidget *factsCard(QWidget *parent) const;

    GroundingPack m_pack;
    QString m_scriptText;
    std::optional<StoredDeepCoverage> m_deepStored;
    Callbacks m_callbacks;

    Phase m_phase = Phase::ready;
    std::optional<Coverage> m_result;
    std::optional<QDateTime> m_generatedAt;
    QString m_failure;
    int m_generation = 0;   ///< the live generation; an older one's answer is dropped

    QLabel *m_badge = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_plainPage = nullptr;
    QVBoxLayout *m_plainLayout = nullptr;
    QScrollArea *m_resultScroll = nullptr;
    QToolButton *m_jump = nullptr;
    QPushButton *m_generate = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_deeper = nullptr;
    QPushButton *m_regenerate = nullptr;
    QPushButton *m_store = nullptr;
    QPushButton *m_export = nullptr;
    QPointer<DeepReadView> m_deepRead;
};

} // namespace tolvex

// The AI reports: catalogued judgment reads in the cloud and on the device, and a custom request;
// cloud reports are priced before they run, and requests for production paperwork are sent to the
// Reports menu instead of a model.
#pragma once

#include "core/fountain_element.h"
#include "grounding/claude_model.h"
#include "grounding/grounding_pack.h"
#include "grounding/report_generator.h"
#include "grounding/report_spec.h"

#include <QDialog>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tolvex {

class FormattedMarkdownView;

class ReportsCatalogView : public QDialog
{
    Q_OBJECT

public:
    /// "Done", Escape or closing: ends the panel's requests, then tells the window.
    void reject() override;

    struct Callbacks
    {
        std::function<void(const QString &markdown, const QString &title)> onExport;
        std::function<void(const QString &title, const QString &markdown)> onStoreToMaterials;
        std::function<void()> onDone;
    };

    enum class Phase { picking, confirming, running, result, failed, redirected };

    ReportsCatalogView(QString scriptText, GroundingPack pack, ParsedFountain parsed, Callbacks callbacks,
                       QWidget *parent = nullptr);
    /// A request still running is cancelled: its result never arrives.
    ~ReportsCatalogView() override;

    [[nodiscard]] Phase phase() const { return m_phase; }
    [[nodiscard]] const QString &message() const { return m_message; }   ///< the failure or the redirect path
    [[nodiscard]] const QString &resultMarkdown() const { return m_resultMarkdown; }
    [[nodiscard]] const QString &resultTitle() const { return m_resultTitle; }
    [[nodiscard]] std::pair<int, int> progress() const { return m_progress; }
    [[nodiscard]] bool onDeviceAvailable() const;

    void setCharacter(const QString &name);
    void setCustomText(const QString &text);
    /// A catalogue row: on-device reports run at once, cloud reports are priced first.
    void startReport(const ReportSpec &spec);
    void generateCustomReport();
    /// "Generate" on the confirmation: runs with the model that was priced.
    void confirmRun();
    void backToCatalog();

    /// A spec needs a character when it reads one character's lines or is the character arc.
    [[nodiscard]] static bool needsCharacter(const ReportSpec &spec);

    /// The price on the confirmation (when one is shown).
    [[nodiscard]] const std::optional<CostEstimate> &estimate() const { return m_estimate; }

private:
    /// A report made ready to send: its ReportSpec as sent (a character report names its character),
    /// its title and the inputs its requests are built from. Priced and run from the same value.
    struct PreparedRun
    {
        ReportSpec spec;
        QString title;
        std::vector<SceneUnit> units;
        QStringList lines;
        std::optional<QString> character;
    };

    void setPhase(Phase phase);
    void refresh();
    [[nodiscard]] PreparedRun prepare(const ReportSpec &spec) const;
    void estimateReport(const ReportSpec &spec);
    void runReport(const PreparedRun &run, ClaudeModel model);
    [[nodiscard]] QWidget *catalogueRow(const ReportSpec &spec, QWidget *parent);

    QString m_scriptText;
    GroundingPack m_pack;
    ParsedFountain m_parsed;
    Callbacks m_callbacks;
    std::shared_ptr<std::atomic<bool>> m_cancel;

    Phase m_phase = Phase::picking;
    QString m_message;
    QString m_character;
    QString m_customText;
    std::pair<int, int> m_progress{0, 0};
    QString m_resultMarkdown;
    QString m_resultTitle;
    std::optional<PreparedRun> m_confirmRun;
    std::optional<CostEstimate> m_estimate;
    bool m_starting = false;

    QStackedWidget *m_pages = nullptr;
    struct Row
    {
        ReportSpec spec;
        QPushButton *button = nullptr;
        QComboBox *picker = nullptr;
    };
    std::vector<Row> m_rows;
    QWidget *m_catalogue = nullptr;
    QWidget *m_notice = nullptr;
    QLabel *m_cloudNote = nullptr;
    QLabel *m_deviceNote = nullptr;
    QLabel *m_customNote = nullptr;
    QPlainTextEdit *m_customField = nullptr;
    QPushButton *m_customButton = nullptr;
    QWidget *m_confirmPage = nullptr;
    QLabel *m_confirmLine = nullptr;
    QLabel *m_price = nullptr;
    QLabel *m_tokens = nullptr;
    QWidget *m_runningPage = nullptr;
    QLabel *m_runningLine = nullptr;
    QProgressBar *m_bar = nullptr;
    QLabel *m_barCaption = nullptr;
    QWidget *m_resultPage = nullptr;
    QLabel *m_resultTitleLabel = nullptr;
    FormattedMarkdownView *m_resultView = nullptr;
    QWidget *m_failedPage = nullptr;
    QLabel *m_failedMessage = nullptr;
    QWidget *m_redirectPage = nullptr;
    QLabel *m_redirectLine = nullptr;
};

} // namespace tolvex

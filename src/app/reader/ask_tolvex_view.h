// The Reader: a conversation with Claude about the open script, with the project brief it keeps
// (and can propose a revision of) and the answers the writer saved as reports.
#pragma once

#include "document/saved_report.h"
#include "document/stored_analyses.h"
#include "grounding/claude_model.h"
#include "grounding/grounding_pack.h"

#include <QDialog>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace tolvex {

class AskTolvexView : public QDialog
{
    Q_OBJECT

public:
    /// "Done", Escape or closing: ends the panel's requests, then tells the window.
    void reject() override;

    struct Inputs
    {
        QString scriptText;
        GroundingPack pack;
        std::optional<StoredAskTolvex> stored;
        std::vector<SavedReport> savedReports;
        QString projectBrief;
        bool documentIsSaved = false;
    };

    struct Callbacks
    {
        std::function<void()> onDone;
        std::function<void(const StoredAskTolvex &)> onSaved;
        std::function<void(const QString &markdown, const QString &title)> onExport;
        std::function<void(const SavedReport &)> onSaveReport;
        std::function<void(const QString &title, const QString &markdown)> onStoreToMaterials;
        std::function<void(const QUuid &)> onDeleteReport;
        std::function<void(const SavedReport &)> onExportReport;
        /// The brief as edited here; called after a pause in typing, on "Accept" and on closing.
        std::function<void(const QString &)> onBriefChanged;
        /// "Save…" in the unsaved-document banner.
        std::function<void()> onSaveDocument;
    };

    AskTolvexView(Inputs inputs, Callbacks callbacks, QWidget *parent = nullptr);
    /// A question or brief revision still running is cancelled: its result never arrives.
    ~AskTolvexView() override;

    [[nodiscard]] const std::vector<QATurn> &thread() const { return m_thread; }
    [[nodiscard]] const std::vector<SavedReport> &savedReports() const { return m_savedReports; }
    [[nodiscard]] bool isBusy() const { return m_busy; }
    [[nodiscard]] bool isProposingBrief() const { return m_proposingBrief; }
    [[nodiscard]] const std::optional<QString> &proposedBrief() const { return m_proposedBrief; }
    [[nodiscard]] const std::optional<QString> &errorMessage() const { return m_error; }
    [[nodiscard]] QString input() const;
    void setInput(const QString &text);
    [[nodiscard]] QString projectBrief() const { return m_brief; }
    [[nodiscard]] bool isSetUp() const;
    [[nodiscard]] bool showsUnsavedBanner() const;
    void setDocumentIsSaved(bool saved);

    void askQuestion();
    void proposeBriefUpdate();
    void acceptProposedBrief();
    void discardProposedBrief();
    void beginSaveAsReport(int turn);
    /// The naming alert's "Save", with `title` as typed.
    void saveReport(const QString &title);
    void storeAnswerInMaterials(int turn);
    void deleteReport(const QUuid &id);
    void copyAnswer(int turn);
    void copyConversation();
    void exportConversation();

    [[nodiscard]] QString conversationMarkdown() const;
    [[nodiscard]] QString savedReportsDigest() const;
    /// The question trimmed, cut to 50 characters plus "…" when longer.
    [[nodiscard]] static QString shortTitle(const QString &question);

private:
    void refresh();
    void rebuildConversation();
    void flushBrief();
    [[nodiscard]] QWidget *turnBlock(int index);
    [[nodiscard]] QWidget *savedReportRow(const SavedReport &report);

    QString m_scriptText;
    GroundingPack m_pack;
    Callbacks m_callbacks;
    std::shared_ptr<std::atomic<bool>> m_cancel;

    std::vector<QATurn> m_thread;
    std::vector<SavedReport> m_savedReports;
    QString m_brief;
    bool m_documentIsSaved = false;
    bool m_busy = false;
    bool m_proposingBrief = false;
    std::optional<QString> m_proposedBrief;
    std::optional<QString> m_error;
    std::optional<QATurn> m_pendingSave;

    QPushButton *m_copyAll = nullptr;
    QPushButton *m_exportAll = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_notSetUp = nullptr;
    QWidget *m_setUp = nullptr;
    QWidget *m_banner = nullptr;
    QToolButton *m_briefToggle = nullptr;
    QWidget *m_briefBody = nullptr;
    QPlainTextEdit *m_briefEditor = nullptr;
    QPushButton *m_updateBrief = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_conversation = nullptr;
    QCheckBox *m_includeScript = nullptr;
    QPlainTextEdit *m_question = nullptr;
    QPushButton *m_ask = nullptr;
    QTimer *m_briefTimer = nullptr;
    QDialog *m_nameAlert = nullptr;
    QDialog *m_review = nullptr;
};

} // namespace tolvex

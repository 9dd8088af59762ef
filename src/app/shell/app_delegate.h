// The launch sequence and everything around it that belongs to no window: the document
// controller, the Start window, reopening the last document, a remembered frame for each
// document window, and files handed to the application.
#pragma once

#include "app/document/document_controller.h"
#include "app/shell/start_window.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <vector>

class QAction;
class QWindow;

namespace tolvex {

class Document;
class DocumentWindow;
class KeysTypedAhead;
class UserPrompts;

class AppDelegate : public QObject
{
    Q_OBJECT

public:
    static constexpr int settleDelayMilliseconds = 200;
    /// How long the failures of files handed over wait for more: a burst of launches (a file
    /// manager opening thirty files, each as its own launch) is told in one alert.
    static constexpr int failureGroupingMilliseconds = 250;
    static constexpr const char *frameAutosavePrefix = "Tolvex-Document-";
    /// The width a saved document's window first opens at: its toolbar shows every control, the
    /// switches with their titles and the vitals with the runtime.
    static constexpr int firstOpenWidth = 1280;

    /// Installs the document controller; `prompts` (kept, not owned) answers its questions.
    explicit AppDelegate(UserPrompts &prompts, QObject *parent = nullptr);
    ~AppDelegate() override;

    [[nodiscard]] DocumentController &controller() { return m_controller; }
    [[nodiscard]] const LaunchState &launchState() const { return m_launch; }
    [[nodiscard]] StartWindow *startWindow() const { return m_startWindow; }
    [[nodiscard]] QList<DocumentWindow *> windowsOf(const Document *document) const;

    /// Observes the document list, key windows and the Start command, then settles the
    /// launch after a short delay.
    void finishLaunching();
    /// Tolvex is made to end without a question (a logout, a shutdown, a kill): the unsaved work
    /// goes into its recovery copies, and the notices still unread that stay true past the
    /// session (Notice::keptForNextStart) are kept for the next start, which shows them once.
    void keepForNextStart();
    /// Closes stray open panels, shows the Start window or reopens the last document, and
    /// opens the gate of File > Open.
    void settleLaunch();
    /// What settling shows, once no question about a file's recovery copy waits for its answer.
    void showWhatTheLaunchLeaves();
    void showStartOrReopenRecent();
    void showKeptNotices();
    void reopenMostRecentDocument();
    /// Offers the `count` recovery copies an earlier session left in the open document windows,
    /// whose keyboard stays with the writer; the Start window lists them when asked.
    void offerRecoveredCopies(qsizetype count);

    void showStartWindow();
    void closeStartWindow();
    /// The automatic close (a document opened, another window became key): a Start window that
    /// still offers recovered documents stays.
    void closeStartWindowUnlessOfferingRecovery();

    /// Files handed to the application: native ones are opened, foreign ones imported. The files
    /// that fail are named together in one notice, however many there are and however many
    /// launches named them, once no more have failed for failureGroupingMilliseconds.
    void open(const QStringList &paths);

    /// A later launch that named no file, as a click on the application's icon: the Start window
    /// when no document window is open, otherwise the document windows come forward.
    void reopen();

    /// Closes every window, asking about edited documents and a running deep read; false when
    /// the person cancelled.
    bool quit();

private:
    /// Whether quitting may go ahead with a deep read still waiting for its answer: asks when one is.
    bool deepReadMayBeLost();
    struct OpenFailure
    {
        QString path;
        QString message;
        QString suggestion;
    };

    void showOpenFailures(const std::vector<OpenFailure> &failures);
    void showPendingFailures();
    void handleCommand(const QString &name);
    void documentAdded(Document *document);
    void showWindowsOf(Document *document);
    void typeKeysHeldByAQuestion(Document *opened, KeysTypedAhead &keys);
    /// Whether a shortcut typed while a question waited may act once its keys go into `window`.
    [[nodiscard]] static bool heldShortcutMayAct(const QAction &command, const DocumentWindow &window);
    /// The words telling the writer what they typed for a script that opened nowhere.
    [[nodiscard]] static QString untypedTextDetails(const QString &text);
    void focusWindowChanged(QWindow *window);
    void settingsClosing();

    UserPrompts &m_prompts;
    DocumentController m_controller;
    LaunchState m_launch;
    QPointer<StartWindow> m_startWindow;
    // Another window becoming key closes the Start window only once the Start window has been
    // key itself: the window a menu command came from takes the focus back as the menu closes.
    bool m_startWindowWasKey = false;
    std::vector<OpenFailure> m_pendingFailures;
    QTimer m_failureTimer;
    bool m_showingFailures = false;
    /// Typed for a file that did not open, told with the failure to open it.
    QString m_untypedText;
    QPointer<KeysTypedAhead> m_untypedKeys;
    bool m_collectingUntyped = false;
    bool m_openingNamedFiles = false;
    bool m_quitting = false;
};

} // namespace tolvex

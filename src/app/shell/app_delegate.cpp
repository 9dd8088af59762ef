#include "app/shell/app_delegate.h"

#include "app/dialogs/kept_notices.h"
#include "app/dialogs/notice_board.h"
#include "app/document/document.h"
#include "app/document/user_prompts.h"
#include "app/kit/app_theme.h"
#include "app/kit/keys_typed_ahead.h"
#include "app/kit/menu_commands.h"
#include "app/menus/action_registry.h"
#include "app/reader/deep_read_run.h"
#include "app/shell/launch_log.h"
#include "app/shell/settings_window.h"
#include "app/shell/start_window.h"
#include "app/window/document_window.h"
#include "app/window/recovered_copies_strip.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QScreen>
#include <QScopedValueRollback>
#include <QSettings>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace tolvex {

namespace {

/// Shrinks and moves `window` so that it lies within the available area of its screen: a
/// remembered frame or the default size never opens larger than a small screen.
void fitWithinScreen(QWidget *window)
{
    QScreen *screen = QGuiApplication::screenAt(window->geometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The window manager's frame is not known before the window is shown: leave room for a
    // title bar and thin borders around the client area.
    const int titleBar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    const QRect available = screen->availableGeometry().adjusted(4, std::max(titleBar, 24) + 4, -4, -4);
    QRect frame = window->geometry();
    frame.setSize(frame.size().boundedTo(available.size()));
    frame.moveLeft(std::clamp(frame.left(), available.left(), available.right() - frame.width() + 1));
    frame.moveTop(std::clamp(frame.top(), available.top(), available.bottom() - frame.height() + 1));
    window->setGeometry(frame);
}

} // namespace

AppDelegate::AppDelegate(UserPrompts &prompts, QObject *parent)
    : QObject(parent), m_prompts(prompts), m_controller(prompts)
{
    m_controller.setLaunchState(&m_launch);
    connect(&m_controller, &DocumentController::documentAdded, this, &AppDelegate::documentAdded);
    connect(&m_controller, &DocumentController::showRequested, this, &AppDelegate::showWindowsOf);
    connect(&m_controller, &DocumentController::keysTypedWhileAsking, this, &AppDelegate::typeKeysHeldByAQuestion);
    // Once the question that asked it has gone and the open has returned.
    connect(&m_controller, &DocumentController::quitAskedWhileAsking, this, &AppDelegate::quit, Qt::QueuedConnection);
    m_failureTimer.setSingleShot(true);
    connect(&m_failureTimer, &QTimer::timeout, this, &AppDelegate::showPendingFailures);
}

AppDelegate::~AppDelegate()
{
    delete m_startWindow.data();
}

void AppDelegate::finishLaunching()
{
    connect(&m_controller, &DocumentController::documentsChanged, this, [this] {
        if (!m_controller.documents().isEmpty())
            closeStartWindowUnlessOfferingRecovery();
    });
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &AppDelegate::focusWindowChanged);
    connect(&CommandBus::instance(), &CommandBus::posted, this, &AppDelegate::handleCommand);
    QPointer<AppDelegate> self(this);
    QTimer::singleShot(settleDelayMilliseconds, this, [self] {
        if (self)
            self->settleLaunch();
    });
}

void AppDelegate::settleLaunch()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *panel = qobject_cast<QFileDialog *>(widget); panel && panel->isVisible())
            panel->reject();
    }
    showWhatTheLaunchLeaves();
    m_launch.launchCompleted = true;
}

void AppDelegate::showWhatTheLaunchLeaves()
{
    // A file named at launch whose recovery copy is newer asks first: a notice kept from the last
    // session, or the other copies offered, would stand over the question and over no window of
    // the script. They come once it is answered, with the script's window there.
    if (m_launch.askingAboutRecovery) {
        QPointer<AppDelegate> self(this);
        QTimer::singleShot(settleDelayMilliseconds, this, [self] {
            if (self)
                self->showWhatTheLaunchLeaves();
        });
        return;
    }
    showStartOrReopenRecent();
    showKeptNotices();
}

void AppDelegate::keepForNextStart()
{
    m_controller.flushAutosaves();
    QList<Notice> kept = NoticeBoard::instance().unread();
    kept.removeIf([](const Notice &notice) { return !notice.keptForNextStart; });
    KeptNotices::keep(kept);
}

void AppDelegate::showKeptNotices()
{
    // Over the window the launch opened, which keeps the keyboard: the writer may be typing in
    // it already, and no key of theirs goes to a notice.
    for (const Notice &notice : KeptNotices::take())
        m_prompts.showNotice(notice);
}

void AppDelegate::showStartOrReopenRecent()
{
    // Work a crash or a kill left unsaved is offered whatever else the launch does: where a
    // document opened, the writer may be typing in it already, and the copies are offered in its
    // window rather than in a window raised over it that would take the keys.
    const qsizetype recovered = m_controller.recoverableDocuments().size();
    if (!m_controller.documents().isEmpty()) {
        if (recovered > 0)
            offerRecoveredCopies(recovered);
        return;
    }
    // Files named at launch that all failed brought the Start window already.
    if (m_launch.fileOpenedAtLaunch)
        return;
    if (recovered > 0 || QSettings().value(QLatin1String(StartWindow::showOnLaunchKey), true).toBool()) {
        showStartWindow();
        return;
    }
    reopenMostRecentDocument();
}

void AppDelegate::offerRecoveredCopies(qsizetype count)
{
    QPointer<AppDelegate> self(this);
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *window = qobject_cast<DocumentWindow *>(widget);
        if (!window || !window->isVisible())
            continue;
        RecoveredCopiesStrip::offer(*window, count, [self] {
            if (!self)
                return;
            // Asked for: the list comes forward, and every window's strip has said its part.
            for (QWidget *other : QApplication::topLevelWidgets()) {
                if (auto *documentWindow = qobject_cast<DocumentWindow *>(other))
                    if (RecoveredCopiesStrip *strip = RecoveredCopiesStrip::of(*documentWindow))
                        strip->hide();
            }
            self->showStartWindow();
        });
    }
}

void AppDelegate::reopenMostRecentDocument()
{
    for (const QString &path : m_controller.recentDocumentPaths()) {
        if (QFileInfo::exists(path)) {
            // A document that no longer reads leaves the Start window, never no window at all,
            // and no alert: raised by the launch itself, its OK would be pressed by the first
            // Return or space the writer typed ahead, before it was read.
            Document *document = nullptr;
            try {
                document = m_controller.openDocumentOrThrow(path);
            } catch (const std::exception &) {
                qCInfo(lcLaunch) << "could not reopen" << path;
            }
            if (!document && !m_quitting)
                showStartWindow();
            return;
        }
    }
    m_controller.newDocument();
}

void AppDelegate::showStartWindow()
{
    if (m_startWindow && m_startWindow->isVisible()) {
        m_startWindow->raise();
        m_startWindow->activateWindow();
        return;
    }
    delete m_startWindow.data();
    m_startWindowWasKey = false;
    QPointer<AppDelegate> self(this);
    m_startWindow = new StartWindow(m_controller, [self] {
        if (self)
            self->closeStartWindow();
    });
    // The Start window follows the theme like every other window, also when Settings change it.
    ThemeManager::instance().follow(m_startWindow);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_startWindow->move(screen->availableGeometry().center() - m_startWindow->rect().center());
    m_startWindow->show();
    m_startWindow->raise();
    m_startWindow->activateWindow();
}

void AppDelegate::closeStartWindowUnlessOfferingRecovery()
{
    if (m_startWindow)
        m_startWindow->dropRecoveredTakenUp();
    if (m_startWindow && m_startWindow->offersRecovery())
        return;
    closeStartWindow();
}

void AppDelegate::closeStartWindow()
{
    if (!m_startWindow)
        return;
    m_startWindow->close();
    m_startWindow->deleteLater();
    m_startWindow = nullptr;
}

void AppDelegate::open(const QStringList &paths)
{
    m_launch.fileOpenedAtLaunch = true;
    const QScopedValueRollback opening(m_openingNamedFiles, true);
    closeStartWindowUnlessOfferingRecovery();
    // Every file is tried before anything is said; the failures are said together, in one alert.
    std::vector<OpenFailure> failures;
    for (const QString &path : paths) {
        const auto format = importFormat(QFileInfo(path).suffix());
        try {
            if (!format) {
                Document *document = m_controller.openDocumentOrThrow(path);
                if (!document) {
                    // Tolvex quits with the question about its recovery copy unanswered: the
                    // files after it are not opened either, and nothing comes up in their place.
                    qCInfo(lcLaunch) << "left" << path << "unopened as Tolvex quits";
                    return;
                }
                qCInfo(lcLaunch) << "opened" << path << "as" << document->displayName();
            } else {
                Document *document = m_controller.importAsNewDocument(path, *format);
                qCInfo(lcLaunch) << "imported" << path << "as" << document->displayName();
            }
        } catch (const std::exception &error) {
            qCInfo(lcLaunch) << "could not open" << path;
            const auto [message, suggestion] = DocumentController::errorText(error);
            failures.push_back({path, message, suggestion});
        }
    }
    if (!failures.empty()) {
        m_pendingFailures.insert(m_pendingFailures.end(), failures.begin(), failures.end());
        m_failureTimer.start(failureGroupingMilliseconds);
    }
    // Nothing opened: the Start window comes back rather than leaving no window at all.
    if (m_controller.documents().isEmpty())
        showStartWindow();
}

void AppDelegate::showPendingFailures()
{
    // Whatever tells them may run an event loop of its own, in which more launches can fail:
    // they wait for it and are then told together.
    if (m_showingFailures)
        return;
    m_showingFailures = true;
    while (!m_pendingFailures.empty()) {
        const std::vector<OpenFailure> failures = std::exchange(m_pendingFailures, {});
        showOpenFailures(failures);
    }
    m_showingFailures = false;
}

void AppDelegate::showOpenFailures(const std::vector<OpenFailure> &failures)
{
    // Told a moment after the launches that named the files, by which time the writer may be
    // typing in a window one of them opened, or one a later launch opens: a notice takes no key
    // and holds no window back, where an alert would take the next key and keep every window
    // from the writer until it is answered, hidden behind a new one.
    if (m_untypedKeys) {
        const QScopedValueRollback collecting(m_collectingUntyped, true);
        m_untypedKeys->tellNow();
    }
    const QString untyped = std::exchange(m_untypedText, {});
    if (failures.empty())
        return;
    const auto withUntyped = [&untyped](QString details) {
        if (untyped.isEmpty())
            return details;
        if (!details.isEmpty())
            details += QStringLiteral("\n\n");
        return details + untypedTextDetails(untyped);
    };
    // The words typed are nowhere else: they outlast the session with the failure.
    const bool keptForNextStart = !untyped.isEmpty();
    if (failures.size() == 1) {
        m_prompts.showNotice({.message = failures.front().message,
                              .details = withUntyped(failures.front().suggestion),
                              .keptForNextStart = keptForNextStart});
        return;
    }
    // A long list is cut short: the alert must fit on the screen to be read and dismissed.
    constexpr size_t listed = 12;
    QStringList lines;
    for (size_t i = 0; i < failures.size() && i < listed; ++i)
        lines << QStringLiteral("%1 — %2").arg(QFileInfo(failures[i].path).fileName(), failures[i].message);
    if (failures.size() > listed)
        lines << QStringLiteral("…and %1 more.").arg(failures.size() - listed);
    m_prompts.showNotice({.message = QStringLiteral("%1 files couldn't be opened.").arg(failures.size()),
                          .details = withUntyped(lines.join(u'\n')),
                          .keptForNextStart = keptForNextStart});
}

void AppDelegate::reopen()
{
    QList<DocumentWindow *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *window = qobject_cast<DocumentWindow *>(widget);
        if (window && window->isVisible())
            windows << window;
    }
    if (windows.isEmpty()) {
        qCInfo(lcLaunch) << "showing the Start window";
        showStartWindow();
        return;
    }
    for (DocumentWindow *window : windows) {
        window->raise();
        window->activateWindow();
    }
}

bool AppDelegate::deepReadMayBeLost()
{
    QList<const QObject *> homes{QCoreApplication::instance()};
    for (QWidget *widget : QApplication::topLevelWidgets())
        homes << widget;
    return DeepReadRun::mayBeLost(homes, DeepReadRun::Closing::application, m_prompts);
}

bool AppDelegate::quit()
{
    if (!deepReadMayBeLost())
        return false;
    // Should a question below be left unanswered (a crash, a kill), the edits are kept.
    m_controller.flushAutosaves();
    // Every question is asked before any document goes: a Cancel at the last one leaves every
    // window as it stood, those saved on the way saved and those the writer was ready to leave
    // still holding their edits.
    QList<QPointer<Document>> closing;
    QList<QPointer<Document>> kept;
    for (Document *document : QList<Document *>(m_controller.documents())) {
        closing << document;
        const DocumentController::Settled settled = m_controller.settleEdits(document);
        if (settled == DocumentController::Settled::cancelled)
            return false;
        if (settled == DocumentController::Settled::kept)
            kept << document;
    }
    // One with nothing unsaved that changed while a later question was up is not closed unasked.
    const bool changedSince = std::any_of(kept.cbegin(), kept.cend(), [](const QPointer<Document> &document) {
        return document && document->isModified();
    });
    if (changedSince)
        return false;
    for (const QPointer<Document> &document : std::as_const(closing)) {
        if (document)
            m_controller.closeUnasked(document);
    }
    m_quitting = true;
    closeStartWindow();
    // What the saves just made have to say is read before Tolvex ends: those notices stay, every
    // other window goes, and closing the last notice ends the application as closing its last
    // window does. One about what a window was doing goes with it, rather than keep Tolvex on
    // for a reading no one can hear any longer.
    NoticeBoard::instance().closePassing();
    if (!NoticeBoard::instance().shown().isEmpty()) {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && !NoticeBoard::isNotice(widget))
                widget->close();
        }
        return true;
    }
    QApplication::closeAllWindows();
    QApplication::quit();
    return true;
}

QList<DocumentWindow *> AppDelegate::windowsOf(const Document *document) const
{
    QList<DocumentWindow *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *window = qobject_cast<DocumentWindow *>(widget);
        if (window && window->document() == document)
            windows << window;
    }
    return windows;
}

void AppDelegate::documentAdded(Document *document)
{
    auto *window = new DocumentWindow(document, &m_controller);
    if (!document->isUntitled()) {
        // Until the document has a size of its own: wide enough for every toolbar control
        // with its title, bounded by the screen below.
        window->resize(firstOpenWidth, 1000);
        window->setFrameAutosaveName(QLatin1String(frameAutosavePrefix) + document->filePath());
    } else if (QScreen *screen = QGuiApplication::primaryScreen()) {
        window->setGeometry(screen->availableGeometry());
    }
    fitWithinScreen(window);
    window->show();
    window->raise();
    window->activateWindow();
}

void AppDelegate::typeKeysHeldByAQuestion(Document *opened, KeysTypedAhead &keys)
{
    // They go on where they were going: into the script the writer was typing in as the question
    // came up, or, at a launch, into the one they were waiting for, which the answer opened.
    // Those typed after the answer go with them, until the window it brought up (or, when it
    // opened nothing, the one the keys go into) has the keyboard.
    QWidget *cameUp = opened ? windowsOf(opened).value(0) : nullptr;
    QWidget *target = qobject_cast<DocumentWindow *>(keys.keyboardWasWith());
    if (!target)
        target = cameUp;
    // Nothing to type them into (the file did not open, and the writer was in no script): the
    // writer is shown what they typed, to take it from there, rather than lose it unseen.
    keys.whenLeftUntyped([self = QPointer<AppDelegate>(this)](const QString &text) {
        if (!self)
            return;
        // A file that did not open is told in a moment: what was typed for it is told with it,
        // in one notice, rather than in a second one stacked over or under it.
        if (self->m_failureTimer.isActive() || self->m_collectingUntyped) {
            self->m_untypedText += text;
            return;
        }
        self->m_prompts.showNotice({.message = tr("What you typed as the script was opening went into no script."),
                                    .details = untypedTextDetails(text),
                                    .keptForNextStart = true});
    });
    if (!opened) {
        // The question saying the script is opening goes, and the keyboard back to the script
        // the writer was typing in, the keys held meanwhile typed there as it takes it.
        keys.putDownAnsweredQuestion();
        if (target) {
            target->raise();
            target->activateWindow();
        } else if (m_openingNamedFiles) {
            // Until the notice saying the file did not open is up, the keys are still typed for
            // it: they are held to be told there.
            m_untypedKeys = keys.holdUntilTold();
            return;
        }
    }
    keys.typeOnceSettled(target, cameUp ? cameUp : target, [target = QPointer<QWidget>(target)](const QAction *command) {
        const auto *window = qobject_cast<const DocumentWindow *>(target.data());
        return window && heldShortcutMayAct(*command, *window);
    });
}

QString AppDelegate::untypedTextDetails(const QString &text)
{
    return tr("What you typed as it was opening went into no script:\n\n%1").arg(text);
}

bool AppDelegate::heldShortcutMayAct(const QAction &command, const DocumentWindow &window)
{
    namespace S = StandardCommands;
    const QString id = command.objectName();
    // Close and Quit end the window the keys go into, or Tolvex, before the writer has seen it:
    // the keys after them would go nowhere, and an unsaved script would be asked about by keys
    // typed before the question was there. New opens a window that the keys after it were meant
    // for, and that was not there to take them.
    if (id == QLatin1String(S::close) || id == QLatin1String(S::quit) || id == QLatin1String(S::newDocument))
        return false;
    // A command whose title ends in an ellipsis asks for more in a panel of its own, as Save
    // does for a script never saved: the keys after it were typed for that panel, and would go
    // into the script behind it.
    const QString title = command.text();
    if (title.endsWith(QLatin1String("...")) || title.endsWith(u'\u2026'))
        return false;
    return id != QLatin1String(S::save) || !window.document() || !window.document()->isUntitled();
}

void AppDelegate::showWindowsOf(Document *document)
{
    for (DocumentWindow *window : windowsOf(document)) {
        window->show();
        window->raise();
        window->activateWindow();
    }
}

void AppDelegate::focusWindowChanged(QWindow *window)
{
    if (!window || !m_startWindow)
        return;
    QWidget *widget = QWidget::find(window->winId());
    if (widget == m_startWindow.data()) {
        m_startWindowWasKey = true;
        return;
    }
    // An activation can arrive late, for a Start window already closed and on its way out.
    if (!widget || qobject_cast<StartWindow *>(widget) || !widget->isVisible() || !m_startWindowWasKey)
        return;
    // Dialogs (panels and alerts) leave the Start window where it is; the Settings window is a
    // window of its own and takes the Start window's place, as a document window does.
    if (widget->windowType() == Qt::Dialog || widget->windowType() == Qt::Sheet || widget->windowType() == Qt::Popup
        || widget->windowType() == Qt::Tool)
        return;
    closeStartWindowUnlessOfferingRecovery();
}

void AppDelegate::settingsClosing()
{
    // Settings opened over the Start window took its place: with no document window to go back
    // to, the Start window comes back rather than leaving Tolvex without a window.
    if (m_quitting || QCoreApplication::closingDown() || (m_startWindow && m_startWindow->isVisible()))
        return;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<DocumentWindow *>(widget) && widget->isVisible())
            return;
    }
    showStartWindow();
}

void AppDelegate::handleCommand(const QString &name)
{
    namespace S = StandardCommands;
    if (name == QLatin1String(Commands::showWelcomeWindow)) {
        // Shown once the menu that sent the command has closed and handed the focus back.
        QTimer::singleShot(0, this, &AppDelegate::showStartWindow);
    } else if (name == QLatin1String(S::newDocument)) {
        m_controller.newDocument();
    } else if (name == QLatin1String(S::openDocument)) {
        m_controller.openDocumentCommand();
    } else if (name == QLatin1String(S::importScreenplay)) {
        m_controller.importScreenplayCommand();
    } else if (name == QLatin1String(S::quit)) {
        quit();
    } else if (name == QLatin1String(S::settings)) {
        SettingsWindow *settings = SettingsWindow::showShared();
        connect(settings, &SettingsWindow::closing, this, &AppDelegate::settingsClosing, Qt::UniqueConnection);
    } else if (name == QLatin1String(S::close) && m_startWindow && m_startWindow->isActiveWindow()) {
        closeStartWindow();
    }
}

} // namespace tolvex

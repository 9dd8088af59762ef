/*
 * Builds a window of buttons, menu entries and two lists, and passes what the person picks to the
 * DocumentController. New, open, import, sample, recent rows and drops run inside reportIfOpened,
 * which compares m_openedCount before and after and calls m_onAction if the controller's signals
 * raised it. Recovered copies go another way: restoring or discarding edits m_recovered and
 * rebuilds its rows, and m_onAction waits until a restore empties the list. Both lists are read in
 * the constructor and again in setVisible when the window comes up. A thread-pool search may later
 * rename recovered rows, its result arriving through the event loop.
 */
#include "app/shell/start_window.h"
#include "app/kit/menu_text.h"

#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/document/user_prompts.h"
#include "app/menus/action_registry.h"
#include "document/content_type.h"
#include "document/recovery_copy.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QFrame>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QThreadPool>
#include <QUrl>
#include <QVBoxLayout>

namespace tolvex {

namespace {

QPushButton *makeButton(const QString &title, int width, bool prominent, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setMinimumWidth(width);
    button->setMinimumHeight(36);
    // The window is not a QDialog, so the default flag gives the button its prominent look without
    // routing Return to it. That is why two buttons can carry it at once.
    button->setDefault(prominent);
    return button;
}

} // namespace

// The order of the steps matters: the two sections and their row layouts have to exist before the
// lists are loaded at the end, since the rebuild methods fill and hide them without a null check.
StartWindow::StartWindow(DocumentController &controller, std::function<void()> onAction, QWidget *parent)
    : QWidget(parent, Qt::Window), m_controller(controller), m_onAction(std::move(onAction))
{
    setWindowTitle(QStringLiteral("Start"));
    setObjectName(QStringLiteral("startWindow"));
    // The height is a first value for the content alone; it is set again below once the menu bar
    // can tell how much room it needs.
    setFixedSize(520, 580);
    setAcceptDrops(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 40, 32, 32);
    layout->setSpacing(24);
    layout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    auto *title = new QLabel(QStringLiteral("Welcome to Tolvex Screenwriting"), this);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    QPushButton *newButton = makeButton(QStringLiteral("New"), 100, true, this);
    newButton->setObjectName(QStringLiteral("newButton"));
    newButton->setToolTip(tr("New document (Ctrl+N)"));
    QPushButton *openButton = makeButton(QStringLiteral("Open..."), 100, true, this);
    openButton->setObjectName(QStringLiteral("openButton"));
    openButton->setToolTip(tr("Open a document (Ctrl+O)"));
    row->addStretch(1);
    row->addWidget(newButton);
    row->addWidget(openButton);
    row->addStretch(1);   // keeps the buttons at their width when a wider row appears below
    layout->addLayout(row);

    QPushButton *importButton = makeButton(QStringLiteral("Import..."), 216, false, this);
    importButton->setObjectName(QStringLiteral("importButton"));
    importButton->setToolTip(tr("Import a screenplay (Ctrl+Shift+I)"));
    layout->addWidget(importButton, 0, Qt::AlignHCenter);
    QPushButton *sampleButton = makeButton(QStringLiteral("Explore a sample"), 216, false, this);
    sampleButton->setObjectName(QStringLiteral("sampleButton"));
    sampleButton->setToolTip(QStringLiteral("Open a pre-filled sample screenplay to explore Tolvex's features."));
    layout->addWidget(sampleButton, 0, Qt::AlignHCenter);

    // The recovered and recent documents scroll between the buttons and the switch, each row at
    // its height: the window keeps its size however many a crash left behind.
    auto *scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("documentLists"));
    scroller->setFrameShape(QFrame::NoFrame);
    // The inner widget follows the viewport's width, so long names wrap there; with the horizontal
    // bar off, nothing wider could be scrolled to.
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->viewport()->setAutoFillBackground(false);
    auto *lists = new QWidget(scroller);
    lists->setAutoFillBackground(false);
    auto *listsLayout = new QVBoxLayout(lists);
    listsLayout->setContentsMargins(0, 0, 0, 0);
    listsLayout->setSpacing(24);
    scroller->setWidget(lists);

    m_recoveredSection = new QWidget(lists);
    m_recoveredSection->setObjectName(QStringLiteral("recoveredSection"));
    auto *recoveredLayout = new QVBoxLayout(m_recoveredSection);
    recoveredLayout->setContentsMargins(0, 0, 0, 0);
    recoveredLayout->setSpacing(4);
    auto *recoveredHeading = new QLabel(tr("Recovered Documents"), m_recoveredSection);
    QFont recoveredFont = recoveredHeading->font();
    recoveredFont.setBold(true);
    recoveredHeading->setFont(recoveredFont);
    recoveredLayout->addWidget(recoveredHeading);
    auto *recoveredNote = new QLabel(tr("Tolvex closed before these changes were saved."), m_recoveredSection);
    recoveredNote->setWordWrap(true);
    recoveredLayout->addWidget(recoveredNote);
    m_recoveredRows = new QVBoxLayout;
    m_recoveredRows->setSpacing(4);
    recoveredLayout->addLayout(m_recoveredRows);
    // Hidden until rebuildRecoveredList finds something to offer, so heading and note do not stand
    // over an empty list.
    m_recoveredSection->setVisible(false);
    listsLayout->addWidget(m_recoveredSection);

    m_recentSection = new QWidget(lists);
    auto *recentLayout = new QVBoxLayout(m_recentSection);
    recentLayout->setContentsMargins(0, 0, 0, 0);
    recentLayout->setSpacing(4);
    auto *divider = new QFrame(m_recentSection);
    divider->setFrameShape(QFrame::HLine);
    recentLayout->addWidget(divider);
    auto *heading = new QLabel(QStringLiteral("Recent Documents"), m_recentSection);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);
    recentLayout->addWidget(heading);
    m_recentRows = new QVBoxLayout;
    m_recentRows->setSpacing(4);
    recentLayout->addLayout(m_recentRows);
    listsLayout->addWidget(m_recentSection);
    // Takes up spare height below the sections, so a short list stays at the top instead of
    // spreading out.
    listsLayout->addStretch(1);
    // The stretch of 1 gives the lists the height left between the buttons and the switch.
    layout->addWidget(scroller, 1);

    m_showOnLaunch = new QCheckBox(QStringLiteral("Show Start window on launch"), this);
    m_showOnLaunch->setObjectName(QStringLiteral("showOnLaunch"));
    // A setting not stored yet reads as true, so the box starts ticked. It is set before toggled
    // is connected below, so filling it in does not write the setting back.
    m_showOnLaunch->setChecked(QSettings().value(QLatin1String(showOnLaunchKey), true).toBool());
    layout->addWidget(m_showOnLaunch, 0, Qt::AlignHCenter);

    connect(newButton, &QPushButton::clicked, this, &StartWindow::newDocument);
    connect(openButton, &QPushButton::clicked, this, &StartWindow::openDocument);
    connect(importButton, &QPushButton::clicked, this, &StartWindow::importScreenplay);
    connect(sampleButton, &QPushButton::clicked, this, &StartWindow::openSample);
    connect(m_showOnLaunch, &QCheckBox::toggled, this,
            [](bool on) { QSettings().setValue(QLatin1String(showOnLaunchKey), on); });

    // Its own menu bar: the ways in that its buttons offer, with their shortcuts, and the
    // application's Settings and Quit, which need no document.
    auto *menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("startMenuBar"));
    layout->setMenuBar(menuBar);
    QMenu *file = menuBar->addMenu(tr("&File"));
    // The entries call the same methods as the buttons, so both ways in share the check in
    // reportIfOpened. The window context keeps a shortcut to the time this window is the active
    // one, so the same keys can serve in another window.
    const auto addEntry = [this, file](const QString &title, const QKeySequence &keys, void (StartWindow::*slot)()) {
        QAction *action = file->addAction(title);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
    };
    addEntry(tr("New"), QKeySequence(Qt::CTRL | Qt::Key_N), &StartWindow::newDocument);
    addEntry(tr("Open..."), QKeySequence(Qt::CTRL | Qt::Key_O), &StartWindow::openDocument);
    addEntry(tr("Import Screenplay..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I), &StartWindow::importScreenplay);
    file->addSeparator();
    const ActionRegistry &registry = ActionRegistry::instance();
    // Quit and Settings are the registry's own actions, shared rather than made here: adding an
    // action to a menu does not hand over its ownership.
    file->addAction(registry.action(QString::fromLatin1(StandardCommands::quit)));
    QMenu *edit = menuBar->addMenu(tr("&Edit"));
    edit->addAction(registry.action(QString::fromLatin1(StandardCommands::settings)));
    // Adds the bar's height so that the content keeps its 580: with a bar 24 high, the window
    // becomes 604.
    setFixedHeight(580 + menuBar->sizeHint().height());

    // Two signals raise the one count: a document added, and one asked to be shown, so picking a
    // file that is already open also counts as success. reportIfOpened depends on both
    // connections.
    connect(&m_controller, &DocumentController::documentAdded, this, [this] { ++m_openedCount; });
    connect(&m_controller, &DocumentController::showRequested, this, [this] { ++m_openedCount; });

    loadRecoveredDocuments();
    loadRecentDocuments();

    // The window itself holds the keyboard when it comes up, no button: it may come up by itself
    // at a launch while the writer types, and a space or Return then presses nothing. Its
    // shortcuts work as ever, and Tab or a click reaches every button.
    setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::OtherFocusReason);
}

// Judges success by the count rather than by a return value, so `open` has to do its work before
// it returns; a document added later would not be noticed. The callback runs once however many
// were opened: a count going from 3 to 5 in one panel calls m_onAction a single time.
void StartWindow::reportIfOpened(const std::function<void()> &open)
{
    const int before = m_openedCount;
    open();
    // Nothing opened (cancelled, or every file failed): the window stays, so the application
    // is never left without a window.
    if (m_openedCount > before)
        m_onAction();
}

QString StartWindow::recentTitle(const QString &path)
{
    QFileInfo info(path);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Cuts at the last dot: "Pilot.v2.fdx" gives "Pilot.v2". A name without a dot (-1) or with its
    // one dot in front (0), such as ".notes", stays whole, so the title does not come out empty.
    return dot > 0 ? name.left(dot) : name;
}

void StartWindow::newDocument()
{
    reportIfOpened([this] { m_controller.newDocument(); });
}

// The panel gets the native type and the legacy native one; other screenplay formats go through
// importScreenplay.
void StartWindow::openDocument()
{
    reportIfOpened([this] {
        m_controller.presentOpenPanel(QStringLiteral("Open"),
                                      {ContentType::nativeDocument(), ContentType::legacyNativeDocument()});
    });
}

// Uses the same panel call as openDocument, with another title and the three import formats.
void StartWindow::importScreenplay()
{
    reportIfOpened([this] {
        m_controller.presentOpenPanel(QStringLiteral("Import Screenplay"),
                                      {ContentType::highland(), ContentType::fountain(), ContentType::fdx()});
    });
}

void StartWindow::openSample()
{
    reportIfOpened([this] {
        // The error is caught inside the closure, so control still returns to reportIfOpened,
        // which finds the count unchanged and leaves the window up behind the alert.
        try {
            m_controller.openSampleDocument(DocumentController::samplePayload(), QStringLiteral("Sample Feature"));
        } catch (const std::exception &error) {
            m_controller.showError(error);
        }
    });
}

// The file existed when the list was read but may have gone since; an exception from the
// controller then becomes an alert in openOrImport.
void StartWindow::openRecent(const QString &path)
{
    openOrImport(path);
}

// Each path has its own reportIfOpened and its own catch, so a file that fails does not stop those
// after it. With three files of which two open, m_onAction runs twice, the first time possibly
// before the loop is done: the callback has to bear repeated calls and must not destroy this
// window on the spot.
void StartWindow::openDropped(const QStringList &paths)
{
    for (const QString &path : paths)
        openOrImport(path);
}

void StartWindow::openOrImport(const QString &path)
{
    // Capturing `path` by reference is sound because reportIfOpened runs the closure before it
    // returns and does not keep it.
    reportIfOpened([this, &path] {
        try {
            m_controller.openOrImportDocument(path);
        } catch (const std::exception &error) {
            m_controller.showError(error);
        }
    });
}

// Does not go through reportIfOpened: a restored document alone must not close the window while
// other copies still wait for a decision.
void StartWindow::restoreRecovered(const RecoverableDocument &recovered)
{
    try {
        m_controller.restoreRecoveredDocument(recovered);
    } catch (const std::exception &error) {
        m_controller.showError(error);
        // After a failure the controller is asked again, so the rows show what can still be
        // recovered rather than the list from before the attempt.
        loadRecoveredDocuments();
        return;
    }
    m_recovered.removeAll(recovered);
    rebuildRecoveredList();
    // With two copies offered, restoring the first leaves the window up, and restoring the second
    // empties the list and runs m_onAction.
    if (m_recovered.isEmpty())
        m_onAction();
}

// Discarding the last copy hides the section but does not run m_onAction: no document was opened,
// so the window has to stay.
void StartWindow::discardRecovered(const RecoverableDocument &recovered)
{
    // Asked before anything is touched; a refusal leaves both the copy and its row as they were.
    // The opening line goes along because untitled copies share their name.
    if (!m_controller.prompts().confirmDiscardRecovered(recovered.displayName, recovered.opening))
        return;
    m_controller.discardRecoveredDocument(recovered);
    m_recovered.removeAll(recovered);
    rebuildRecoveredList();
}

void StartWindow::dropRecoveredTakenUp()
{
    const RecoveryStore &store = m_controller.recoveryStore();
    // A row goes when the store counts its copy as live or when the copy's file no longer exists.
    // The original's path plays no part here.
    const qsizetype dropped = m_recovered.removeIf([&store](const RecoverableDocument &recovered) {
        return store.isLive(recovered.copyPath) || !QFileInfo::exists(recovered.copyPath);
    });
    // Rebuilding replaces the row widgets, so it is done only when something was dropped. An
    // emptied list does not run m_onAction here.
    if (dropped > 0)
        rebuildRecoveredList();
}

// The rows are built first, under the names the copies gave, so they can be seen at once; the
// search for moved originals corrects them later if it finds anything.
void StartWindow::loadRecoveredDocuments()
{
    m_recovered = m_controller.recoverableDocuments();
    rebuildRecoveredList();
    followMovedOriginals();
}

// Starts one background search per copy whose original is named but missing from its place.
// Never-saved documents have no path to follow and are skipped. The results arrive through the
// event loop, after this loop has ended, so m_recovered does not change while it is being walked.
void StartWindow::followMovedOriginals()
{
    for (const RecoverableDocument &recovered : std::as_const(m_recovered)) {
        if (recovered.originalPath.isEmpty() || QFileInfo::exists(recovered.originalPath))
            continue;
        // Held by shared pointer because QPromise can only be moved, while the closure given to
        // the thread pool below has to be copyable.
        auto found = std::make_shared<QPromise<QString>>();
        // A child of the window: if the window goes first, the watcher goes with it and no result
        // is delivered. The worker itself holds just the promise and the copy's path, so it does
        // not reach into the window.
        auto *watcher = new QFutureWatcher<QString>(this);
        // Runs on the window's thread, where m_recovered and the widgets may be changed. It keeps
        // the copy's path by value, not a reference to the record, because the list may have been
        // read again by then.
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, copyPath = recovered.copyPath] {
            watcher->deleteLater();
            // No result means the worker could not read the copy; asking the watcher for one would
            // then be invalid.
            if (watcher->future().resultCount() == 0)
                return;
            const QString now = watcher->result();
            // The row is looked up again by its copy's path. If it was restored, discarded or
            // dropped during the search, nothing matches and the result is ignored.
            for (RecoverableDocument &row : m_recovered) {
                if (row.copyPath == copyPath && !now.isEmpty() && row.originalPath != now) {
                    row.originalPath = now;
                    // Drops just the last extension: "Pilot.v2.fdx" becomes "Pilot.v2".
                    row.displayName = QFileInfo(now).completeBaseName();
                    // More than the label changes: each button's closure holds its own copy of the
                    // record, so the rows have to be made again for Restore to pass on the new
                    // path.
                    rebuildRecoveredList();
                    return;
                }
            }
        });
        // Set after the connection above, so that the finished signal cannot be missed.
        watcher->setFuture(found->future());
        found->start();
        // The restore's own search, which may walk the package's whole disk: where it finds the
        // package is where the restore takes it. One put in the trash stays under its old name,
        // where a save puts it back.
        QThreadPool::globalInstance()->start([found, copyPath = recovered.copyPath] {
            try {
                // The worker reads the copy from disk for itself and shares no record with the
                // window's thread.
                RecoveryCopy copy = RecoveryCopy::readFrom(copyPath);
                copy.followOriginal();
                found->addResult(QFileInfo(copy.originalPath).absoluteFilePath());
            } catch (...) {
                // Unreadable just now: the row keeps the name the copy gave.
            }
            // Reached after a failure too. Without it the watcher would not report the end, and
            // its cleanup would not run.
            found->finish();
        });
    }
}

// Starts from nothing each time, so the rows follow m_recovered in order and content. Whoever
// changes that list has to call this afterwards.
void StartWindow::rebuildRecoveredList()
{
    while (QLayoutItem *item = m_recoveredRows->takeAt(0)) {
        // Taking an item off a layout leaves its widget alive under its parent, so both are
        // deleted; deleting the item alone would leave the old row on screen.
        delete item->widget();
        delete item;
    }
    m_recoveredSection->setVisible(!m_recovered.isEmpty());
    const QLocale locale;
    for (const RecoverableDocument &recovered : std::as_const(m_recovered)) {
        auto *row = new QWidget(m_recoveredSection);
        row->setObjectName(QStringLiteral("recoveredRow"));
        // The display name can repeat between rows; the copy's path tells which copy a row stands
        // for.
        row->setProperty("copyPath", recovered.copyPath);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(6, 2, 0, 2);
        // The name over the script's opening line and the time of the copy: the window is
        // narrow, and a long name wraps rather than pushing the time under the buttons. Copies
        // of untitled documents share their name; the opening tells which script each holds.
        auto *text = new QVBoxLayout;
        text->setSpacing(0);
        auto *label = new QLabel(recovered.displayName, row);
        label->setObjectName(QStringLiteral("recoveredName"));
        // Document names and script text are shown as they are; Qt would otherwise guess the
        // format and might take something like "<b>" for markup.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setToolTip(recovered.originalPath.isEmpty() ? tr("Never saved") : recovered.originalPath);
        text->addWidget(label);
        if (!recovered.opening.isEmpty()) {
            auto *opening = new QLabel(recovered.opening, row);
            opening->setObjectName(QStringLiteral("recoveredOpening"));
            opening->setTextFormat(Qt::PlainText);
            opening->setWordWrap(true);
            // A heading of one long word is cut at the row's edge rather than pushing the
            // buttons out of the window.
            opening->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            text->addWidget(opening);
        }
        auto *time = new QLabel(locale.toString(recovered.savedAt.toLocalTime(), QLocale::ShortFormat), row);
        time->setObjectName(QStringLiteral("recoveredTime"));
        time->setForegroundRole(QPalette::PlaceholderText);
        text->addWidget(time);
        // The stretch gives the text the width the two buttons leave.
        rowLayout->addLayout(text, 1);
        auto *restore = new QPushButton(tr("Restore"), row);
        restore->setObjectName(QStringLiteral("restoreButton"));
        auto *discard = new QPushButton(tr("Discard"), row);
        discard->setObjectName(QStringLiteral("discardButton"));
        rowLayout->addWidget(restore);
        rowLayout->addWidget(discard);
        // The record is captured by value, as m_recovered may be changed or replaced while the row
        // is up.
        connect(restore, &QPushButton::clicked, this, [this, recovered] { restoreRecovered(recovered); });
        connect(discard, &QPushButton::clicked, this, [this, recovered] { discardRecovered(recovered); });
        m_recoveredRows->addWidget(row);
    }
}

// Keeps the controller's order and leaves out files that are missing now. The whole filtered list
// is kept; the limit on rows is applied later, in rebuildRecentList.
void StartWindow::loadRecentDocuments()
{
    m_recentPaths.clear();
    for (const QString &path : m_controller.recentDocumentPaths()) {
        if (QFileInfo::exists(path))
            m_recentPaths << path;
    }
    rebuildRecentList();
}

void StartWindow::rebuildRecentList()
{
    while (QLayoutItem *item = m_recentRows->takeAt(0)) {
        // As with the recovered rows, the widget has to be deleted apart from its layout item.
        delete item->widget();
        delete item;
    }
    m_recentSection->setVisible(!m_recentPaths.isEmpty());
    const QLocale locale;
    // At most maximumRecentRows are shown: of 11 existing files the first 8 get a row, while
    // recentPaths() still returns 11. A shorter list is shown whole.
    for (const QString &path : m_recentPaths.mid(0, maximumRecentRows)) {
        QString label = recentTitle(path);
        const QDateTime modified = QFileInfo(path).lastModified();
        // When no valid time can be read, the row shows the title alone.
        if (modified.isValid())
            label += QStringLiteral("    ") + locale.toString(modified, QLocale::ShortFormat);
        auto *row = new QPushButton(menuText(label), m_recentSection);
        row->setObjectName(QStringLiteral("recentRow"));
        row->setFlat(true);
        row->setStyleSheet(QStringLiteral("text-align: left; padding: 4px 6px;"));
        // The label leaves out folder and extension, so the full path is kept on the row to tell
        // files with the same title apart.
        row->setProperty("documentPath", path);
        connect(row, &QPushButton::clicked, this, [this, path] { openRecent(path); });
        m_recentRows->addWidget(row);
    }
}

// Showing and hiding a widget both pass through here in Qt, so the host needs no separate refresh
// call. Hiding, or showing a window that is already visible, reads nothing again.
void StartWindow::setVisible(bool visible)
{
    // The lists are read again each time the window is shown, before it shows: showing lays out
    // every row at once. Rows made once the window was up waited for layout requests queued
    // behind other events, and a thread held meanwhile (a long script opening) drew them piled
    // up at their first size.
    const bool showing = visible && !isVisible();
    if (showing) {
        loadRecoveredDocuments();
        loadRecentDocuments();
    }
    // `showing` was worked out before this call because isVisible() changes with it.
    QWidget::setVisible(visible);
    // A wrapped line's height follows its width, which the rows know only once placed: the
    // second placing it asks for is done now too, not after the first paint.
    if (showing)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void StartWindow::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // One local file among the URLs is enough to accept the drag; dropEvent leaves out the others.
    const bool hasFile = std::any_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
    if (!hasFile)
        return;
    // Set only for a drag that is accepted; the repaint it asks for draws the dashed frame in
    // paintEvent.
    m_dropTargeted = true;
    update();
    event->acceptProposedAction();
}

void StartWindow::dragLeaveEvent(QDragLeaveEvent *event)
{
    QWidget::dragLeaveEvent(event);
    m_dropTargeted = false;
    update();
}

void StartWindow::dropEvent(QDropEvent *event)
{
    // A drop ends the drag without a leave event, so the frame has to be taken down here as well,
    // even when no path comes out of it.
    m_dropTargeted = false;
    update();
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    // Links that are not local files add no path; a drop of those alone is not accepted and opens
    // nothing.
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    openDropped(paths);
}

void StartWindow::paintEvent(QPaintEvent *event)
{
    // The frame is drawn after the base painting, yet child widgets paint over their parent, so
    // buttons and lists stay in front of it.
    QWidget::paintEvent(event);
    if (!m_dropTargeted)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::Highlight), 2, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setDashPattern({4, 4});   // in pen widths: dashes and gaps of 8 points
    painter.setPen(pen);
    // Insets of 32 at the sides and 62 above and below: a window of 520 by 604 gets a frame of 456
    // by 480.
    const QRectF frame = QRectF(rect()).adjusted(20 + 12, 50 + 12, -(20 + 12), -(50 + 12));
    // The pen is 2 wide and centred on its path, so moving the path in by 1 keeps the stroke
    // inside the frame.
    painter.drawRoundedRect(frame.adjusted(1, 1, -1, -1), 12, 12);
}

} // namespace tolvex

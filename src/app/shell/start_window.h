// The small window shown when no document is open: new, open, import, the sample, the recent
// documents that still exist, a drop target for files, and the show-on-launch switch.
#pragma once

#include "app/document/recovery_store.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QVBoxLayout;

namespace tolvex {

class DocumentController;

class StartWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char *showOnLaunchKey = "WelcomeWindowShowOnLaunch";
    static constexpr int maximumRecentRows = 8;

    /// `onAction` runs after an action has opened a document (never after one that opened
    /// nothing, so a failed or cancelled open leaves the window up); the host closes the window
    /// in it.
    StartWindow(DocumentController &controller, std::function<void()> onAction, QWidget *parent = nullptr);

    /// The recent documents listed: the controller's, in order, those that exist now.
    [[nodiscard]] const QStringList &recentPaths() const { return m_recentPaths; }

    /// The title shown for a recent document: its file name without the extension.
    [[nodiscard]] static QString recentTitle(const QString &path);

    void newDocument();
    void openDocument();
    void importScreenplay();
    void openSample();
    void openRecent(const QString &path);
    /// Opens or imports each dropped file in turn; a failure shows its alert.
    void openDropped(const QStringList &paths);

    /// Recovery copies an earlier session left, offered for restoring or discarding.
    [[nodiscard]] const QList<RecoverableDocument> &recoveredDocuments() const { return m_recovered; }
    /// True while recovered documents wait for a decision: the window is then kept up.
    [[nodiscard]] bool offersRecovery() const { return !m_recovered.isEmpty(); }
    void restoreRecovered(const RecoverableDocument &recovered);
    void discardRecovered(const RecoverableDocument &recovered);
    /// Stops offering the copies this session has taken up by another way meanwhile (restored
    /// from the question an open asks) or that are gone.
    void dropRecoveredTakenUp();

    void setVisible(bool visible) override;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void loadRecentDocuments();
    void rebuildRecentList();
    void loadRecoveredDocuments();
    void rebuildRecoveredList();
    /// Looks, off the window's thread, for each package another program renamed or moved since
    /// its copy was taken, and names its row as the package is named now: the restore takes it
    /// where it went, under that name.
    void followMovedOriginals();
    void openOrImport(const QString &path);
    /// Runs `open`, then `onAction` when a document was opened or brought forward meanwhile.
    void reportIfOpened(const std::function<void()> &open);

    DocumentController &m_controller;
    std::function<void()> m_onAction;
    QStringList m_recentPaths;
    QList<RecoverableDocument> m_recovered;
    QWidget *m_recoveredSection = nullptr;
    QVBoxLayout *m_recoveredRows = nullptr;
    int m_openedCount = 0;
    QWidget *m_recentSection = nullptr;
    QVBoxLayout *m_recentRows = nullptr;
    QCheckBox *m_showOnLaunch = nullptr;
    bool m_dropTargeted = false;
};

} // namespace tolvex

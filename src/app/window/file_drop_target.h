// Files dropped anywhere on a document window: a script or document is opened (or imported as a
// new document), every other file becomes a supporting material of this document. Drops on the
// materials panel stay the panel's own.
#pragma once

#include "app/workspace/window_action_group.h"
#include "document/file_limits.h"

#include <QPointer>
#include <QStringList>

class QMimeData;

namespace tolvex {

class DocumentWindow;

class FileDropTarget : public WindowActionGroup
{
    Q_OBJECT

public:
    /// The largest file taken from a drop: the document holds every material in memory and
    /// writes it into its package at each save.
    static constexpr qint64 maximumFileBytes = FileLimits::maximumMaterialFileSize;

    explicit FileDropTarget(DocumentWindow *window);
    ~FileDropTarget() override;

    [[nodiscard]] QStringList commands() const override { return {}; }
    bool handleCommand(const QString &) override { return false; }

    /// The local files a drag carries, in order; empty when it carries none (the drop is refused).
    [[nodiscard]] static QStringList droppedFiles(const QMimeData *data);
    /// Opens or imports the first script or document among `paths` (a window opens one
    /// document per drop) and adds every other file as a material. What cannot be used (a
    /// folder, a file that cannot be read or is too large) is named in one alert.
    void openDroppedFiles(const QStringList &paths);

protected:
    /// The window this group belongs to, or null once it is gone.
    [[nodiscard]] DocumentWindow *window() const { return m_window; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<DocumentWindow> m_window;
    [[nodiscard]] bool isOurs(QObject *watched) const;
    void openDocumentFile(const QString &path);
};

} // namespace tolvex

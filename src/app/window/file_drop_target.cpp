/*
 * Catches file drags over one document window before the widget under the pointer sees them, and
 * sorts what is dropped. A filter on the application accepts drag events that carry local files,
 * and a drop queues its paths until the event loop runs again. Each path then becomes the document
 * to open, a material of this window, or a line in an alert. Materials and the alert are dealt
 * with before the document is opened, and a failure to open it is turned into a message on the
 * window.
 */
#include "app/window/file_drop_target.h"

#include "app/document/document_controller.h"
#include "app/document/user_prompts.h"
#include "app/materials/materials_panel.h"
#include "app/window/document_window.h"
#include "document/content_type.h"
#include "document/file_node.h"
#include "document/import_error.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLocale>
#include <QMimeData>
#include <QTimer>

#include <new>

namespace tolvex {

namespace {

/// A native document: a ".qndl" package, or any folder laid out as one (older documents).
bool isDocumentPackage(const QFileInfo &info)
{
    if (ContentType::forPath(info.filePath()) == ContentType::nativeDocument())
        return true;
    // A folder under another name counts only with a regular file `info.json` directly inside:
    // `Draft/info.json` makes `Draft` a document, `Draft/old/info.json` does not.
    return info.isDir() && QFileInfo(QDir(info.filePath()).filePath(QStringLiteral("info.json"))).isFile();
}

bool isScriptFile(const QFileInfo &info)
{
    // Only the part after the last dot is looked up, so `draft.v2.txt` is judged by `txt`.
    return !info.isDir() && importFormat(info.suffix()).has_value();
}

QString errorText(const std::exception &error)
{
    if (const auto *importError = dynamic_cast<const ImportError *>(&error))
        return importError->message();
    if (const auto *fileError = dynamic_cast<const FileError *>(&error))
        return fileError->message();
    if (const auto *documentError = dynamic_cast<const DocumentError *>(&error))
        return documentError->message();
    // Another failure's text is for developers; the writer is told what happened in plain words.
    if (dynamic_cast<const std::bad_alloc *>(&error))
        return QObject::tr("There is not enough memory for this file.");
    return QObject::tr("The file could not be opened.");
}

} // namespace

FileDropTarget::FileDropTarget(DocumentWindow *window)
    : WindowActionGroup(window)
    , m_window(window)
{
    // Qt delivers a drag only where a widget or one of its parents accepts drops, so the window
    // accepts them for parts that do not.
    window->setAcceptDrops(true);
    // Watched at the application so that a drop on any part of the window arrives here first,
    // before a text field takes the file's path as text.
    qApp->installEventFilter(this);
}

FileDropTarget::~FileDropTarget()
{
    qApp->removeEventFilter(this);
}

QStringList FileDropTarget::droppedFiles(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls()) {
        // Web addresses are left out, so a mixed drag yields just its local files.
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths << url.toLocalFile();
    }
    return paths;
}

bool FileDropTarget::isOurs(QObject *watched) const
{
    // The filter sees objects of the whole application. A dialog is its own top-level window even
    // when this window is its parent, so its drops are left alone.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !window() || widget->window() != window())
        return false;
    // The materials panel adds whatever is dropped on it, scripts included.
    const QWidget *panel = window()->builtSidePanel(SidePanel::materials);
    // `isAncestorOf` is false for the panel itself, hence the separate comparison. While the panel
    // has not been built there is nothing to exclude.
    return !(panel && (panel == widget || panel->isAncestorOf(widget)));
}

bool FileDropTarget::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    if (!isOurs(watched))
        return false;
    // Qt's drag-enter and drag-move events derive from `QDropEvent`, so the cast holds for all
    // three types let through above.
    auto *drop = static_cast<QDropEvent *>(event);
    const QStringList paths = droppedFiles(drop->mimeData());
    if (paths.isEmpty())
        return false;   // not files: whatever is under the pointer decides
    // Copy is forced because a source told that its files were moved may delete the originals.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    // The paths are captured by value since the mime data belongs to the drag, and `this` as
    // context cancels the call if the target is destroyed first.
    if (type == QEvent::Drop) {
        // Opened after the drag has finished, so an alert does not hold the drag source.
        QTimer::singleShot(0, this, [this, paths] { openDroppedFiles(paths); });
    }
    // True keeps the event from the widget under the pointer, which would otherwise handle the
    // drop a second time.
    return true;
}

void FileDropTarget::openDroppedFiles(const QStringList &paths)
{
    // Asked again because the window may have closed between the drop and this delayed call.
    DocumentWindow *w = window();
    if (!w)
        return;
    std::optional<QString> documentPath;
    QStringList materials;
    QStringList problems;
    const QLocale locale;
    // The order of the tests matters. Packages are recognised before the general folder test would
    // reject them, and the size limit comes before the script test, so it covers scripts and
    // materials but not packages. The first document or script in drop order is the one opened.
    for (const QString &path : paths) {
        const QFileInfo info(path);
        // A path ending in a slash has an empty file name, so the whole path is shown instead.
        const QString name = info.fileName().isEmpty() ? path : info.fileName();
        if (!info.exists()) {
            problems << tr("“%1” is no longer there.").arg(name);
        } else if (isDocumentPackage(info)) {
            if (!documentPath)
                documentPath = path;
        } else if (info.isDir()) {
            problems << tr("“%1” is a folder. Drop the files in it instead.").arg(name);
        } else if (!info.isFile() || !info.isReadable()) {
            problems << tr("“%1” could not be read.").arg(name);
        } else if (info.size() > maximumFileBytes) {
            problems << tr("“%1” is too large (%2); a dropped file can be at most %3.")
                            .arg(name, locale.formattedDataSize(info.size()),
                                 locale.formattedDataSize(maximumFileBytes));
        } else if (isScriptFile(info)) {
            if (!documentPath)
                documentPath = path;
        } else {
            materials << path;
        }
    }

    // This block runs before the alert because files that find no materials panel are added to
    // `problems` too.
    if (!materials.isEmpty()) {
        if (auto *panel = qobject_cast<MaterialsPanel *>(w->sidePanel(SidePanel::materials))) {
            w->setShowMaterials(true);
            panel->addFiles(materials);
        } else {
            for (const QString &path : materials)
                problems << tr("“%1” could not be added: this window keeps no materials.").arg(QFileInfo(path).fileName());
        }
    }
    if (!problems.isEmpty()) {
        // A single problem is the alert's whole message. Three give a headline counting 3 items,
        // with one line for each below it.
        if (problems.size() == 1)
            w->prompts().showError(problems.front());
        else
            w->prompts().showError(tr("%1 dropped items were not used.").arg(problems.size()), problems.join(u'\n'));
    }
    // Last: the new document's window comes to the front over this one.
    if (documentPath)
        openDocumentFile(*documentPath);
}

void FileDropTarget::openDocumentFile(const QString &path)
{
    DocumentWindow *w = window();
    DocumentController *controller = w->controller();
    if (!controller)
        return;
    // Qt does not support exceptions passing through its event loop, from which a drop arrives
    // here, so they are caught and shown.
    try {
        controller->openOrImportDocument(path);
    } catch (const std::exception &error) {
        w->showImportError(errorText(error));
    }
}

} // namespace tolvex

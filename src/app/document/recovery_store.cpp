#include "app/document/recovery_store.h"

#include "app/document/copy_writing.h"
#include "app/kit/freed_memory.h"

#include "core/script_opening.h"
#include "document/file_node.h"
#include "document/package_format.h"
#include "document/recovery_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <utility>

namespace tolvex {

namespace {

/// The opening line of the script a copy's package holds; empty when it holds none it can read.
QString openingOf(const FileNode &package)
{
    const FileNode *bundle = package.entry(package::bundleName);
    const FileNode *script = bundle ? bundle->entry(package::textFileName) : nullptr;
    if (!script || !script->isFile() || script->isOnDisk())
        return {};
    const std::optional<QString> text = package::decodeUtf8(script->contents());
    return text ? ScriptOpening::of(*text) : QString();
}

} // namespace

RecoveryStore::RecoveryStore() : m_notices(std::make_unique<QObject>())
{
}

RecoveryStore::~RecoveryStore()
{
    // Quitting: the windows are gone by now. A copy that was stopped ends within moments; one
    // that was not holds unsaved edits, and the index must know of it before the process ends.
    for (const Unfinished &unfinished : std::exchange(m_unfinished, {})) {
        (void)unfinished.writing->result();
        finish(unfinished);
    }
}

void RecoveryStore::finishLater(std::shared_ptr<CopyWriting> writing, const QString &older)
{
    const bool running = writing->redirect(m_notices.get(), [this] { finishDone(); });
    m_unfinished.push_back({std::move(writing), older});
    if (!running)
        finishDone();
}

void RecoveryStore::finishDone()
{
    std::vector<Unfinished> done;
    std::erase_if(m_unfinished, [&done](const Unfinished &unfinished) {
        if (!unfinished.writing->isDone())
            return false;
        done.push_back(unfinished);
        return true;
    });
    for (const Unfinished &unfinished : done)
        finish(unfinished);
    if (!done.empty())
        FreedMemory::giveBackElsewhere();   // the package written on the copy's thread, and its document
}

void RecoveryStore::finish(const Unfinished &unfinished)
{
    // The older copy was this session's until now; from here on it is what a launch offers.
    unmarkLive(unfinished.older);
    const QString written = unfinished.writing->result().path;
    if (written.isEmpty())
        return;   // written nowhere: the older copy, if any, is still whole and listed
    if (unfinished.writing->isStopped()) {
        remove(written);
        return;
    }
    if (!unfinished.older.isEmpty() && unfinished.older != written)
        remove(unfinished.older);
    remember(written);
}

QString RecoveryStore::dataFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("Recovery"));
}

QString RecoveryStore::untitledCopyPath() const
{
    return QDir(m_folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1String(copySuffix));
}

QString RecoveryStore::copyPathBeside(const QString &originalPath)
{
    const QFileInfo info(originalPath);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QLatin1String(copySuffix));
}

QStringList RecoveryStore::index()
{
    return QSettings().value(QLatin1String(indexKey)).toStringList();
}

void RecoveryStore::writeIndex(const QStringList &paths)
{
    QSettings settings;
    if (paths.isEmpty())
        settings.remove(QLatin1String(indexKey));
    else
        settings.setValue(QLatin1String(indexKey), paths);
    // The index matters most when the process dies the next moment: write it out now.
    settings.sync();
}

void RecoveryStore::remember(const QString &copyPath)
{
    QStringList paths = index();
    if (paths.contains(copyPath))
        return;
    paths.append(copyPath);
    writeIndex(paths);
}

void RecoveryStore::remove(const QString &copyPath)
{
    QFile::remove(copyPath);
    QStringList paths = index();
    if (paths.removeAll(copyPath) > 0)
        writeIndex(paths);
}

void RecoveryStore::setAside(const QString &copyPath)
{
    QString target = copyPath + QLatin1String(damagedSuffix);
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = copyPath + QLatin1String(damagedSuffix) + QLatin1Char('-') + QString::number(n);
    QFile::rename(copyPath, target);
    QStringList paths = index();
    if (paths.removeAll(copyPath) > 0)
        writeIndex(paths);
}

QList<RecoverableDocument> RecoveryStore::pending()
{
    QStringList candidates = index();
    // Copies of untitled documents live in the data folder; one missing from the index (the
    // index write lost to a crash) is still found.
    const QDir folder(m_folder);
    for (const QString &name : folder.entryList({QLatin1Char('*') + QLatin1String(copySuffix)}, QDir::Files))
        candidates.append(folder.filePath(name));
    candidates.removeDuplicates();

    QList<RecoverableDocument> found;
    QStringList kept;
    for (const QString &path : std::as_const(candidates)) {
        if (m_live.contains(path)) {
            kept.append(path);
            continue;
        }
        if (!QFileInfo(path).isFile())
            continue;
        RecoveryCopy copy;
        try {
            copy = RecoveryCopy::readFrom(path);
        } catch (const RecoveryCopyError &) {
            setAside(path);
            continue;
        } catch (const FileError &) {
            kept.append(path);   // unreadable just now (permissions, a full disk): keep it for later
            continue;
        }
        if (!copy.originalPath.isEmpty()) {
            const QFileInfo original(copy.originalPath);
            if (original.exists() && original.lastModified() >= copy.savedAt) {
                QFile::remove(path);
                continue;
            }
        }
        kept.append(path);
        found.append({path, copy.originalPath, copy.displayName, copy.savedAt, openingOf(copy.package)});
    }
    std::sort(found.begin(), found.end(),
              [](const RecoverableDocument &a, const RecoverableDocument &b) { return a.savedAt > b.savedAt; });
    // One copy per saved document. A session that opened the file as last saved instead of
    // restoring its copy, and ended unsaved in turn, left a newer copy beside the one it was
    // offered: the newer holds what the writer went on with, and the older, which they chose
    // not to restore, is no longer offered or kept. Copies of untitled documents are each a
    // script of their own.
    QSet<QString> documentsOffered;
    found.removeIf([&](const RecoverableDocument &recovered) {
        if (recovered.originalPath.isEmpty())
            return false;
        const QFileInfo original(recovered.originalPath);
        const QString canonical = original.canonicalFilePath();
        const QString document = canonical.isEmpty() ? original.absoluteFilePath() : canonical;
        if (!documentsOffered.contains(document)) {
            documentsOffered.insert(document);
            return false;
        }
        QFile::remove(recovered.copyPath);
        kept.removeAll(recovered.copyPath);
        return true;
    });
    if (kept != index())
        writeIndex(kept);
    return found;
}

} // namespace tolvex

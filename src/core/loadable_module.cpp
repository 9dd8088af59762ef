#include "core/loadable_module.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace tolvex::LoadableModule {

namespace {

QString noCandidate()
{
    return QStringLiteral("no module was named");
}

/// The path with its links resolved where it exists, so that a tree reached through a link is
/// recognised as itself.
QString resolved(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

bool isInside(const QString &path, const QString &folder)
{
    const QString root = resolved(folder);
    return !root.isEmpty() && resolved(path).startsWith(root + u'/');
}

} // namespace

std::vector<QByteArray> candidatesFor(const QByteArray &fileName, const QByteArray &builtModule,
                                      const QString &executable, const QString &buildRoot)
{
    std::vector<QByteArray> found;
    if (!executable.isEmpty()) {
        const QDir programFolder = QFileInfo(executable).absoluteDir();
        const QString installed = QDir::cleanPath(programFolder.filePath(QStringLiteral("../" TOLVEX_MODULE_DIR "/")
                                                                         + QString::fromLocal8Bit(fileName)));
        found.push_back(QFile::encodeName(installed));
    }
    // Never the bare name: the loader would look it up along the run path and the library
    // search, where an empty entry stands for whatever folder the program was started from.
    if (!builtModule.isEmpty() && !executable.isEmpty() && !buildRoot.isEmpty() && isInside(executable, buildRoot))
        found.push_back(builtModule);
    return found;
}

std::vector<QByteArray> candidates(const QByteArray &fileName, const QByteArray &builtModule)
{
    static const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return candidatesFor(fileName, builtModule, executable, QStringLiteral(TOLVEX_BUILD_ROOT));
}

void *openLibrary(const std::vector<QByteArray> &candidates, QString *failure)
{
    QString why = noCandidate();
    for (const QByteArray &candidate : candidates) {
        if (void *library = dlopen(candidate.constData(), RTLD_NOW | RTLD_LOCAL))
            return library;
        why = QString::fromLocal8Bit(dlerror());
    }
    if (failure)
        *failure = why;
    return nullptr;
}

void *symbol(void *library, const char *name)
{
    return library ? dlsym(library, name) : nullptr;
}

const void *openTable(const std::vector<QByteArray> &candidates, const char *entry, std::size_t tableSize,
                      const QString &what, QString *failure)
{
    using Entry = const void *(*)();
    QString why = noCandidate();
    for (const QByteArray &candidate : candidates) {
        void *library = dlopen(candidate.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            why = QString::fromLocal8Bit(dlerror());
            continue;
        }
        const auto function = reinterpret_cast<Entry>(dlsym(library, entry));
        const void *table = function ? function() : nullptr;
        if (!table || *static_cast<const std::size_t *>(table) != tableSize) {
            dlclose(library);
            why = QStringLiteral("%1 is not this program's %2").arg(QString::fromLocal8Bit(candidate), what);
            continue;
        }
        // Kept open for the life of the process: what the module makes lives as long as its users.
        return table;
    }
    if (failure)
        *failure = why;
    return nullptr;
}

} // namespace tolvex::LoadableModule

#include "core/loadable_module.h"

#include <dlfcn.h>

namespace tolvex::LoadableModule {

namespace {

QString noCandidate()
{
    return QStringLiteral("no module was named");
}

} // namespace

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

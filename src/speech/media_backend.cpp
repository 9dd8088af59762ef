#include "speech/media_backend.h"

#include "speech/audio_file_error.h"

#include <dlfcn.h>

namespace tolvex::media {

const Backend *openModule(const std::vector<QByteArray> &candidates, QString *failure)
{
    QString why = QStringLiteral("no module was named");
    for (const QByteArray &candidate : candidates) {
        void *module = dlopen(candidate.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            why = QString::fromLocal8Bit(dlerror());
            continue;
        }
        const auto entry = reinterpret_cast<TolvexMediaBackendFunction>(dlsym(module, "tolvexMediaBackend"));
        const Backend *found = entry ? entry() : nullptr;
        if (!found || found->size != sizeof(Backend)) {
            dlclose(module);
            why = QStringLiteral("%1 is not this program's audio module").arg(QString::fromLocal8Bit(candidate));
            continue;
        }
        // Kept open for the life of the process: the objects it makes live as long as their users.
        return found;
    }
    if (failure)
        *failure = why;
    return nullptr;
}

const Backend *backend(QString *failure)
{
    // The bare name first: the installed program's run path names the folder the module is
    // installed in; then the module this program was built with.
    static QString why;
    static const Backend *const opened =
        openModule({QByteArrayLiteral("libtolvex_media.so"), QByteArrayLiteral(TOLVEX_MEDIA_BUILD_MODULE)}, &why);
    if (!opened && failure)
        *failure = why;
    return opened;
}

const Backend &requireBackend()
{
    QString failure;
    if (const Backend *found = backend(&failure))
        return *found;
    throw AudioFileError(QStringLiteral("Audio support could not be loaded: %1.").arg(failure));
}

} // namespace tolvex::media

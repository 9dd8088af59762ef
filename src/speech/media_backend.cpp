#include "speech/media_backend.h"

#include "speech/audio_file_error.h"

#include <dlfcn.h>

namespace tolvex::media {

namespace {

struct Loaded
{
    const Backend *backend = nullptr;
    QString failure;
};

Loaded open()
{
    // The bare name first: the installed program's run path names the folder the module is
    // installed in; then the module this program was built with.
    const QByteArray candidates[] = {QByteArrayLiteral("libtolvex_media.so"), QByteArrayLiteral(TOLVEX_MEDIA_BUILD_MODULE)};
    Loaded loaded;
    for (const QByteArray &candidate : candidates) {
        // Kept open for the life of the process: the objects it makes live as long as their users.
        void *module = dlopen(candidate.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            loaded.failure = QString::fromLocal8Bit(dlerror());
            continue;
        }
        const auto entry = reinterpret_cast<TolvexMediaBackendFunction>(dlsym(module, "tolvexMediaBackend"));
        const Backend *backend = entry ? entry() : nullptr;
        if (!backend || backend->size != sizeof(Backend)) {
            dlclose(module);
            loaded.failure = QStringLiteral("%1 is not this program's audio module").arg(QString::fromLocal8Bit(candidate));
            continue;
        }
        loaded.backend = backend;
        loaded.failure.clear();
        break;
    }
    return loaded;
}

} // namespace

const Backend *backend(QString *failure)
{
    static const Loaded loaded = open();
    if (!loaded.backend && failure)
        *failure = loaded.failure;
    return loaded.backend;
}

const Backend &requireBackend()
{
    QString failure;
    if (const Backend *found = backend(&failure))
        return *found;
    throw AudioFileError(QStringLiteral("Audio support could not be loaded: %1.").arg(failure));
}

} // namespace tolvex::media

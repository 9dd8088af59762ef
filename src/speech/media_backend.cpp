#include "speech/media_backend.h"

#include "core/loadable_module.h"
#include "speech/audio_file_error.h"

namespace tolvex::media {

const Backend *openModule(const std::vector<QByteArray> &candidates, QString *failure)
{
    return LoadableModule::open<Backend>(candidates, "tolvexMediaBackend", QStringLiteral("audio module"), failure);
}

const Backend *backend(QString *failure)
{
    // As installed beside the program first; the module this build made only for a program run
    // from inside the build tree.
    static QString why;
    static const Backend *const opened =
        openModule(LoadableModule::candidates(QByteArrayLiteral("libtolvex_media.so"), QByteArrayLiteral(TOLVEX_MEDIA_BUILD_MODULE)), &why);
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

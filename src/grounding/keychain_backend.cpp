#include "grounding/keychain_backend.h"

#include "core/loadable_module.h"

namespace tolvex::keychain {

const Backend *openModule(const std::vector<QByteArray> &candidates, QString *failure)
{
    return LoadableModule::open<Backend>(candidates, "tolvexKeychainBackend", QStringLiteral("keyring module"),
                                         failure);
}

const Backend *backend(QString *failure)
{
    // As installed beside the program first; the module this build made only for a program run
    // from inside the build tree.
    static QString why;
    static const Backend *const opened = openModule(
        LoadableModule::candidates(QByteArrayLiteral("libtolvex_keychain.so"), QByteArrayLiteral(TOLVEX_KEYCHAIN_BUILD_MODULE)), &why);
    if (!opened && failure)
        *failure = why;
    return opened;
}

} // namespace tolvex::keychain

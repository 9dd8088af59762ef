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
    // The bare name first: the installed program's run path names the folder the module is
    // installed in; then the module this program was built with.
    static QString why;
    static const Backend *const opened = openModule(
        {QByteArrayLiteral("libtolvex_keychain.so"), QByteArrayLiteral(TOLVEX_KEYCHAIN_BUILD_MODULE)}, &why);
    if (!opened && failure)
        *failure = why;
    return opened;
}

} // namespace tolvex::keychain

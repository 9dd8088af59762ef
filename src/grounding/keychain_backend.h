// The desktop's Secret Service is reached through QtKeychain in a module of its own, opened the
// first time the key is read or written: a launch need not map QtKeychain and what it links.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace tolvex::keychain {

/// What the module offers: SecretItemStore's three operations (api_key_store.h).
struct Backend
{
    std::size_t size = sizeof(Backend);   ///< guards against a module built from other sources
    bool (*deleteItem)(const QString &service, const QString &account) = nullptr;
    bool (*writeItem)(const QString &service, const QString &account, const QByteArray &value) = nullptr;
    std::optional<QByteArray> (*readItem)(const QString &service, const QString &account) = nullptr;
};

/// Opens the first of these modules (a file name or a path) that loads and is this program's
/// keyring module; nullptr when none is, with why the last one failed in `failure`.
[[nodiscard]] const Backend *openModule(const std::vector<QByteArray> &candidates, QString *failure);

/// The module, opened on the first call from beside the installed program (or where the build put
/// it); nullptr when it cannot be, with why in `failure`.
[[nodiscard]] const Backend *backend(QString *failure = nullptr);

} // namespace tolvex::keychain

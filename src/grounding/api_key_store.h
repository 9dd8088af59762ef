// The user's Anthropic API key: one item of the platform's secret store, never in the document,
// the settings or a file of our own.
#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace tolvex {

/// The three operations the key needs of a secret store, on the item named by service and account.
class SecretItemStore
{
public:
    virtual ~SecretItemStore() = default;
    /// Removes every matching item; finding none is not a failure.
    virtual void deleteItem(const QString &service, const QString &account) = 0;
    /// Adds an item readable while the user's store is unlocked; false when the store refused.
    [[nodiscard]] virtual bool addItem(const QString &service, const QString &account, const QByteArray &value) = 0;
    /// The value of the matching item; nullopt on any failure (no item, locked, refused).
    [[nodiscard]] virtual std::optional<QByteArray> readItem(const QString &service, const QString &account) const = 0;
};

/// A store that lives as long as the process: for tests, and where no platform store exists.
class InMemorySecretStore final : public SecretItemStore
{
public:
    bool refuseAdds = false;   ///< makes every add fail, as a locked or denied store would

    void deleteItem(const QString &service, const QString &account) override;
    [[nodiscard]] bool addItem(const QString &service, const QString &account, const QByteArray &value) override;
    [[nodiscard]] std::optional<QByteArray> readItem(const QString &service, const QString &account) const override;
    [[nodiscard]] int itemCount() const { return int(m_items.size()); }

private:
    std::map<std::pair<QString, QString>, QByteArray> m_items;
};

/// The desktop's secret service (through QtKeychain: libsecret or KWallet).
class KeychainSecretStore final : public SecretItemStore
{
public:
    void deleteItem(const QString &service, const QString &account) override;
    [[nodiscard]] bool addItem(const QString &service, const QString &account, const QByteArray &value) override;
    [[nodiscard]] std::optional<QByteArray> readItem(const QString &service, const QString &account) const override;
};

class APIKeyStore
{
public:
    explicit APIKeyStore(std::shared_ptr<SecretItemStore> store) : m_store(std::move(store)) {}

    /// "software.tolvex.claude" / "anthropic-api-key".
    [[nodiscard]] static QString service() { return QStringLiteral("software.tolvex.claude"); }
    [[nodiscard]] static QString account() { return QStringLiteral("anthropic-api-key"); }

    /// Deletes the stored key, then stores `key` as UTF-8 exactly as given unless it is absent or
    /// empty (which is how a key is removed). False when the store refused the add, in which case
    /// no key is stored at all.
    bool save(const std::optional<QString> &key);
    /// The stored key, or nullopt when there is none, the store would not give it or it is not
    /// valid UTF-8.
    [[nodiscard]] std::optional<QString> load() const;

private:
    std::shared_ptr<SecretItemStore> m_store;
};

} // namespace tolvex

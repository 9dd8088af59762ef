// The user's Anthropic API key: one item of the platform's secret store, never in the document,
// the settings or a file of our own.
#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace tolvex {

/// The three operations the key needs of a secret store, on the item named by service and account.
/// Implementations may be called from any thread, one call at a time per thread.
class SecretItemStore
{
public:
    virtual ~SecretItemStore() = default;
    /// Removes every matching item; finding none is not a failure. False when the store refused.
    virtual bool deleteItem(const QString &service, const QString &account) = 0;
    /// Stores `value` in place of any matching item, readable while the user's store is unlocked.
    /// False when the store refused, in which case the item that was there is left as it was.
    [[nodiscard]] virtual bool writeItem(const QString &service, const QString &account, const QByteArray &value) = 0;
    /// The value of the matching item; nullopt on any failure (no item, locked, refused).
    [[nodiscard]] virtual std::optional<QByteArray> readItem(const QString &service, const QString &account) const = 0;
    /// Why the store cannot be reached at all (its support failed to load), for a person to read;
    /// empty when it can be, whether or not it then grants what is asked.
    [[nodiscard]] virtual QString unavailableReason() const { return {}; }
};

/// A store that lives as long as the process, for tests.
class InMemorySecretStore final : public SecretItemStore
{
public:
    void setRefusesWrites(bool refuses);   ///< every write fails, as a locked or denied store would

    bool deleteItem(const QString &service, const QString &account) override;
    [[nodiscard]] bool writeItem(const QString &service, const QString &account, const QByteArray &value) override;
    [[nodiscard]] std::optional<QByteArray> readItem(const QString &service, const QString &account) const override;
    [[nodiscard]] int itemCount() const;

private:
    mutable std::mutex m_mutex;
    bool m_refusesWrites = false;
    std::map<std::pair<QString, QString>, QByteArray> m_items;
};

/// The desktop's Secret Service (through QtKeychain, in the keyring module). There is no
/// plain-file fallback: without a running, unlocked secret service, or without the module, every
/// operation fails.
class KeychainSecretStore final : public SecretItemStore
{
public:
    bool deleteItem(const QString &service, const QString &account) override;
    [[nodiscard]] bool writeItem(const QString &service, const QString &account, const QByteArray &value) override;
    [[nodiscard]] std::optional<QByteArray> readItem(const QString &service, const QString &account) const override;
    [[nodiscard]] QString unavailableReason() const override;
};

/// The outcome of saving a key, with the line the settings window shows for a failure.
struct KeySaveResult
{
    enum class Outcome {
        saved,          ///< the trimmed key is stored
        refusedKey,     ///< empty after trimming, or holding a control character; nothing changed
        storeFailed,    ///< the secret store refused; the key stored before (if any) is kept
    };
    Outcome outcome = Outcome::saved;
    QString message;   ///< empty when saved

    [[nodiscard]] bool ok() const { return outcome == Outcome::saved; }
    friend bool operator==(const KeySaveResult &, const KeySaveResult &) = default;
};

class APIKeyStore
{
public:
    explicit APIKeyStore(std::shared_ptr<SecretItemStore> store) : m_store(std::move(store)) {}

    /// "software.tolvex.claude" / "anthropic-api-key".
    [[nodiscard]] static QString service() { return QStringLiteral("software.tolvex.claude"); }
    [[nodiscard]] static QString account() { return QStringLiteral("anthropic-api-key"); }

    /// The key as it is stored and sent: white space and line breaks trimmed from both ends.
    /// nullopt when nothing is left or what is left holds a control character (a line break
    /// inside the key would otherwise end the request header it travels in).
    [[nodiscard]] static std::optional<QString> normalizedKey(const QString &typed);

    /// Stores the normalized `typed` key in place of the old one. A refused key or a failed
    /// write leaves the stored key as it was, and the result says so.
    [[nodiscard]] KeySaveResult save(const QString &typed);
    /// Deletes the stored key; false when the store refused.
    bool remove();
    /// The stored key, or nullopt when there is none, the store would not give it or it is not
    /// valid UTF-8. Returned as stored.
    [[nodiscard]] std::optional<QString> load() const;

private:
    std::shared_ptr<SecretItemStore> m_store;
};

} // namespace tolvex

/*
 * Keeps one secret text in a store that is chosen by whoever constructs the key object, and offers
 * two such stores: a mutex-guarded map and a thin pass to the keychain module. Saving trims and
 * checks the typed text, writes it as UTF-8, and on failure questions the store again to pick the
 * message. Loading reads the bytes back and decodes them strictly. The map's methods share one
 * lock, while the keychain methods hold no state and ask for the module on each call.
 */
#include "grounding/api_key_store.h"

#include "grounding/keychain_backend.h"

#include <QStringDecoder>

namespace tolvex {

void InMemorySecretStore::setRefusesWrites(bool refuses)
{
    const std::lock_guard lock(m_mutex);
    m_refusesWrites = refuses;
}

bool InMemorySecretStore::deleteItem(const QString &service, const QString &account)
{
    const std::lock_guard lock(m_mutex);
    // Erasing an absent pair does nothing, and the write refusal isn't consulted here, so deletion
    // succeeds even while writes fail.
    m_items.erase({service, account});
    return true;
}

bool InMemorySecretStore::writeItem(const QString &service, const QString &account, const QByteArray &value)
{
    const std::lock_guard lock(m_mutex);
    // Tested before the map is touched, so a refused write keeps the earlier value.
    if (m_refusesWrites)
        return false;
    m_items[{service, account}] = value;
    return true;
}

std::optional<QByteArray> InMemorySecretStore::readItem(const QString &service, const QString &account) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_items.find({service, account});
    if (found == m_items.end())
        return std::nullopt;
    return found->second;
}

int InMemorySecretStore::itemCount() const
{
    const std::lock_guard lock(m_mutex);
    return int(m_items.size());
}

bool KeychainSecretStore::deleteItem(const QString &service, const QString &account)
{
    const keychain::Backend *module = keychain::backend();
    // A null module short-circuits to false, the same result as a refusal; unavailableReason()
    // tells the two apart.
    return module && module->deleteItem(service, account);
}

bool KeychainSecretStore::writeItem(const QString &service, const QString &account, const QByteArray &value)
{
    const keychain::Backend *module = keychain::backend();
    return module && module->writeItem(service, account, value);
}

std::optional<QByteArray> KeychainSecretStore::readItem(const QString &service, const QString &account) const
{
    const keychain::Backend *module = keychain::backend();
    return module ? module->readItem(service, account) : std::nullopt;
}

QString KeychainSecretStore::unavailableReason() const
{
    QString failure;
    if (keychain::backend(&failure))
        return {};
    return QStringLiteral("Tolvex\u2019s keyring support could not be loaded (%1). Reinstalling Tolvex should "
                          "restore it.")
        .arg(failure);
}

std::optional<QString> APIKeyStore::normalizedKey(const QString &typed)
{
    const QString key = typed.trimmed();
    if (key.isEmpty())
        return std::nullopt;
    // Trimming came first, so "abc\n" passes as "abc" while "ab\nc" is refused. U+2028 and U+2029
    // have separator categories of their own, not Other_Control, hence the two extra tests.
    for (const QChar c : key) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return std::nullopt;
    }
    return key;
}

KeySaveResult APIKeyStore::save(const QString &typed)
{
    const std::optional<QString> key = normalizedKey(typed);
    if (!key) {
        // normalizedKey() gives nullopt for both kinds of refusal, so trimming again separates
        // empty input from a control character.
        if (typed.trimmed().isEmpty())
            return {KeySaveResult::Outcome::refusedKey, QStringLiteral("Enter a key first.")};
        return {KeySaveResult::Outcome::refusedKey,
                QStringLiteral("That key holds a line break or another control character, so it wasn't saved. "
                               "Copy the key again and paste it as one line.")};
    }
    if (m_store->writeItem(service(), account(), key->toUtf8()))
        return {};
    // Asked before the read below: without the module that read also yields nothing, and the
    // advice to unlock the keyring would mislead.
    if (const QString unavailable = m_store->unavailableReason(); !unavailable.isEmpty())
        return {KeySaveResult::Outcome::storeFailed, QStringLiteral("The key couldn't be saved. ") + unavailable};
    if (m_store->readItem(service(), account()))
        return {KeySaveResult::Outcome::storeFailed,
                QStringLiteral("The key couldn't be saved in the system keyring; the key stored before is kept.")};
    return {KeySaveResult::Outcome::storeFailed,
            QStringLiteral("The key couldn't be saved in the system keyring. Check that the keyring is unlocked and "
                           "try again.")};
}

bool APIKeyStore::remove()
{
    return m_store->deleteItem(service(), account());
}

std::optional<QString> APIKeyStore::load() const
{
    const auto bytes = m_store->readItem(service(), account());
    if (!bytes)
        return std::nullopt;
    // Stateless makes a sequence cut off at the end of the bytes an error instead of holding it
    // for a later call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString runs the decoder, so hasError() means something only after this
    // line.
    QString key = decoder(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    return key;
}

} // namespace tolvex

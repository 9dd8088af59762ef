#include "grounding/api_key_store.h"

#include <QEventLoop>
#include <QStringDecoder>

#include <qt6keychain/keychain.h>

namespace tolvex {

void InMemorySecretStore::deleteItem(const QString &service, const QString &account)
{
    m_items.erase({service, account});
}

bool InMemorySecretStore::addItem(const QString &service, const QString &account, const QByteArray &value)
{
    if (refuseAdds || m_items.count({service, account}))
        return false;
    m_items[{service, account}] = value;
    return true;
}

std::optional<QByteArray> InMemorySecretStore::readItem(const QString &service, const QString &account) const
{
    const auto found = m_items.find({service, account});
    if (found == m_items.end())
        return std::nullopt;
    return found->second;
}

namespace {

/// Runs a keychain job to its end on the calling thread and tells whether it succeeded.
bool runJob(QKeychain::Job &job)
{
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error() == QKeychain::NoError;
}

} // namespace

void KeychainSecretStore::deleteItem(const QString &service, const QString &account)
{
    QKeychain::DeletePasswordJob job(service);
    job.setKey(account);
    (void)runJob(job);
}

bool KeychainSecretStore::addItem(const QString &service, const QString &account, const QByteArray &value)
{
    QKeychain::WritePasswordJob job(service);
    job.setKey(account);
    job.setBinaryData(value);
    // Never fall back to a plain-text file when no secret service answers.
    job.setInsecureFallback(false);
    return runJob(job);
}

std::optional<QByteArray> KeychainSecretStore::readItem(const QString &service, const QString &account) const
{
    QKeychain::ReadPasswordJob job(service);
    job.setKey(account);
    if (!runJob(job))
        return std::nullopt;
    return job.binaryData();
}

bool APIKeyStore::save(const std::optional<QString> &key)
{
    m_store->deleteItem(service(), account());
    if (!key || key->isEmpty())
        return true;
    return m_store->addItem(service(), account(), key->toUtf8());
}

std::optional<QString> APIKeyStore::load() const
{
    const auto bytes = m_store->readItem(service(), account());
    if (!bytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString key = decoder(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    return key;
}

} // namespace tolvex

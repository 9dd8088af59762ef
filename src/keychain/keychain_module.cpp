// The keyring module: the Secret Service through QtKeychain, and the table the program reads.
#include "grounding/keychain_backend.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace tolvex::keychain {

namespace {

/// Runs a keychain job to its end on the calling thread and tells whether it succeeded. The
/// application calls the store off its interface thread, so the local loop blocks no window.
bool runJob(QKeychain::Job &job)
{
    job.setAutoDelete(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job.start();
    if (!finished)
        loop.exec();
    return job.error() == QKeychain::NoError;
}

bool deleteItem(const QString &service, const QString &account)
{
    QKeychain::DeletePasswordJob job(service);
    job.setKey(account);
    job.setInsecureFallback(false);
    const bool ok = runJob(job);
    return ok || job.error() == QKeychain::EntryNotFound;
}

bool writeItem(const QString &service, const QString &account, const QByteArray &value)
{
    // One write replaces the item in place: deleting first would lose the old key whenever the
    // write then fails (a locked or absent secret service).
    QKeychain::WritePasswordJob job(service);
    job.setKey(account);
    job.setBinaryData(value);
    // Never fall back to a plain-text file when no secret service answers.
    job.setInsecureFallback(false);
    return runJob(job);
}

std::optional<QByteArray> readItem(const QString &service, const QString &account)
{
    QKeychain::ReadPasswordJob job(service);
    job.setKey(account);
    job.setInsecureFallback(false);
    if (!runJob(job))
        return std::nullopt;
    return job.binaryData();
}

} // namespace

} // namespace tolvex::keychain

extern "C" __attribute__((visibility("default"))) const tolvex::keychain::Backend *tolvexKeychainBackend()
{
    static const tolvex::keychain::Backend backend{sizeof(tolvex::keychain::Backend), tolvex::keychain::deleteItem,
                                                   tolvex::keychain::writeItem, tolvex::keychain::readItem};
    return &backend;
}

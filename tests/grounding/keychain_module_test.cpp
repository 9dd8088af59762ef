// The Secret Service is reached through a module opened on first use: a module that is missing or
// is some other library is reported, and the person saving a key is told why it was not saved.
#include "grounding/api_key_store.h"
#include "grounding/keychain_backend.h"

#include "module_loader_cases.h"

#include <gtest/gtest.h>

namespace tolvex {
namespace {

TEST(KeychainModule, TakesTheFirstUsableCandidateAndSaysWhyNoneWas)
{
    testsupport::expectModuleLoaderTakesTheFirstUsable(
        keychain::openModule, QByteArrayLiteral(TOLVEX_KEYCHAIN_BUILD_MODULE),
        QByteArrayLiteral("libtolvex_keychain.so"), QStringLiteral("keyring module"),
        [](const keychain::Backend &backend) {
            EXPECT_TRUE(backend.deleteItem && backend.writeItem && backend.readItem);
        },
        [](const QString &) {});
    QString failure;
    EXPECT_NE(keychain::backend(&failure), nullptr) << failure.toStdString();
    EXPECT_EQ(KeychainSecretStore().unavailableReason(), QString());
}

/// A store whose support could not be loaded: it refuses everything and says why.
class UnloadableStore final : public SecretItemStore
{
public:
    bool deleteItem(const QString &, const QString &) override { return false; }
    bool writeItem(const QString &, const QString &, const QByteArray &) override { return false; }
    std::optional<QByteArray> readItem(const QString &, const QString &) const override { return std::nullopt; }
    QString unavailableReason() const override { return QStringLiteral("keyring support could not be loaded"); }
};

TEST(KeychainModule, ASaveThatCannotReachTheStoreSaysWhy)
{
    APIKeyStore store(std::make_shared<UnloadableStore>());
    const KeySaveResult result = store.save(QStringLiteral("sk-new"));
    EXPECT_EQ(result.outcome, KeySaveResult::Outcome::storeFailed);
    EXPECT_TRUE(result.message.contains(QLatin1String("keyring support could not be loaded")))
        << result.message.toStdString();
    EXPECT_EQ(store.load(), std::nullopt);
}

} // namespace
} // namespace tolvex

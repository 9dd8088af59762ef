// The API key's one secret item: trimmed on save, control characters refused, a failed write
// keeps the key that was there, and the real Secret Service holds it across store objects.
#include "grounding/api_key_store.h"

#include "test_printers.h"

#include <gtest/gtest.h>

#include <QUuid>

using namespace tolvex;
using Outcome = KeySaveResult::Outcome;

TEST(APIKeyStore, SaveTrimsAndRefusesControlCharacters)
{
    const struct
    {
        const char *name;
        QString typed;
        Outcome outcome;
        std::optional<QString> stored;   ///< what load returns afterwards (the earlier "sk-old" when refused)
    } cases[] = {
        {"plain", QStringLiteral("sk-new"), Outcome::saved, QStringLiteral("sk-new")},
        {"pasted with a trailing newline", QStringLiteral("  sk-new\n"), Outcome::saved, QStringLiteral("sk-new")},
        {"tabs and CRLF around it", QStringLiteral("\tsk-new\r\n"), Outcome::saved, QStringLiteral("sk-new")},
        {"non-ASCII kept as UTF-8", QStringLiteral("sk-ключ-é"), Outcome::saved, QStringLiteral("sk-ключ-é")},
        {"line break inside", QStringLiteral("sk-a\r\nx-injected: yes"), Outcome::refusedKey, QStringLiteral("sk-old")},
        {"NUL inside", QStringLiteral("sk-a") + QChar(0) + QStringLiteral("b"), Outcome::refusedKey, QStringLiteral("sk-old")},
        {"DEL inside", QStringLiteral("sk-a\x7f" "b"), Outcome::refusedKey, QStringLiteral("sk-old")},
        {"only white space", QStringLiteral(" \n\t "), Outcome::refusedKey, QStringLiteral("sk-old")},
    };
    for (const auto &c : cases) {
        auto secrets = std::make_shared<InMemorySecretStore>();
        APIKeyStore store(secrets);
        ASSERT_TRUE(store.save(QStringLiteral("sk-old")).ok());
        const KeySaveResult result = store.save(c.typed);
        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        EXPECT_EQ(result.message.isEmpty(), c.outcome == Outcome::saved) << c.name;
        EXPECT_EQ(store.load(), c.stored) << c.name;
        EXPECT_EQ(secrets->itemCount(), 1) << c.name;
    }
}

TEST(APIKeyStore, FailedWriteKeepsThePreviousKeyAndSaysSo)
{
    auto secrets = std::make_shared<InMemorySecretStore>();
    APIKeyStore store(secrets);
    secrets->setRefusesWrites(true);
    const KeySaveResult first = store.save(QStringLiteral("sk-first"));
    EXPECT_EQ(first.outcome, Outcome::storeFailed);
    EXPECT_FALSE(first.message.contains(QLatin1String("kept")));
    EXPECT_EQ(store.load(), std::nullopt);

    secrets->setRefusesWrites(false);
    ASSERT_TRUE(store.save(QStringLiteral("sk-old")).ok());
    secrets->setRefusesWrites(true);
    const KeySaveResult replaced = store.save(QStringLiteral("sk-new"));
    EXPECT_EQ(replaced.outcome, Outcome::storeFailed);
    EXPECT_TRUE(replaced.message.contains(QLatin1String("the key stored before is kept")));
    EXPECT_EQ(store.load(), QStringLiteral("sk-old"));

    EXPECT_TRUE(store.remove());
    EXPECT_EQ(store.load(), std::nullopt);
    EXPECT_TRUE(store.remove());   // nothing left to remove is no failure
}

TEST(APIKeyStore, BytesThatAreNotUTF8ReadAsNoKey)
{
    auto secrets = std::make_shared<InMemorySecretStore>();
    ASSERT_TRUE(secrets->writeItem(APIKeyStore::service(), APIKeyStore::account(), QByteArray("sk-\xff\xfe", 5)));
    EXPECT_EQ(APIKeyStore(secrets).load(), std::nullopt);
}

// The desktop's Secret Service itself. ctest runs this under a private D-Bus session with an
// unlocked gnome-keyring (with_secret_service.sh); run alone it is skipped, never faked.
TEST(KeychainSecretStore, KeyLivesInTheSecretServiceAcrossStores)
{
    if (qEnvironmentVariable("TOLVEX_SECRET_SERVICE") != QLatin1String("1"))
        GTEST_SKIP() << "needs a private Secret Service: run through tests/grounding/with_secret_service.sh";

    // A service name of its own, so a run never touches another test's item.
    const QString service = QStringLiteral("software.tolvex.test.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString account = APIKeyStore::account();
    KeychainSecretStore keychain;
    EXPECT_EQ(keychain.readItem(service, account), std::nullopt);
    ASSERT_TRUE(keychain.writeItem(service, account, QByteArray("sk-first")));
    ASSERT_TRUE(keychain.writeItem(service, account, QByteArray("sk-second")));
    EXPECT_EQ(KeychainSecretStore().readItem(service, account), QByteArray("sk-second"));
    EXPECT_TRUE(keychain.deleteItem(service, account));
    EXPECT_EQ(keychain.readItem(service, account), std::nullopt);
    EXPECT_TRUE(keychain.deleteItem(service, account));

    // The application's own item, through the key store, as the settings window saves it.
    APIKeyStore store(std::make_shared<KeychainSecretStore>());
    ASSERT_TRUE(store.save(QStringLiteral(" sk-real\n")).ok());
    EXPECT_EQ(APIKeyStore(std::make_shared<KeychainSecretStore>()).load(), QStringLiteral("sk-real"));
    EXPECT_TRUE(store.remove());
    EXPECT_EQ(store.load(), std::nullopt);
}

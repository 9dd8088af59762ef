// The API key's one secret item: replace on save, removal by an empty save, exact UTF-8 text.
#include "grounding/api_key_store.h"

#include "test_printers.h"

#include <gtest/gtest.h>

using namespace tolvex;

TEST(APIKeyStore, SaveReplacesAndLoadReturnsTheExactText)
{
    auto secrets = std::make_shared<InMemorySecretStore>();
    APIKeyStore store(secrets);
    EXPECT_EQ(store.load(), std::nullopt);

    EXPECT_TRUE(store.save(QStringLiteral("  sk-first ")));
    EXPECT_EQ(store.load(), QStringLiteral("  sk-first "));
    EXPECT_TRUE(store.save(QStringLiteral("sk-ключ-é")));
    EXPECT_EQ(store.load(), QStringLiteral("sk-ключ-é"));
    EXPECT_EQ(secrets->itemCount(), 1);
    EXPECT_EQ(secrets->readItem(APIKeyStore::service(), APIKeyStore::account()), QStringLiteral("sk-ключ-é").toUtf8());

    for (const std::optional<QString> &removal : {std::optional<QString>(), std::optional<QString>(QString())}) {
        ASSERT_TRUE(store.save(QStringLiteral("sk-x")));
        EXPECT_TRUE(store.save(removal));
        EXPECT_EQ(store.load(), std::nullopt);
        EXPECT_EQ(secrets->itemCount(), 0);
    }
}

TEST(APIKeyStore, FailedAddLeavesNoKeyAndBadBytesReadAsNone)
{
    auto secrets = std::make_shared<InMemorySecretStore>();
    APIKeyStore store(secrets);
    ASSERT_TRUE(store.save(QStringLiteral("sk-old")));
    secrets->refuseAdds = true;
    EXPECT_FALSE(store.save(QStringLiteral("sk-new")));
    EXPECT_EQ(store.load(), std::nullopt);

    secrets->refuseAdds = false;
    ASSERT_TRUE(secrets->addItem(APIKeyStore::service(), APIKeyStore::account(), QByteArray("sk-\xff\xfe", 5)));
    EXPECT_EQ(store.load(), std::nullopt);
}

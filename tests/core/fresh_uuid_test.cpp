// Fresh ids are well-formed random UUIDs and do not repeat.
#include "core/fresh_uuid.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace tolvex;

TEST(FreshUuid, IsARandomVersionFourUuidThatDoesNotRepeat)
{
    QSet<QUuid> seen;
    for (int i = 0; i < 5000; ++i) {
        const QUuid id = freshUuid();
        ASSERT_EQ(id.version(), QUuid::Random) << qPrintable(id.toString());
        ASSERT_EQ(id.variant(), QUuid::DCE) << qPrintable(id.toString());
        ASSERT_FALSE(id.isNull());
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 5000);
    // The text form round-trips, so stored ids read back as the same value.
    const QUuid id = freshUuid();
    EXPECT_EQ(QUuid::fromString(id.toString()), id);
}

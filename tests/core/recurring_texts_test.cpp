// Names kept once are handed out shared, and never as another name that took their place.
#include "core/recurring_texts.h"

#include <gtest/gtest.h>

namespace tolvex {
namespace {

TEST(RecurringTexts, ARecurringTextIsSharedAndEveryTextComesBackAsGiven)
{
    RecurringTexts texts;
    const QString first = texts.shared(u"BOB");
    EXPECT_EQ(first, u"BOB"_qs);
    EXPECT_EQ(texts.shared(u"BOB").constData(), first.constData());
    // Far more names than places kept, so some push others out: each still comes back as itself.
    for (int round = 0; round < 2; ++round) {
        for (int n = 0; n < 500; ++n) {
            const QString name = u"NAME %1"_qs.arg(n);
            ASSERT_EQ(texts.shared(name), name);
        }
    }
    EXPECT_EQ(texts.shared(u"BO"), u"BO"_qs);
    EXPECT_EQ(texts.shared(u"BOB "), u"BOB "_qs);
    EXPECT_EQ(texts.shared(u""), QString());
}

} // namespace
} // namespace tolvex

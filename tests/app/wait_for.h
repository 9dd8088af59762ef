// Waiting on the event loop inside a GoogleTest test.
//
// Qt's QTRY_ macros report a time-out to QTest's own result log, which a GoogleTest run never
// reads: the test goes on and passes. These wait the same way and fail the test instead.
#pragma once

#include <QTest>

#include <gtest/gtest.h>

#define WAIT_FOR_TRUE(condition, timeoutMs) \
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(condition); }, timeoutMs)) << "waited for: " #condition

#define WAIT_FOR_EQ(actual, expected, timeoutMs)                                    \
    do {                                                                          \
        /* the comparison below reports a time-out with both values */            \
        static_cast<void>(QTest::qWaitFor([&] { return (actual) == (expected); }, timeoutMs)); \
        ASSERT_EQ(actual, expected);                                              \
    } while (false)

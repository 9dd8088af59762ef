// Test data under tests/data/production: fixture scripts and the golden outputs the exports are
// compared with, through the shared golden-file support.
#pragma once

#include "test_data_files.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvex::testing {

inline QString dataPath(const QString &name)
{
    return testsupport::testDataPath(QStringLiteral("production"), name);
}

/// The file's bytes; a missing file fails the test, naming it.
inline QByteArray readData(const QString &name)
{
    return testsupport::readTestData(QStringLiteral("production"), name);
}

inline void writeForReview(const QString &name, const QByteArray &bytes)
{
    testsupport::recordGoldenCandidate(QStringLiteral("production"), name, bytes);
}

/// Compares `actual` with the golden file `name`, offered for review first; `context`, when
/// given, says which run of the comparison failed.
inline void expectMatchesGolden(const QString &name, const QByteArray &actual, const std::string &context = {})
{
    writeForReview(name, actual);
    const QByteArray golden = readData(name);
    const std::string where = context.empty() ? name.toStdString() : context + ": " + name.toStdString();
    EXPECT_FALSE(golden.isEmpty()) << "missing golden file " << where;
    EXPECT_EQ(actual.toStdString(), golden.toStdString()) << where;
}

} // namespace tolvex::testing

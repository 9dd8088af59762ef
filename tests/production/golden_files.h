// Test data under tests/data/production: fixture scripts and the golden outputs the exports are
// compared with, through the shared golden-file support.
#pragma once

#include "test_data_files.h"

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

} // namespace tolvex::testing

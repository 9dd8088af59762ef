// Golden files of the register exports, kept as text under tests/data/production.
#pragma once

#include "golden_files.h"

namespace tolvex::testing {

inline QString registerGolden(const QString &name)
{
    return testsupport::goldenText(QStringLiteral("production"), name);
}

inline void writeGoldenForReview(const QString &name, const QString &text)
{
    writeForReview(name, text.toUtf8());
}

} // namespace tolvex::testing

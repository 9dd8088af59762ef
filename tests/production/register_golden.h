// Golden files of the register exports: read from tests/data/production, and written for review
// to the folder named by TOLVEX_WRITE_GOLDEN when it is set.
#pragma once

#include "golden_files.h"

#include <QFile>
#include <QString>

namespace tolvex::testing {

inline QString registerGolden(const QString &name)
{
    QFile file(dataPath(name));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing golden file ") + name + u'>';
    return QString::fromUtf8(file.readAll());
}

inline void writeGoldenForReview(const QString &name, const QString &text)
{
    writeForReview(name, text.toUtf8());
}

} // namespace tolvex::testing

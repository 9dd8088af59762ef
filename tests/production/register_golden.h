// Golden files of the register exports: read from tests/data/production, and written for review
// to the folder named by TOLVEX_WRITE_GOLDEN when it is set.
#pragma once

#include <QFile>
#include <QSaveFile>
#include <QString>

namespace tolvex::testing {

inline QString registerGolden(const QString &name)
{
    QFile file(QStringLiteral(TOLVEX_TEST_DATA_DIR "/production/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing golden file ") + name + u'>';
    return QString::fromUtf8(file.readAll());
}

inline void writeGoldenForReview(const QString &name, const QString &text)
{
    const QString folder = qEnvironmentVariable("TOLVEX_WRITE_GOLDEN");
    if (folder.isEmpty())
        return;
    QSaveFile file(folder + u'/' + name);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text.toUtf8());
        file.commit();
    }
}

} // namespace tolvex::testing

// Test data under tests/data/production: fixture scripts and the golden outputs the exports are
// compared with. Setting TOLVEX_WRITE_GOLDEN to a folder writes the outputs there for review.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>

namespace tolvex::testing {

inline QString dataPath(const QString &name)
{
    return QStringLiteral(TOLVEX_TEST_DATA_DIR "/production/") + name;
}

/// The file's bytes, or nothing when it is missing.
inline QByteArray readData(const QString &name)
{
    QFile file(dataPath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline void writeForReview(const QString &name, const QByteArray &bytes)
{
    const QString folder = qEnvironmentVariable("TOLVEX_WRITE_GOLDEN");
    if (folder.isEmpty())
        return;
    QSaveFile file(folder + u'/' + name);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
        file.commit();
    }
}

} // namespace tolvex::testing

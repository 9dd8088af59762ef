// Test data under tests/data/<folder>: fixture scripts and the golden outputs exports are
// compared with. A missing file fails the test that reads it, naming the file. To review or
// refresh the goldens, TOLVEX_WRITE_GOLDEN=<folder> writes every output compared into that folder
// and TOLVEX_UPDATE_GOLDEN=1 rewrites the golden files in place.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <gtest/gtest.h>

namespace tolvex::testsupport {

inline QString testDataPath(const QString &folder, const QString &name)
{
    return QStringLiteral(TOLVEX_TEST_DATA_DIR "/") + folder + u'/' + name;
}

/// The file's bytes; a missing or unreadable file records a failure naming it and gives nothing.
inline QByteArray readTestData(const QString &folder, const QString &name)
{
    QFile file(testDataPath(folder, name));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing test data file " << file.fileName().toStdString();
        return {};
    }
    return file.readAll();
}

inline void writeAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        ADD_FAILURE() << "cannot write " << path.toStdString() << ": " << file.errorString().toStdString();
}

/// Hands an output over for review or update as the environment asks; does nothing otherwise.
inline void recordGoldenCandidate(const QString &folder, const QString &name, const QByteArray &actual)
{
    const QString review = qEnvironmentVariable("TOLVEX_WRITE_GOLDEN");
    if (!review.isEmpty())
        writeAtomically(review + u'/' + name, actual);
    if (qEnvironmentVariableIsSet("TOLVEX_UPDATE_GOLDEN"))
        writeAtomically(testDataPath(folder, name), actual);
}

/// The golden text, or a marker naming the missing file, so that the comparison fails with it.
inline QString goldenText(const QString &folder, const QString &name)
{
    QFile file(testDataPath(folder, name));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing golden file %1>").arg(file.fileName());
    return QString::fromUtf8(file.readAll());
}

} // namespace tolvex::testsupport

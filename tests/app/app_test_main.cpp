// Entry point of the application tests: a QApplication on the offscreen platform, with settings
// and temporary files kept in a scratch folder so that no test reads or changes the user's own.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Each test process gets a home of its own: the test locations under it (recovery copies,
    // caches) are then never shared with another test run, nor left over from a killed one.
    QTemporaryDir settingsDir;
    qputenv("HOME", QFile::encodeName(settingsDir.path()));
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("TolvexTests"));
    QApplication::setApplicationName(QStringLiteral("tolvex-app-tests"));
    QStandardPaths::setTestModeEnabled(true);
    // Tests run side by side in separate processes; each counts the temporary packages it
    // leaves, so each gets a temporary folder of its own.
    const QString temporary = settingsDir.filePath(QStringLiteral("tmp"));
    QDir().mkpath(temporary);
    qputenv("TMPDIR", QFile::encodeName(temporary));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

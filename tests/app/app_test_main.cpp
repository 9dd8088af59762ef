// Entry point of the application tests: a QApplication on the offscreen platform, with settings
// and temporary files kept in a scratch folder so that no test reads or changes the user's own.
#include "app/kit/background_call.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

/// Ends each test only once the background work it began has ended. A preview still drawing when
/// the test's window goes would otherwise run on into the next test, or past the end of the
/// process, drawing with fonts and a PDF library already torn down.
class WorkEndsWithItsTest : public ::testing::EmptyTestEventListener
{
public:
    void OnTestEnd(const ::testing::TestInfo &test) override
    {
        if (tolvex::applicationPoolsDone(120'000))
            return;
        std::fprintf(stderr, "%s.%s: work it began was still running two minutes after it ended\n",
                     test.test_suite_name(), test.name());
        m_overran = true;
    }

    [[nodiscard]] bool overran() const { return m_overran; }

private:
    bool m_overran = false;
};

} // namespace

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
    auto *work = new WorkEndsWithItsTest;   // owned by the listeners
    ::testing::UnitTest::GetInstance()->listeners().Append(work);
    const int failed = RUN_ALL_TESTS();
    return failed != 0 || work->overran() ? 1 : 0;
}

// A throw-away phonemizer environment whose interpreter is the machine's python3 and whose
// script the test writes, so the child-process handling can be driven through every outcome.
#pragma once

#include "speech/kokoro_phonemizer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tolvex::testing {

class FakeVenv
{
public:
    /// Debian's interpreter when there is one (a wrapper found first on the path may take a second
    /// to start, which the time-out tests cannot afford); empty when python3 is not installed,
    /// and tests then skip.
    [[nodiscard]] static QString systemPython()
    {
        const QString debian = QStringLiteral("/usr/bin/python3");
        if (QFileInfo(debian).isExecutable())
            return debian;
        return QStandardPaths::findExecutable(QStringLiteral("python3"));
    }

    explicit FakeVenv(const QByteArray &script)
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("python/bin"));
        QFile::link(systemPython(), location().pythonPath());
        QFile file(location().scriptPath());
        if (file.open(QIODevice::WriteOnly))
            file.write(script);
    }

    [[nodiscard]] KokoroPhonemizer::VenvLocation location() const { return {m_dir.path()}; }
    [[nodiscard]] QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

private:
    QTemporaryDir m_dir;
};

} // namespace tolvex::testing

#define SKIP_WITHOUT_PYTHON()                                                                                          \
    do {                                                                                                               \
        if (::tolvex::testing::FakeVenv::systemPython().isEmpty())                                                     \
            GTEST_SKIP() << "python3 is not installed";                                                                \
    } while (false)

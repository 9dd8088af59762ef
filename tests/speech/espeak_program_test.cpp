// Where the neural voices' phonemizer finds the espeak-ng program, looked for as the phonemizer
// script looks for it, so that Tolvex can say it is missing before a reading starts.
#include "speech/espeak_program.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

TEST(EspeakProgram, FoundByItsOverrideOrOnThePathAndMissingWhenNotAProgram)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString program = folder.filePath(QStringLiteral("espeak-ng"));
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString notExecutable = folder.filePath(QStringLiteral("plain"));
    QFile plain(notExecutable);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    const struct
    {
        const char *name;
        QString override;
        QString path;
        std::optional<QString> found;
    } cases[] = {
        {"named by the override", program, QStringLiteral("/nonexistent"), program},
        {"the override names nothing there", QStringLiteral("/nonexistent/espeak-ng"), folder.path(), std::nullopt},
        {"the override names a file that is no program", notExecutable, folder.path(), std::nullopt},
        {"on the PATH", QString(), QStringLiteral("/nonexistent:") + folder.path(), program},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), c.path);
        if (!c.override.isEmpty())
            environment.insert(QLatin1String(EspeakProgram::overrideVariable), c.override);
        EXPECT_EQ(EspeakProgram::find(environment), c.found);
    }
}

} // namespace
} // namespace tolvex

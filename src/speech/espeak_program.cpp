/*
 * Locates an executable file from the given environment and supplies the message for when there is
 * none.
 */
#include "speech/espeak_program.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace tolvex::EspeakProgram {

std::optional<QString> find(const QProcessEnvironment &environment)
{
    QString program = environment.value(QLatin1String(overrideVariable));
    // An override set to an empty string counts as unset. A non-empty one is final: if it names no
    // executable file, the result is nullopt and the PATH is not searched.
    if (program.isEmpty()) {
        const QStringList path = environment.value(QStringLiteral("PATH")).split(u':', Qt::SkipEmptyParts);
        program = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"), path);
    }
    if (program.isEmpty())
        program = QStringLiteral("/usr/bin/espeak-ng");
    const QFileInfo file(program);
    if (!file.isFile() || !file.isExecutable())
        return std::nullopt;
    return file.absoluteFilePath();
}

QString missingMessage()
{
    return QStringLiteral("The Tolvex voices can\u2019t speak: the espeak-ng program is missing. Install the Debian "
                          "package espeak-ng (sudo apt install espeak-ng), then try again.");
}

} // namespace tolvex::EspeakProgram

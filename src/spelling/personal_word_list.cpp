#include "spelling/personal_word_list.h"

#include "core/atomic_file.h"
#include "spelling/spelling_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

namespace tolvex::PersonalWordList {

QStringList read(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw SpellingError(QObject::tr("Your word list “%1” could not be read: %2.").arg(path, file.errorString()));
    QStringList words;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QString word = line.trimmed();
        if (!word.isEmpty() && !words.contains(word))
            words << word;
    }
    return words;
}

QStringList withWord(QStringList words, const QString &word)
{
    const QString trimmed = word.trimmed();
    if (!trimmed.isEmpty() && !words.contains(trimmed))
        words << trimmed;
    words.sort();
    return words;
}

void write(const QString &path, const QStringList &words)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw SpellingError(QObject::tr("Your word list could not be saved: the folder “%1” could not be made.").arg(folder));
    QString reason;
    const QByteArray bytes = words.isEmpty() ? QByteArray() : (words.join(u'\n') + u'\n').toUtf8();
    if (!writeFileAtomically(path, bytes, &reason))
        throw SpellingError(QObject::tr("Your word list “%1” could not be saved: %2.").arg(path, reason));
}

} // namespace tolvex::PersonalWordList

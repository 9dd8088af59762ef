// The writer's own words: a plain text file, one word a line, that every dictionary accepts.
#pragma once

#include <QString>
#include <QStringList>

namespace tolvex::PersonalWordList {

/// The words of the list at `path`; none when the file does not exist yet. Blank lines and
/// spaces around a word are dropped. Throws SpellingError when the file is there but unreadable.
[[nodiscard]] QStringList read(const QString &path);

/// `words` with `word` added once, in sorted order.
[[nodiscard]] QStringList withWord(QStringList words, const QString &word);

/// Writes the list atomically, making its folder first: either the whole new list is on disk or
/// the old one is as it was. Throws SpellingError, naming the file and the reason, on failure.
void write(const QString &path, const QStringList &words);

} // namespace tolvex::PersonalWordList

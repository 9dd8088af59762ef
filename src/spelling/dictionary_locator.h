// Which of the system's Hunspell dictionaries a locale reads with, and where its files are.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tolvex {

/// The two files of one dictionary.
struct DictionaryFiles
{
    QString name;       ///< "en_US"
    QString affixPath;  ///< ".aff"
    QString wordsPath;  ///< ".dic"

    friend bool operator==(const DictionaryFiles &, const DictionaryFiles &) = default;
};

namespace DictionaryLocator {

/// The folders Debian's dictionary packages install into, the Hunspell one first.
[[nodiscard]] QStringList systemFolders();

/// The dictionaries with both files in `folders`, by name, each name once (the first folder
/// holding it wins), sorted.
[[nodiscard]] QStringList available(const QStringList &folders);

/// The dictionary a writer in `localeName` ("de_AT", "pt-BR", "fr_FR.UTF-8@euro", "C") reads
/// with: the language and country, else the language in its own country ("de_DE" for "de_AT"),
/// else the language in any country, else "en_US". Empty when even that is missing.
[[nodiscard]] QString pick(const QStringList &available, const QString &localeName);

/// The files of dictionary `name` in the first of `folders` that holds both.
[[nodiscard]] std::optional<DictionaryFiles> find(const QString &name, const QStringList &folders);

} // namespace DictionaryLocator

} // namespace tolvex

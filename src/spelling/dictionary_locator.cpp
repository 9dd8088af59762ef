/*
 * Finds spelling dictionaries stored as .aff and .dic pairs and chooses one for a locale.
 * available() lists the names present in the folders, pick() chooses among such names without
 * touching the disk, and find() turns a name back into paths. Giving available() and find() the
 * same folders keeps a picked name resolvable.
 */
#include "spelling/dictionary_locator.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace tolvex::DictionaryLocator {

namespace {

/// "pt-BR.UTF-8@euro" → language "pt", country "BR".
std::pair<QString, QString> languageAndCountry(const QString &localeName)
{
    QString name = localeName.section(u'.', 0, 0).section(u'@', 0, 0);
    name.replace(u'-', u'_');
    return {name.section(u'_', 0, 0).toLower(), name.section(u'_', 1, 1).toUpper()};
}

} // namespace

QStringList systemFolders()
{
    return {QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell/dicts"),
            QStringLiteral("/usr/share/myspell")};
}

QStringList available(const QStringList &folders)
{
    QStringList names;
    for (const QString &folder : folders) {
        const QDir dir(folder);
        for (const QFileInfo &words : dir.entryInfoList({QStringLiteral("*.dic")}, QDir::Files | QDir::Readable)) {
            const QString name = words.completeBaseName();
            // A name present in several folders is listed once, and a word list without its affix
            // file is left out.
            if (!names.contains(name) && QFileInfo::exists(dir.filePath(name + QStringLiteral(".aff"))))
                names << name;
        }
    }
    // Sorting makes the same-language fallback in pick() repeatable.
    names.sort();
    return names;
}

QString pick(const QStringList &available, const QString &localeName)
{
    const auto [language, country] = languageAndCountry(localeName);
    const auto has = [&](const QString &name) { return available.contains(name); };
    if (!language.isEmpty() && language != u"c" && language != u"posix") {
        if (!country.isEmpty() && has(language + u'_' + country))
            return language + u'_' + country;
        // Guesses the home country from the language code: "de_CH" without its own dictionary gets
        // "de_DE".
        if (has(language + u'_' + language.toUpper()))
            return language + u'_' + language.toUpper();
        if (has(language))
            return language;
        // For "en_AU" with only "en_GB" and "en_US" listed, this takes "en_GB". The underscore
        // keeps "fi" from matching "fil_PH".
        const auto sameLanguage = std::find_if(available.cbegin(), available.cend(), [&](const QString &name) {
            return name.startsWith(language + u'_');
        });
        if (sameLanguage != available.cend())
            return *sameLanguage;
    }
    return has(QStringLiteral("en_US")) ? QStringLiteral("en_US") : QString();
}

std::optional<DictionaryFiles> find(const QString &name, const QStringList &folders)
{
    if (name.isEmpty())
        return std::nullopt;
    for (const QString &folder : folders) {
        const QDir dir(folder);
        const QString affix = dir.filePath(name + QStringLiteral(".aff"));
        const QString words = dir.filePath(name + QStringLiteral(".dic"));
        // Both files must come from the same folder; the first folder holding the pair wins.
        if (QFileInfo(affix).isFile() && QFileInfo(words).isFile())
            return DictionaryFiles{name, affix, words};
    }
    return std::nullopt;
}

} // namespace tolvex::DictionaryLocator

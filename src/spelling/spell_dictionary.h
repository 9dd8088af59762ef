// One Hunspell dictionary, opened from its .aff and .dic files, and the words added to it while
// it is open.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

class Hunspell;

namespace tolvex {

/// Not safe for use from two threads at once; it may be opened on one thread and used on another.
class SpellDictionary
{
public:
    /// Opens the dictionary. Throws SpellingError, naming the file, when either file cannot be read.
    [[nodiscard]] static std::unique_ptr<SpellDictionary> open(const QString &affixPath, const QString &wordsPath);
    ~SpellDictionary();
    SpellDictionary(const SpellDictionary &) = delete;
    SpellDictionary &operator=(const SpellDictionary &) = delete;

    /// The dictionary's name, its file name without the extension ("en_US").
    [[nodiscard]] const QString &name() const { return m_name; }
    /// True when the dictionary knows the word in this form. A word the dictionary's character
    /// set cannot spell, or one too long to look up, is taken as correct: it cannot be judged.
    [[nodiscard]] bool isCorrect(QStringView word) const;
    /// The dictionary's suggestions for a word, best first, at most `limit`.
    [[nodiscard]] QStringList suggestions(QStringView word, int limit = 8) const;
    /// Makes the dictionary accept `word` (and its capitalised forms) until it is closed.
    void addWord(const QString &word);

private:
    SpellDictionary() = default;
    /// The word in the dictionary's character set; empty when it has no such spelling.
    [[nodiscard]] std::string encoded(QStringView word) const;
    [[nodiscard]] QString decoded(const std::string &bytes) const;

    std::unique_ptr<Hunspell> m_hunspell;
    QString m_name;
    QByteArray m_encoding;
    bool m_isUtf8 = true;
};

} // namespace tolvex

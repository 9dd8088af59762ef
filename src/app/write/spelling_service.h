// The dictionary every editor checks against: the system's Hunspell dictionary for the writer's
// language, loaded in the background on first use, with the writer's own word list added.
#pragma once

#include "spelling/dictionary_locator.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>

namespace tolvex {

class SpellDictionary;

class SpellingService : public QObject
{
    Q_OBJECT

public:
    /// The one service of the process; made on first use on the main thread.
    [[nodiscard]] static SpellingService &instance();
    /// The writer's word list, under the user's data folder.
    [[nodiscard]] static QString defaultWordListPath();

    /// Starts loading the dictionary of the system's language (American English when there is
    /// none for it) and the writer's word list, off the interface thread; once only.
    void start();
    /// Uses these files and this word list instead, loaded at once. A load already under way
    /// is dropped when it arrives.
    void useDictionary(const DictionaryFiles &files, const QString &wordListPath);
    /// As when no dictionary is installed: nothing is checked, and that is told.
    void useNoDictionary();

    /// What the writer is told when no dictionary is installed: spelling is not checked, and
    /// where to get one.
    [[nodiscard]] static QString missingDictionaryMessage();
    /// True the first time it is asked after a load found no dictionary, and never again for
    /// this user: the writer is told once, by the window that asks.
    [[nodiscard]] bool takeMissingDictionaryNotice();

    /// True once a dictionary is loaded; until then, and when none could be, nothing is misspelt.
    [[nodiscard]] bool isReady() const { return m_dictionary != nullptr; }
    [[nodiscard]] QString dictionaryName() const;
    [[nodiscard]] bool isCorrect(QStringView word) const;
    [[nodiscard]] QStringList suggestions(QStringView word) const;
    /// Adds `word` to the dictionary and to the writer's word list on disk.
    void addToDictionary(const QString &word);

signals:
    /// The words the dictionary accepts changed (loaded, or a word added): check again.
    void wordsChanged();
    /// A load ended without a dictionary: spelling is not checked.
    void dictionaryMissing();

private:
    SpellingService() = default;
    ~SpellingService() override;
    /// `missing`: no dictionary is installed (rather than one that failed to load).
    void adopt(std::unique_ptr<SpellDictionary> dictionary, const QStringList &personalWords, const QString &wordListPath,
               bool missing);

    std::unique_ptr<SpellDictionary> m_dictionary;
    QString m_wordListPath;
    QStringList m_personalWords;
    bool m_started = false;
    bool m_dictionaryMissing = false;
    /// Counts the loads asked for; a background load that is not the last one asked is dropped.
    int m_loadsAsked = 0;
};

} // namespace tolvex

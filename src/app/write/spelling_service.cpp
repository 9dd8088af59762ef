#include "app/write/spelling_service.h"

#include "spelling/personal_word_list.h"
#include "spelling/spell_dictionary.h"
#include "spelling/spelling_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardPaths>
#include <QThreadPool>

#include <optional>

namespace tolvex {

Q_LOGGING_CATEGORY(spellingLog, "tolvex.spelling")

namespace {

constexpr int suggestionLimit = 6;

struct LoadedDictionary
{
    std::unique_ptr<SpellDictionary> dictionary;
    QStringList personalWords;
};

/// Opens the dictionary and reads the word list; either may fail on its own, and is then left
/// out with a line in the log: spelling is a help, never a reason to refuse to write.
LoadedDictionary load(const std::optional<DictionaryFiles> &files, const QString &wordListPath)
{
    LoadedDictionary loaded;
    if (!files) {
        qCWarning(spellingLog) << "no spelling dictionary installed; spelling is not checked";
        return loaded;
    }
    try {
        loaded.dictionary = SpellDictionary::open(files->affixPath, files->wordsPath);
    } catch (const SpellingError &error) {
        qCWarning(spellingLog).noquote() << error.message();
        return loaded;
    }
    try {
        loaded.personalWords = PersonalWordList::read(wordListPath);
    } catch (const SpellingError &error) {
        qCWarning(spellingLog).noquote() << error.message();
    }
    for (const QString &word : std::as_const(loaded.personalWords))
        loaded.dictionary->addWord(word);
    return loaded;
}

} // namespace

SpellingService &SpellingService::instance()
{
    static SpellingService *service = new SpellingService;   // lives as long as the application
    return *service;
}

SpellingService::~SpellingService() = default;

QString SpellingService::defaultWordListPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("spelling/personal-words.txt"));
}

void SpellingService::start()
{
    if (m_started)
        return;
    m_started = true;
    const int ticket = ++m_loadsAsked;
    const QString wordListPath = defaultWordListPath();
    const QString localeName = QLocale::system().name();
    QThreadPool::globalInstance()->start([ticket, wordListPath, localeName] {
        const QStringList folders = DictionaryLocator::systemFolders();
        const QString name = DictionaryLocator::pick(DictionaryLocator::available(folders), localeName);
        const std::optional<DictionaryFiles> files = DictionaryLocator::find(name, folders);
        auto loaded = std::make_shared<LoadedDictionary>(load(files, wordListPath));
        const bool missing = !files;
        QMetaObject::invokeMethod(
            &instance(),
            [ticket, loaded, wordListPath, missing] {
                SpellingService &service = instance();
                if (ticket == service.m_loadsAsked)
                    service.adopt(std::move(loaded->dictionary), loaded->personalWords, wordListPath, missing);
            },
            Qt::QueuedConnection);
    });
}

QString SpellingService::missingDictionaryMessage()
{
    return QStringLiteral("Spelling isn\u2019t checked: no spelling dictionary is installed. Install the Hunspell "
                          "dictionary of your language from Debian (for American English, the package "
                          "hunspell-en-us: sudo apt install hunspell-en-us), then restart Tolvex.");
}

bool SpellingService::takeMissingDictionaryNotice()
{
    // Told once for good: a writer without a dictionary is not reminded at every launch.
    static const QString toldKey = QStringLiteral("spelling.missingDictionaryTold");
    if (!m_dictionaryMissing || QSettings().value(toldKey).toBool())
        return false;
    QSettings().setValue(toldKey, true);
    return true;
}

void SpellingService::useDictionary(const DictionaryFiles &files, const QString &wordListPath)
{
    m_started = true;
    ++m_loadsAsked;
    LoadedDictionary loaded = load(files, wordListPath);
    adopt(std::move(loaded.dictionary), loaded.personalWords, wordListPath, false);
}

void SpellingService::useNoDictionary()
{
    m_started = true;
    ++m_loadsAsked;
    adopt(nullptr, {}, m_wordListPath, true);
}

void SpellingService::adopt(std::unique_ptr<SpellDictionary> dictionary, const QStringList &personalWords,
                            const QString &wordListPath, bool missing)
{
    m_dictionary = std::move(dictionary);
    m_personalWords = personalWords;
    m_wordListPath = wordListPath;
    m_dictionaryMissing = missing;
    emit wordsChanged();
    if (missing)
        emit dictionaryMissing();
}

QString SpellingService::dictionaryName() const
{
    return m_dictionary ? m_dictionary->name() : QString();
}

bool SpellingService::isCorrect(QStringView word) const
{
    return !m_dictionary || m_dictionary->isCorrect(word);
}

QStringList SpellingService::suggestions(QStringView word) const
{
    return m_dictionary ? m_dictionary->suggestions(word, suggestionLimit) : QStringList();
}

void SpellingService::addToDictionary(const QString &word)
{
    if (!m_dictionary || word.trimmed().isEmpty())
        return;
    m_dictionary->addWord(word);
    m_personalWords = PersonalWordList::withWord(m_personalWords, word);
    try {
        PersonalWordList::write(m_wordListPath, m_personalWords);
    } catch (const SpellingError &error) {
        // The word is accepted for this session all the same.
        qCWarning(spellingLog).noquote() << error.message();
    }
    emit wordsChanged();
}

} // namespace tolvex

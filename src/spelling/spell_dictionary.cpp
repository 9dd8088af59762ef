#include "spelling/spell_dictionary.h"

#include "spelling/spelling_error.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QStringDecoder>
#include <QStringEncoder>

#include <hunspell.hxx>

namespace tolvex {

namespace {

// Hunspell refuses longer words (its MAXWORDLEN, in bytes); no real word comes near it.
constexpr qsizetype longestWordBytes = 100;

void requireReadable(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SpellingError(QObject::tr("The dictionary file “%1” could not be read: %2.")
                                .arg(QFileInfo(path).fileName(), file.errorString()));
}

} // namespace

std::unique_ptr<SpellDictionary> SpellDictionary::open(const QString &affixPath, const QString &wordsPath)
{
    // Hunspell itself would only print a complaint and hand back an empty dictionary.
    requireReadable(affixPath);
    requireReadable(wordsPath);
    std::unique_ptr<SpellDictionary> dictionary(new SpellDictionary);
    dictionary->m_hunspell =
        std::make_unique<Hunspell>(QFile::encodeName(affixPath).constData(), QFile::encodeName(wordsPath).constData());
    dictionary->m_name = QFileInfo(wordsPath).completeBaseName();
    dictionary->m_encoding = QByteArray::fromStdString(dictionary->m_hunspell->get_dict_encoding());
    const QByteArray normalised = dictionary->m_encoding.toUpper().replace('-', "").replace('_', "");
    dictionary->m_isUtf8 = normalised == "UTF8" || normalised.isEmpty();
    if (!dictionary->m_isUtf8 && !QStringEncoder(dictionary->m_encoding.constData()).isValid())
        throw SpellingError(QObject::tr("The dictionary “%1” is written in the character set %2, which cannot be read.")
                                .arg(dictionary->m_name, QString::fromLatin1(dictionary->m_encoding)));
    return dictionary;
}

SpellDictionary::~SpellDictionary() = default;

std::string SpellDictionary::encoded(QStringView word) const
{
    QByteArray bytes;
    if (m_isUtf8) {
        bytes = word.toUtf8();
    } else {
        QStringEncoder encoder(m_encoding.constData());
        bytes = encoder.encode(word);
        if (encoder.hasError())
            return {};
    }
    if (bytes.size() > longestWordBytes)
        return {};
    return bytes.toStdString();
}

QString SpellDictionary::decoded(const std::string &bytes) const
{
    if (m_isUtf8)
        return QString::fromStdString(bytes);
    QStringDecoder decoder(m_encoding.constData());
    return decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

bool SpellDictionary::isCorrect(QStringView word) const
{
    const std::string bytes = encoded(word);
    if (bytes.empty())
        return true;
    return m_hunspell->spell(bytes);
}

QStringList SpellDictionary::suggestions(QStringView word, int limit) const
{
    const std::string bytes = encoded(word);
    if (bytes.empty())
        return {};
    QStringList found;
    for (const std::string &suggestion : m_hunspell->suggest(bytes)) {
        if (found.size() >= limit)
            break;
        found << decoded(suggestion);
    }
    return found;
}

void SpellDictionary::addWord(const QString &word)
{
    const std::string bytes = encoded(word);
    if (!bytes.empty())
        m_hunspell->add(bytes);
}

} // namespace tolvex

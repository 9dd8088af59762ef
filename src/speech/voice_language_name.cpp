#include "speech/voice_language_name.h"

#include <QHash>
#include <QStringList>

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace tolvex::VoiceLanguageName {

namespace {

/// A name of ours for a code the locale data cannot name.
struct OwnName
{
    QString text;
    /// The text qualifies the code's language, whose name is then given in the reader's
    /// language: "Englisch (Received Pronunciation)" for a German reader.
    bool qualifiesLanguage = false;
};

/// espeak-ng's codes that the locale data cannot name: constructed languages under private-use
/// codes, and accents carried in private-use or variant subtags.
const QHash<QString, OwnName> &ownNames()
{
    static const QHash<QString, OwnName> names{
        {QStringLiteral("qdb"), {QStringLiteral("Belter Creole")}},
        {QStringLiteral("qya"), {QStringLiteral("Quenya")}},
        {QStringLiteral("sjn"), {QStringLiteral("Sindarin")}},
        {QStringLiteral("piqd"), {QStringLiteral("Klingon")}},
        {QStringLiteral("py"), {QStringLiteral("Pyash")}},
        {QStringLiteral("art-lojban"), {QStringLiteral("Lojban")}},
        {QStringLiteral("hyw"), {QStringLiteral("Western Armenian")}},
        {QStringLiteral("nci"), {QStringLiteral("Classical Nahuatl")}},
        {QStringLiteral("en-gb-x-rp"), {QStringLiteral("Received Pronunciation"), true}},
        {QStringLiteral("en-gb-x-gbclan"), {QStringLiteral("Lancaster"), true}},
        {QStringLiteral("en-gb-x-gbcwmd"), {QStringLiteral("West Midlands"), true}},
        {QStringLiteral("en-gb-scotland"), {QStringLiteral("Scotland"), true}},
        {QStringLiteral("en-us-nyc"), {QStringLiteral("New York City"), true}},
        {QStringLiteral("vi-vn-x-central"), {QStringLiteral("Central"), true}},
        {QStringLiteral("vi-vn-x-south"), {QStringLiteral("Southern"), true}},
        {QStringLiteral("chr-us-qaaa-x-west"), {QStringLiteral("Western"), true}},
        {QStringLiteral("cmn-latn-pinyin"), {QStringLiteral("Mandarin, Pinyin"), true}},
        {QStringLiteral("yue-latn-jyutping"), {QStringLiteral("Jyutping"), true}},
    };
    return names;
}

bool isLetters(const QString &text)
{
    for (const QChar c : text) {
        if (!(c >= u'a' && c <= u'z'))
            return false;
    }
    return !text.isEmpty();
}

bool isDigits(const QString &text)
{
    for (const QChar c : text) {
        if (!c.isDigit())
            return false;
    }
    return !text.isEmpty();
}

/// Language, then an optional script, then an optional region, and nothing else.
bool isStandard(const QStringList &subtags)
{
    if (subtags.isEmpty() || subtags.size() > 3 || !isLetters(subtags[0]) || subtags[0].size() < 2
        || subtags[0].size() > 3)
        return false;
    int next = 1;
    if (next < subtags.size() && subtags[next].size() == 4 && isLetters(subtags[next]))
        ++next;
    if (next < subtags.size()
        && ((subtags[next].size() == 2 && isLetters(subtags[next])) || (subtags[next].size() == 3 && isDigits(subtags[next]))))
        ++next;
    return next == subtags.size();
}

QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

icu::Locale readerOf(const QString &readerLocale)
{
    if (readerLocale.isEmpty() || readerLocale == u"C" || readerLocale == u"POSIX")
        return icu::Locale("en");
    return icu::Locale(readerLocale.toUtf8().constData());
}

/// The locale data's name of the code, or empty when it does not know every part of it.
QString localizedName(const QString &code, const icu::Locale &reader, bool languageOnly)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(code.toUtf8().constData(), status);
    if (U_FAILURE(status) || locale.isBogus() || !locale.getLanguage() || !*locale.getLanguage())
        return {};
    icu::UnicodeString language;
    locale.getDisplayLanguage(reader, language);
    // Unknown parts come back as their own codes.
    if (fromIcu(language).compare(QString::fromLatin1(locale.getLanguage()), Qt::CaseInsensitive) == 0)
        return {};
    if (languageOnly)
        return fromIcu(language);
    icu::UnicodeString part;
    if (locale.getScript() && *locale.getScript()) {
        locale.getDisplayScript(reader, part);
        if (fromIcu(part).compare(QString::fromLatin1(locale.getScript()), Qt::CaseInsensitive) == 0)
            return {};
    }
    if (locale.getCountry() && *locale.getCountry()) {
        locale.getDisplayCountry(reader, part);
        if (fromIcu(part).compare(QString::fromLatin1(locale.getCountry()), Qt::CaseInsensitive) == 0)
            return {};
    }
    icu::UnicodeString whole;
    locale.getDisplayName(reader, whole);
    return fromIcu(whole);
}

} // namespace

QString of(const QString &code, const QString &voiceName, const QString &readerLocale)
{
    const QString lower = code.trimmed().toLower().replace(u'_', u'-');
    const icu::Locale reader = readerOf(readerLocale);
    const QStringList subtags = lower.split(u'-');
    const auto own = ownNames().constFind(lower);
    if (isStandard(subtags) && own == ownNames().constEnd()) {
        if (const QString name = localizedName(lower, reader, false); !name.isEmpty())
            return name;
    }
    if (own != ownNames().constEnd()) {
        if (!own->qualifiesLanguage)
            return own->text;
        const QString language = localizedName(subtags.value(0), reader, true);
        if (!language.isEmpty())
            return language + QStringLiteral(" (") + own->text + u')';
    }
    // espeak-ng's own names use "_" for spaces in some listings.
    const QString fromVoice = QString(voiceName).replace(u'_', u' ').simplified();
    if (!fromVoice.isEmpty())
        return fromVoice;
    if (const QString name = localizedName(subtags.value(0), reader, true); !name.isEmpty())
        return name;
    return code;
}

} // namespace tolvex::VoiceLanguageName

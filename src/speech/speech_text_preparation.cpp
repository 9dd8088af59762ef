#include "speech/speech_text_preparation.h"

#include "core/regex.h"
#include "core/text.h"
#include "core/tts_mapper.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tolvex {

namespace {

const QSet<QString> &serviceNumbers()
{
    static const QSet<QString> numbers{"911", "112", "999", "211", "311", "411",
                                       "511", "611", "711", "811", "988"};
    return numbers;
}

/// Every match as the text read when the pass began, replaced from the last to the first so an
/// earlier match never moves; a match the rule answers none for stays as it was.
QString replaceMatches(const QString &text, const Regex &pattern,
                       const std::function<std::optional<QString>(const QString &)> &rewrite)
{
    const std::vector<Regex::Match> matches = pattern.allMatches(text);
    QString result = text;
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        if (auto replacement = rewrite(text.mid(it->start, it->length())))
            result.replace(it->start, it->length(), *replacement);
    }
    return result;
}

qsizetype digitCount(const QString &text)
{
    qsizetype count = 0;
    for (char32_t codePoint : text.toUcs4()) {
        if (QChar::isDigit(codePoint))
            ++count;
    }
    return count;
}

bool hasPhonePunctuation(const QString &text)
{
    for (QChar c : text) {
        if (c == u'-' || c == u'.' || c == u'(' || c == u')')
            return true;
    }
    return false;
}

struct TitlePattern
{
    std::unique_ptr<Regex> pattern;
    QString spoken;
};

/// One case-insensitive pattern per abbreviation, anchored at a word boundary at its start only.
const std::vector<TitlePattern> &titlePatterns()
{
    static const std::vector<TitlePattern> patterns = [] {
        std::vector<TitlePattern> list;
        const QHash<QString, QString> &titles = TTSMapper::titleAbbreviations();
        for (auto it = titles.constBegin(); it != titles.constEnd(); ++it) {
            const QString source = QStringLiteral("(?i)\\b") + Regex::escaped(it.key());
            list.push_back({std::make_unique<Regex>(source), it.value()});
        }
        return list;
    }();
    return patterns;
}

bool isCapital(QChar unit)
{
    return unit.toUpper() == unit && unit.toLower() != unit;
}

} // namespace

QString spellDigits(const QString &text)
{
    static const char *const words[] = {"zero", "one", "two", "three", "four",
                                        "five", "six", "seven", "eight", "nine"};
    // Any script's decimal digits: the phone rule matches them (\\d is Unicode), so a number
    // written in Arabic-Indic or Devanagari digits must be spelled, not dropped.
    QStringList spoken;
    for (const char32_t codePoint : text.toUcs4()) {
        if (!QChar::isDigit(codePoint))
            continue;
        const int value = QChar::digitValue(codePoint);
        if (value >= 0 && value <= 9)
            spoken.append(QString::fromLatin1(words[value]));
    }
    return spoken.join(u' ');
}

QString foldUnspokenLetters(const QString &text, const QString &language)
{
    if (language.section(u'-', 0, 0).compare(u"vi", Qt::CaseInsensitive) == 0)
        return text;
    const auto isUnspoken = [](QChar c) { return (c.unicode() >= 0x1E00 && c.unicode() <= 0x1EFF) || c == u'\u0110' || c == u'\u0111'; };
    if (std::none_of(text.begin(), text.end(), isUnspoken))
        return text;
    QString folded;
    folded.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\u0110' || c == u'\u0111') {
            folded += c == u'\u0110' ? u'D' : u'd';
            continue;
        }
        if (!isUnspoken(c)) {
            folded += c;
            continue;
        }
        // The base letter is the decomposition's first; the marks after it go.
        const QString decomposed = QString(c).normalized(QString::NormalizationForm_D);
        folded += decomposed.isEmpty() ? c : decomposed.front();
    }
    return folded;
}

QString spellOutPhoneNumbers(const QString &text)
{
    static const Regex telephone(uR"([(]?\d[\d().\-\s]{4,}\d)");
    static const Regex service(uR"(\b\d{3}\b)");
    const QString spelledPhones = replaceMatches(text, telephone, [](const QString &match) -> std::optional<QString> {
        if (digitCount(match) >= 7 && hasPhonePunctuation(match))
            return spellDigits(match);
        return std::nullopt;
    });
    return replaceMatches(spelledPhones, service, [](const QString &match) -> std::optional<QString> {
        if (serviceNumbers().contains(match))
            return spellDigits(match);
        return std::nullopt;
    });
}

QString prepareSpeechText(const QString &text)
{
    if (text.isEmpty())
        return text;
    // The neural voices read no Vietnamese, and would spell its letters out.
    QString prepared = spellOutPhoneNumbers(foldUnspokenLetters(text, QStringLiteral("en")));
    for (const TitlePattern &title : titlePatterns()) {
        prepared = replaceMatches(prepared, *title.pattern, [&](const QString &match) -> std::optional<QString> {
            // "sgt." in lower case is more likely an ordinary word than a rank.
            if (!match.isEmpty() && isCapital(match.front()))
                return title.spoken;
            return std::nullopt;
        });
    }
    static const Regex capitalsWord(uR"(\b[A-Z][A-Z'’]+\b)");
    return replaceMatches(prepared, capitalsWord, [](const QString &word) -> std::optional<QString> {
        if (TTSMapper::acronyms().contains(text::uppercased(word)))
            return std::nullopt;
        return word.left(1).toUpper() + word.mid(1).toLower();
    });
}

} // namespace tolvex

/*
 * Suggests a gender for a character from the script's text, together with a sentence stating the
 * evidence. An honorific directly before one of the name's words decides first; only without one
 * are gendered words counted in the action of the scenes where the character has a cue. Both paths
 * lower-case the text and split it into runs of letters, so case and punctuation do not affect a
 * match. When neither path finds enough, there is no suggestion.
 */
#include "casting/gender_inference.h"

#include "core/cue_name.h"
#include "core/fountain_notes.h"
#include "core/text.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <map>

namespace tolvex::GenderInference {

namespace {

// Titles are lower case and without a full stop, because they are compared with text that
// letterWords() has already stripped of punctuation.
constexpr std::array<QStringView, 2> kMaleHonorifics = {u"mr", u"mister"};
constexpr std::array<QStringView, 6> kFemaleHonorifics = {u"mrs", u"ms", u"miss", u"mistress", u"madam", u"madame"};

const QSet<QString> &maleWords()
{
    static const QSet<QString> words = {"he", "him", "his", "man", "men", "guy", "boy", "gentleman", "businessman",
                                        "father", "dad", "husband", "son", "brother", "sir", "uncle", "nephew"};
    return words;
}

const QSet<QString> &femaleWords()
{
    static const QSet<QString> words = {"she", "her", "hers", "woman", "women", "girl", "gal", "lady",
                                        "businesswoman", "mother", "mom", "wife", "daughter", "sister", "maam",
                                        "aunt", "niece"};
    return words;
}

QString capitalized(const QString &word)
{
    if (word.isEmpty())
        return word;
    // The first user-visible letter may be a surrogate pair.
    const qsizetype firstLength = word.at(0).isHighSurrogate() && word.size() > 1 ? 2 : 1;
    return text::uppercased(word.left(firstLength)) + text::lowercased(word.mid(firstLength));
}

// Reduces a cue to the form used for comparing names: notes removed, everything from the first
// ASCII or full-width opening bracket cut off, then trimmed, unquoted and upper-cased. "Anna
// (V.O.)" and "ANNA" both become "ANNA".
QString nameKey(const QString &cue)
{
    const QString name = FountainNotes::removed(cue);
    const auto bracket = std::find_if(name.cbegin(), name.cend(), [](QChar c) { return c == u'(' || c == u'\uFF08'; });
    const qsizetype paren = bracket == name.cend() ? -1 : bracket - name.cbegin();
    return text::uppercased(CueName::unquoted((paren < 0 ? name : name.left(paren)).trimmed()));
}

} // namespace

QStringList letterWords(const QString &text)
{
    QStringList words;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t codePoint = text.at(i).unicode();
        qsizetype length = 1;
        if (QChar::isHighSurrogate(codePoint) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            length = 2;
        }
        // Anything that is not a letter ends the current word, digits and apostrophes included, so
        // "o'neil" gives "o" and "neil".
        if (QChar::isLetter(codePoint)) {
            current += text.mid(i, length);
        } else if (!current.isEmpty()) {
            words.append(current);
            current.clear();
        }
        // Skips the low half of a surrogate pair, which was already taken together with its high
        // half.
        i += length - 1;
    }
    if (!current.isEmpty())
        words.append(current);
    return words;
}

QStringList nameTokens(const QString &name)
{
    QStringList tokens;
    for (const QString &word : letterWords(text::lowercased(name))) {
        // Drops single-letter words such as initials: "J. Smith" leaves only "smith". The size
        // counts UTF-16 units, so one letter stored as a surrogate pair is kept.
        if (word.size() >= 2)
            tokens.append(word);
    }
    return tokens;
}

std::optional<Suggestion> honorificEvidence(const QStringList &tokens, const ParsedFountain &script)
{
    QStringList normalized;
    for (const FountainElement &element : script.elements) {
        if (element.type == FountainElementType::action || element.type == FountainElementType::dialogue)
            normalized.append(letterWords(text::lowercased(element.text)).join(u' '));
    }
    // Spaces around the corpus let every title and token be tested as whole words.
    const QString corpus = u' ' + normalized.join(u' ') + u' ';

    const auto find = [&](const auto &titles, const QString &token) -> std::optional<QString> {
        for (QStringView title : titles) {
            // The title and the token must be neighbouring whole words. "Mr. Smith" is " mr smith
            // " in the corpus and matches, whereas "mrs smith" does not match the title "mr".
            if (corpus.contains(u' ' + title.toString() + u' ' + token + u' '))
                return title.toString();
        }
        return std::nullopt;
    };
    const auto evidence = [](const QString &title, const QString &token) {
        return QStringLiteral("\u201C%1. %2\u201D in the script").arg(capitalized(title), capitalized(token));
    };

    // Tokens are tried in name order and the first one with a title decides. For the same token,
    // male titles are tested before female ones, wherever they occur in the script.
    for (const QString &token : tokens) {
        if (const auto title = find(kMaleHonorifics, token))
            return Suggestion{GenderOption::male, evidence(*title, token)};
        if (const auto title = find(kFemaleHonorifics, token))
            return Suggestion{GenderOption::female, evidence(*title, token)};
    }
    return std::nullopt;
}

std::optional<Suggestion> pronounEvidence(const QString &name, const ParsedFountain &script)
{
    const QString key = nameKey(name);
    // Text before the first scene heading belongs to scene -1, so a cue and action found there are
    // still matched with each other.
    qsizetype scene = -1;
    QSet<qsizetype> characterScenes;
    std::map<qsizetype, QStringList> actionTexts;
    for (const FountainElement &element : script.elements) {
        switch (element.type) {
        case FountainElementType::sceneHeading:
            ++scene;
            break;
        case FountainElementType::character:
            if (nameKey(element.text) == key)
                characterScenes.insert(scene);
            break;
        case FountainElementType::action:
            // Action is collected for every scene first, because a character's cue may come after
            // the action that describes them.
            actionTexts[scene].append(element.text);
            break;
        default:
            break;
        }
    }

    qint64 male = 0;
    qint64 female = 0;
    for (const auto &[sceneIndex, texts] : actionTexts) {
        if (!characterScenes.contains(sceneIndex))
            continue;
        for (const QString &action : texts) {
            for (const QString &word : letterWords(text::lowercased(action))) {
                if (maleWords().contains(word))
                    ++male;
                else if (femaleWords().contains(word))
                    ++female;
            }
        }
    }

    const qint64 high = std::max(male, female);
    const qint64 low = std::min(male, female);
    // The leading side needs at least two words and a lead of at least two: 2 against 0 or 3
    // against 1 is enough, 1 against 0 or 3 against 2 is not.
    if (high < 2 || high - low < 2)
        return std::nullopt;
    if (female > male) {
        // The name is filled in last, so a percent sign followed by a digit in it is not taken for
        // a placeholder.
        return Suggestion{GenderOption::female,
                          QStringLiteral("female words \u00D7%1 vs male \u00D7%2 in %3's scenes").arg(female).arg(male).arg(name)};
    }
    return Suggestion{GenderOption::male,
                      QStringLiteral("male words \u00D7%1 vs female \u00D7%2 in %3's scenes").arg(male).arg(female).arg(name)};
}

std::optional<Suggestion> suggest(const QString &name, const ParsedFountain &script)
{
    const QStringList tokens = nameTokens(name);
    // A name without any word of two letters, such as "J." or "7", gets no suggestion, and the
    // pronoun count is not tried either.
    if (tokens.isEmpty())
        return std::nullopt;
    if (auto honorific = honorificEvidence(tokens, script))
        return honorific;
    return pronounEvidence(name, script);
}

} // namespace tolvex::GenderInference

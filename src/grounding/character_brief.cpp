/*
 * Builds the Markdown text sent to a model about one character and converts the gender and casting
 * answers to and from JSON. A sample gathered by dialogueSampleFor can fill the brief's dialogue
 * field; markdown() renders the shared body, and the three request variants append their
 * instruction to it. A gender answer comes back either as free text, searched for key words, or as
 * JSON, checked against the raw-value table.
 */
#include "grounding/character_brief.h"

#include "core/cue_name.h"
#include "core/fountain_notes.h"
#include "core/json_coding.h"
#include "core/regex.h"
#include "core/stored_value_support.h"
#include "core/text.h"
#include "grounding/grounding_text.h"

namespace tolvex {

namespace {

// One table serves rawValue, genderReadFromRaw and the JSON decoder, so a new Read value needs its
// row here. The instruction in genderReadMarkdown spells out the same three words and has to stay
// in step.
constexpr detail::RawEntry<GenderGuess::Read> kReads[] = {
    {GenderGuess::Read::female, u"female"},
    {GenderGuess::Read::male, u"male"},
    {GenderGuess::Read::unclear, u"unclear"},
};

QString cueName(const QString &cue)
{
    // The match runs from the first opening bracket to a closing one at the very end, so "Anna
    // (V.O.) (CONT'D)" becomes "ANNA" in one pass. Full-width brackets count too. A bracket
    // followed by more words stays.
    static const Regex extension(u"\\s*[(\uFF08].*[)\uFF09]\\s*$");
    return CueName::unquoted(text::trimmed(extension.replaceAll(text::uppercased(FountainNotes::removed(cue)), u"")));
}

} // namespace

QString CharacterBrief::markdown() const
{
    QStringList facts;
    if (tier)
        facts << QStringLiteral("- Tier: ") + *tier;
    if (age)
        facts << QStringLiteral("- Age: ") + *age;
    if (gender)
        facts << QStringLiteral("- Gender: ") + *gender;
    // This line is added unconditionally, so the facts list has an entry even when tier, age and
    // gender are unset.
    facts << QStringLiteral("- Appears in ") + QString::number(sceneCount) + QStringLiteral(" scenes");

    QString out = QStringLiteral("# Character: ") + name + QStringLiteral("\n\n## Facts (engine-verified — use verbatim)\n")
                  + facts.join(u'\n');
    if (!sceneHeadings.isEmpty()) {
        QStringList lines;
        for (const auto &heading : sceneHeadings)
            lines << QStringLiteral("- ") + heading;
        out += QStringLiteral("\n\n## Scenes\n") + lines.join(u'\n');
    }
    // Trimming before the test keeps a sample of blanks from leaving a heading with nothing under
    // it.
    const QString sample = grounding_text::trimmedAll(dialogueSample);
    if (!sample.isEmpty())
        out += QStringLiteral("\n\n## Dialogue sample (verbatim)\n") + sample;
    return out;
}

QString CharacterBrief::llmMarkdown() const
{
    // The body ends without a line feed, so the instruction brings its own blank line.
    return markdown()
           + QStringLiteral("\n\nWrite a concise casting description for this role — its essence, function, and "
                            "register for a casting submission. Ground it in the dialogue and facts above; do not "
                            "invent biography the material doesn't show.");
}

QString CharacterBrief::genderReadMarkdown() const
{
    return markdown()
           + QStringLiteral("\n\nFrom the NAME and the dialogue above, infer this character's likely gender: answer "
                            "exactly \"female\", \"male\", or \"unclear\" when the material genuinely doesn't show it. "
                            "Give a short reason citing the name or a specific line. Ground it in the name and what "
                            "they say — never assume from stereotype alone.");
}

QString CharacterBrief::voiceReadMarkdown() const
{
    return markdown()
           + QStringLiteral("\n\nRead THIS character's dialogue voice from the sample above: what defines how they "
                            "speak (diction, rhythm, formality, verbal tics), how recognizable and distinct the voice "
                            "is, and whether any lines feel interchangeable with another character or on-the-nose. "
                            "Cite specific lines. Ground strictly in the dialogue; do not invent.");
}

QString CharacterBrief::dialogueSampleFor(const std::vector<FountainElement> &elements, const QString &name)
{
    // The name is upper-cased but does not go through cueName, so callers must pass it without an
    // extension; "Anna (V.O.)" would match no cue.
    const QString wanted = text::uppercased(name);
    QStringList pieces;
    qsizetype taken = 0;
    bool speaking = false;
    for (const auto &element : elements) {
        switch (element.type) {
        case FountainElementType::character:
            speaking = cueName(element.text) == wanted;
            continue;
        case FountainElementType::parenthetical:
            continue;
        case FountainElementType::dialogue:
            if (speaking) {
                pieces << element.text;
                // Length is counted in graphemes and leaves out the separators. With speeches of
                // 700, 400 and 300 the total goes 700, 1100, 1400, so the third is kept whole and
                // the walk stops.
                taken += text::graphemeCount(element.text);
                if (taken >= 1200)
                    return pieces.join(QStringLiteral(" / "));
            }
            continue;
        default:
            // Dialogue after an action line or heading is skipped until a matching cue turns the
            // flag on again.
            speaking = false;
        }
    }
    return pieces.join(QStringLiteral(" / "));
}

GenderGuess::Read GenderGuess::readFromModelText(const QString &text)
{
    const QString lower = text::lowercased(text);
    if (lower.contains(QLatin1String("female")))
        return Read::female;
    if (lower.contains(QLatin1String("male")))
        return Read::male;
    // Empty text and answers with neither word end here, so no failure has to be reported.
    return Read::unclear;
}

QString rawValue(GenderGuess::Read read) { return detail::rawOf(kReads, read); }

std::optional<GenderGuess::Read> genderReadFromRaw(const QString &raw) { return detail::fromRaw(kReads, raw); }

QJsonObject GenderGuess::toJson() const
{
    return {{QStringLiteral("read"), rawValue(read)}, {QStringLiteral("reason"), reason}};
}

GenderGuess GenderGuess::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("GenderGuess"));
    GenderGuess guess;
    guess.read = reader.requiredEnum(kReads, QStringLiteral("read"));
    guess.reason = reader.requiredString(QStringLiteral("reason"));
    return guess;
}

QJsonObject CastingDescription::toJson() const { return {{QStringLiteral("description"), description}}; }

CastingDescription CastingDescription::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("CastingDescription"));
    return {reader.requiredString(QStringLiteral("description"))};
}

} // namespace tolvex

// Suggests a character's gender from the script text: honorifics before the name, then the
// gendered words in the action of the scenes where the character speaks.
#pragma once

#include "core/cast_profile.h"
#include "core/fountain_element.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tolvex::GenderInference {

/// A suggested gender (only female or male) with the line that tells the user why.
struct Suggestion
{
    GenderOption gender = GenderOption::unspecified;
    QString evidence;

    friend bool operator==(const Suggestion &, const Suggestion &) = default;
};

/// The maximal runs of letters (Unicode letter test) of a text; everything else separates runs.
/// "O'Brien" gives "O" and "Brien".
[[nodiscard]] QStringList letterWords(const QString &text);

/// The letter runs of the lower-cased name that have two or more characters.
[[nodiscard]] QStringList nameTokens(const QString &name);

/// `male` or `female` for a name token written whole right after a title ("Mrs. Hale",
/// "mister hale") in any action or dialogue text, tokens tried in name order, male titles before
/// female ones. Titles and tokens must be whole words: "screams hale" is no "ms hale", and
/// "mr smithers" does not name SMITH.
[[nodiscard]] std::optional<Suggestion> honorificEvidence(const QStringList &tokens, const ParsedFountain &script);

/// Counts gendered words in the action text of every scene where the name is cued (the part
/// before "(" of cue and name, trimmed, upper-cased). Suggests the side that has at least two
/// and leads by at least two.
[[nodiscard]] std::optional<Suggestion> pronounEvidence(const QString &name, const ParsedFountain &script);

/// A name without a token of two letters gets no suggestion; otherwise the honorific rule, and
/// when it finds nothing, the word-count rule. Pure; nothing is written anywhere.
[[nodiscard]] std::optional<Suggestion> suggest(const QString &name, const ParsedFountain &script);

} // namespace tolvex::GenderInference

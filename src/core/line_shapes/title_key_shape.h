// When a line reads as a title page's "Key: value" entry, and where its key and value stand.
#pragma once

#include <QStringView>

#include <optional>

namespace tolvex::line_shapes {

/// A line read as "Key: value": the key runs from a letter at the very start of the line to the
/// first colon, and the value is what follows the colon and the white space after it. The colon
/// may be the fullwidth "：" that Japanese and Chinese input gives ("Title：映画").
struct KeyValue
{
    QStringView key;
    QStringView value;
};

/// The key and value of a key line. Keys are words in any script, with digits, spaces, "_",
/// "-", "." and apostrophes ("Draft date", "Dr. Who", "Réalisateur"), and a plural left open in
/// brackets at its end ("Author(s)"); a line whose key would hold
/// other marks ("Note (draft): x"), that opens with no letter, or that is a scene heading with a
/// colon ("INT. HOUSE: KITCHEN - DAY") is none. Views into `line`.
[[nodiscard]] std::optional<KeyValue> keyValueMatch(QStringView line);

/// A key line that may stand indented, as stage-play files set their whole title page, and
/// how far it is indented (in spaces and tabs).
struct IndentedKeyValue
{
    qsizetype indent = 0;
    KeyValue entry;
};

/// The key line after the spaces and tabs that indent it.
[[nodiscard]] std::optional<IndentedKeyValue> indentedKeyValueMatch(QStringView line);

} // namespace tolvex::line_shapes

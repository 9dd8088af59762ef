// When a line reads as a scene heading. The prefix alone does not decide, nor its case: writers
// type headings in lower case ("int. hall - night #1#"), and prose opens with the same letters
// ("int the back, a cook sings.", "Est. 1887, the diner sign flickers.").
#pragma once

#include <QStringView>

namespace tolvex::line_shapes {

enum class HeadingReading {
    none,     ///< not a heading: action, or whatever else the line is
    setOff,   ///< a heading where nothing stands right under it; with text under it, a line of that text
    firm,     ///< a heading even with action right under it, as the writer left out the blank line
};

/// How a trimmed line reads as a heading. Firm: a forced heading (".the beach"); a line all in
/// capitals after a prefix ("INT. HOUSE - DAY", "INT HOUSE"); a prefix with its full stop in any
/// case ("int. teenager's room, computer screen"); a place and a time set off by a dash
/// ("int house - night") or a scene number ("int hall #1#"). Set off: a prefix in capitals
/// without its full stop over words in lower case ("INT - This is not"). None: a prefix in lower
/// case without its full stop ("int the back, a cook sings.", "int count = 0;"), one in lower
/// case before a number ("Ext. 4512 rings."), and "EST" before a number ("Est. 1887"), which is
/// the abbreviation of "established".
[[nodiscard]] HeadingReading readSceneHeading(QStringView trimmed);

/// A heading opens with "." or with the I or E of its prefix; the walk asks on every line, and
/// nearly every line is ruled out here.
[[nodiscard]] inline bool mayOpenSceneHeading(QStringView trimmed)
{
    if (trimmed.isEmpty())
        return false;
    const char16_t first = trimmed.front().unicode() | 0x20;
    return first == u'.' || first == u'i' || first == u'e';
}

/// The line reads as a heading, set off or firm.
[[nodiscard]] inline bool readsAsSceneHeading(QStringView trimmed)
{
    return mayOpenSceneHeading(trimmed) && readSceneHeading(trimmed) != HeadingReading::none;
}

/// A heading word with its full stop before lower-case prose, firm by nothing else: "Est. cost:
/// forty dollars a head.", "Int. affairs called twice.", "int. teenager's room, computer screen",
/// or before a sentence that a name in capitals opens ("Int. Affairs called twice.").
/// Whether it opens a scene is the script's to say, by the case it writes its headings in.
[[nodiscard]] bool opensProseAfterHeadingWord(QStringView trimmed);

/// A letter in lower case stands in the text outside its notes to self.
[[nodiscard]] bool holdsLowerCase(QStringView text);

} // namespace tolvex::line_shapes

// A character renamed across the script (Replace All of "Bob" by "Robert") takes the records
// kept under its name along: its cast profile, the alias links to it and the casts pinned in
// breakdown corrections.
#pragma once

#include "document/tolvex_document.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace tolvex {

struct ParsedFountain;

namespace CharacterRename {

struct Rename
{
    QString from;
    QString to;

    friend bool operator==(const Rename &, const Rename &) = default;
};

/// The names an edit gave the characters, cue by cue: the cues of `before` and `after` are
/// paired in script order, and a name whose changed cues all took one same other name is
/// renamed to it. Nothing when the edit made or unmade cues (the pairing would not hold), and
/// nothing for a name whose cues took different names.
[[nodiscard]] std::vector<Rename> ofCues(const ParsedFountain &before, const ParsedFountain &after);

/// The names of every cue of the script, extensions left out.
[[nodiscard]] QSet<QString> speakingNames(const ParsedFountain &script);

/// Whether any record keeps a character's name: a cast profile that is not empty, an alias link,
/// a cast pinned, added or taken out in a breakdown correction. Without one, a rename has nothing
/// to move and nothing to tell of, whatever the cues became.
[[nodiscard]] bool recordsNameAnyone(const TolvexDocument &document);

/// What keeps `name` in the records, in words: "cast profile", "2 breakdown corrections",
/// "1 alias link". Empty when nothing does.
[[nodiscard]] QStringList recordsNaming(const TolvexDocument &document, const QString &name);

/// The records with `rename.from` replaced by `rename.to` wherever they name the character:
/// the profile moves to the new name (unless the new name has a profile of its own that is not
/// empty: then both stay where they are), alias links to the old name point to the new one, and
/// every pinned cast lists the new name once, where the old one stood.
[[nodiscard]] TolvexDocument renamed(TolvexDocument document, const Rename &rename);

/// What a Replace All that made `renames` of `before` into `after` does to the records: each old
/// name that speaks in no cue of the script any more is renamed; the others stay. A scene the
/// old name was taken out of, where the new name already spoke, drops that removal rather than
/// take the speaker off its papers. `notes` gets one line per name whose records were
/// renamed or stay, and one per name whose removals were dropped, for the find bar.
[[nodiscard]] TolvexDocument followReplace(TolvexDocument document, const std::vector<Rename> &renames,
                                           const ParsedFountain &before, const ParsedFountain &after,
                                           QStringList &notes);

} // namespace CharacterRename

} // namespace tolvex

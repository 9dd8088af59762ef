// Keeps a document's production records on their scenes whenever the script text changes (typing,
// pasting, Replace, a spelling correction, scene numbers added or removed, a linked source
// re-synced, a draft restored) and the scenes' keys change with it: breakdown corrections,
// planned shots, schedule days, review notes and the registers' scene links follow the scene they
// were made for. The records of a scene the change deleted are set aside under a key no scene
// has, never handed to a neighbour.
#pragma once

#include "core/fountain_element.h"
#include "document/marked_links.h"
#include "document/tolvex_document.h"
#include "production/scene_key.h"
#include "production/scene_likeness.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace tolvex::SceneRekey {

/// How the stored records name one scene of a script.
struct SceneIdentity
{
    SceneKey key;
    /// The registers' name for the scene: its trimmed scene number, else its position from 1.
    QString registerRef;
    /// The scene's span of its text: from its heading line to the next heading, or the end.
    qsizetype start = 0;
    qsizetype end = 0;

    friend bool operator==(const SceneIdentity &, const SceneIdentity &) = default;
};

/// The scenes of a script body, in script order.
[[nodiscard]] std::vector<SceneIdentity> scenesOf(const QString &text);
/// The scenes of a parse of a body `textLength` characters long.
[[nodiscard]] std::vector<SceneIdentity> scenesOf(const ParsedFountain &parsed, qsizetype textLength);

/// A line that was a scene's heading line and reads as a heading no more (its first letter
/// taken away, typed over, run into the line above): the heading it reads as again is that
/// scene's.
struct Orphan
{
    /// A point of the line, followed through the edits since.
    qsizetype at = 0;
    /// The scene the line was the heading of, as it was deleted.
    SceneText scene;

    friend bool operator==(const Orphan &, const Orphan &) = default;
};

/// What holds each scene to its heading line through edits, beyond the heading's text: a point
/// of the line that text typed in front of the heading pushes along, so that the heading keeps
/// its scene when that text is broken off onto a line of its own, however many undo steps
/// apart; and the lines that lost their heading.
struct Lines
{
    /// One point per scene of the text, in order; empty for the start of each heading.
    std::vector<qsizetype> anchors;
    QList<Orphan> orphans;

    friend bool operator==(const Lines &, const Lines &) = default;
};

/// Where the names of scenes move: only names that change are listed.
struct Moves
{
    QHash<SceneKey, SceneKey> keys;
    QHash<QString, QString> registerRefs;
    /// Scenes deleted by the edit: their records are set aside, marked as of a deleted scene.
    QList<SceneText> deleted;
    /// Scenes the edit wrote: one whose text was deleted earlier takes its records back.
    QList<SceneText> added;
    /// A deleted scene (first) whose heading line reads as a heading again (second): that scene
    /// takes the deleted one's records back, whatever its text.
    QList<std::pair<SceneText, SceneText>> reclaimed;
    /// A kept scene (its key before the edit, then the scene) whose text an edit that wrote a
    /// heading changed: a scene pasted in above the heading below it, then set apart from it.
    /// One whose text is now that of a scene deleted earlier takes its records back, as an added
    /// one does, while it holds none of its own.
    QList<std::pair<SceneKey, SceneText>> rewritten;
    /// The heading lines of the text after the edit.
    Lines lines;

    [[nodiscard]] bool isEmpty() const
    {
        return keys.isEmpty() && registerRefs.isEmpty() && deleted.isEmpty() && added.isEmpty()
            && reclaimed.isEmpty() && rewritten.isEmpty();
    }
};

/// One change of a text: `removed` characters at `from` gave way to `inserted` characters.
struct Span
{
    qsizetype from = 0;
    qsizetype removed = 0;
    qsizetype inserted = 0;

    friend bool operator==(const Span &, const Span &) = default;
};

/// The one span outside of which `before` and `after` are the same.
[[nodiscard]] Span spanBetween(QStringView before, QStringView after);
/// The same, for texts known to be the same outside `within` (its `removed` characters of
/// `before`, its `inserted` ones of `after`): the comparison starts at its ends rather than at
/// the texts' ends.
[[nodiscard]] Span spanBetween(QStringView before, QStringView after, const Span &within);
/// `span`, outside of which a text is the same as another, grown to hold `edit` of the text too.
[[nodiscard]] Span widened(const Span &span, const Span &edit);

/// True when `edit` certainly leaves every scene heading of the script as it was, so that no
/// record can move: it stays within one line that is not blank before or after it, that line and
/// its neighbours are no heading either way, and it puts in or takes out nothing that opens or
/// closes a boneyard or a note. False means only that the scenes have to be looked at.
[[nodiscard]] bool leavesHeadingsAlone(QStringView before, QStringView after, const Span &edit);

/// True when `document` holds nothing that names a scene (breakdown corrections, shots, schedule
/// slots, review notes on a scene, register links, links set aside with a deleted scene): then
/// `moved` leaves it as it is, whatever the moves.
[[nodiscard]] bool holdsNothingByScene(const TolvexDocument &document);

/// Pairs the scenes of a text before and after `edits` (in order, not overlapping, offsets in
/// the text before) by identity: a scene the edits did not touch stays the scene whose heading
/// line holds its point (`lines`); a touched one is first looked for by its whole text (a scene
/// moved or a neighbour pasted in front of it), then by its point (its body or its heading
/// edited, text typed in front of it), then as a heading typed over on its own line, and last by
/// equal headings in order within the edited stretch. A heading line that reads as a heading
/// again takes back the scene it lost. Scenes left without a partner are listed as deleted and
/// added.
[[nodiscard]] Moves acrossEdit(const std::vector<SceneIdentity> &before, QStringView beforeText,
                               const std::vector<SceneIdentity> &after, QStringView afterText,
                               const std::vector<Span> &edits, const Lines &lines = {});
[[nodiscard]] Moves acrossEdit(const std::vector<SceneIdentity> &before, QStringView beforeText,
                               const std::vector<SceneIdentity> &after, QStringView afterText, const Span &edit,
                               const Lines &lines = {});

/// `lines` of the text `before` moved along by an edit that leaves every heading line as it was.
[[nodiscard]] Lines linesAfter(Lines lines, QStringView before, const Span &edit);

/// A digest of the text of `scene` (heading line to the next heading, ends trimmed), the same in
/// every run: the scene is known again by it while its text stays as it is.
[[nodiscard]] quint64 digestOf(const SceneIdentity &scene, QStringView text);

/// The keys of deleted scenes that `document` holds records under: breakdown corrections, shots,
/// schedule slots and review notes.
[[nodiscard]] QSet<SceneKey> setAsideKeys(const TolvexDocument &document);

/// The key the records of a deleted scene with this digest (digestOf) are set aside under, the
/// `probe`-th when earlier ones are taken.
[[nodiscard]] SceneKey deletedKey(const SceneKey &key, quint64 digest, qint64 probe);

/// The register's name of a scene reference whose scene was deleted.
[[nodiscard]] QString deletedRegisterRef(const QString &ref);

/// Pairs the scenes of two versions of a script in order by their heading text, numbers aside
/// (the longest chain of equal headings), and lists the names that change between paired scenes.
/// A scene without a partner (written or cut in between) moves nothing. A register name that two
/// paired scenes would move in different directions is left where it is.
[[nodiscard]] Moves between(const std::vector<SceneIdentity> &before, const std::vector<SceneIdentity> &after);

using Pairs = SceneLikeness::Pairs;

/// The pairs `between` names moves for: the longest chain of equal headings, in order, as
/// indexes of `before` and `after`.
[[nodiscard]] Pairs pairedByHeadings(const std::vector<SceneIdentity> &before, const std::vector<SceneIdentity> &after);

/// The document with every stored reference to a moved scene renamed. A record moved onto a key
/// that already held one (left behind by a scene cut long ago) replaces it. The records of a
/// deleted scene go under a key of a deleted scene (`SceneKey::isOfDeletedScene`) and its
/// register links are marked with `deletedRegisterRef`; an added scene whose text is that of a
/// deleted one, or a reclaimed one, takes the records set aside for it back. The document keeps
/// which register links each deletion marked (`markedLinks`), so that they come back too.
[[nodiscard]] TolvexDocument moved(TolvexDocument document, const Moves &moves);

/// `after` with its records following their scenes from the script `beforeText` to its own text.
[[nodiscard]] TolvexDocument following(const QString &beforeText, TolvexDocument after);

} // namespace tolvex::SceneRekey

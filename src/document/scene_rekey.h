// Keeps a document's production records on their scenes whenever the script text changes (typing,
// pasting, scene numbers added or removed, a linked source re-synced, a draft restored) and the
// scenes' keys change with it: breakdown corrections, planned shots, schedule days, review notes
// and the registers' scene links follow the scene they were made for. The records of a scene
// the change deleted are set aside under a key no scene has, never handed to a neighbour.
#pragma once

#include "core/fountain_element.h"
#include "document/tolvex_document.h"
#include "production/scene_key.h"

#include <QHash>
#include <QString>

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

/// A scene that an edit took out of the script or put into it.
struct SceneText
{
    SceneKey key;
    QString registerRef;
    /// A digest of the scene's text (heading line to the next heading, ends trimmed), the same
    /// in every run: a scene cut and pasted back whole is known again by it.
    quint64 digest = 0;

    friend bool operator==(const SceneText &, const SceneText &) = default;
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

    [[nodiscard]] bool isEmpty() const
    {
        return keys.isEmpty() && registerRefs.isEmpty() && deleted.isEmpty() && added.isEmpty();
    }
};

/// One change of a text: `removed` characters at `from` gave way to `inserted` characters.
struct Span
{
    qsizetype from = 0;
    qsizetype removed = 0;
    qsizetype inserted = 0;
};

/// The one span outside of which `before` and `after` are the same.
[[nodiscard]] Span spanBetween(QStringView before, QStringView after);

/// True when `edit` certainly leaves every scene heading of the script as it was, so that no
/// record can move: it stays within one line that is not blank before or after it, that line and
/// its neighbours are no heading either way, and it puts in or takes out nothing that opens or
/// closes a boneyard or a note. False means only that the scenes have to be looked at.
[[nodiscard]] bool leavesHeadingsAlone(QStringView before, QStringView after, const Span &edit);

/// Pairs the scenes of a text before and after `edit` by identity: a scene the edit did not
/// touch stays the scene at its shifted place; a touched one is first looked for by its whole
/// text (a scene moved or a neighbour pasted in front of it), then at its heading's shifted
/// place (its body or the end of its heading edited), then as a heading typed over from its first
/// character, and last by equal headings in order within the edited span. Scenes left without a
/// partner are listed as deleted and added.
[[nodiscard]] Moves acrossEdit(const std::vector<SceneIdentity> &before, QStringView beforeText,
                               const std::vector<SceneIdentity> &after, QStringView afterText, const Span &edit);

/// Where the scenes of the script as it once stood (`then`: their keys, in order) are now: each
/// is paired with a scene of `now` by equal headings in order (numbers aside), as `between`
/// pairs; one left without a partner was deleted since and maps to a key of a deleted scene.
[[nodiscard]] QHash<SceneKey, SceneKey> keysSince(const QList<SceneKey> &then, const std::vector<SceneIdentity> &now);

/// The register's name of a scene reference whose scene was deleted.
[[nodiscard]] QString deletedRegisterRef(const QString &ref);

/// Pairs the scenes of two versions of a script in order by their heading text, numbers aside
/// (the longest chain of equal headings), and lists the names that change between paired scenes.
/// A scene without a partner (written or cut in between) moves nothing. A register name that two
/// paired scenes would move in different directions is left where it is.
[[nodiscard]] Moves between(const std::vector<SceneIdentity> &before, const std::vector<SceneIdentity> &after);

/// The document with every stored reference to a moved scene renamed. A record moved onto a key
/// that already held one (left behind by a scene cut long ago) replaces it. The records of a
/// deleted scene go under a key of a deleted scene (`SceneKey::isOfDeletedScene`) and its
/// register links are marked with `deletedRegisterRef`; an added scene whose text is that of a
/// deleted one takes the records set aside for it back.
[[nodiscard]] TolvexDocument moved(TolvexDocument document, const Moves &moves);

/// `after` with its records following their scenes from the script `beforeText` to its own text.
[[nodiscard]] TolvexDocument following(const QString &beforeText, TolvexDocument after);

} // namespace tolvex::SceneRekey

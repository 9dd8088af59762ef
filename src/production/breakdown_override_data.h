// The user's corrections of one scene's breakdown, kept by scene key in the document.
#pragma once

#include "production/scene_breakdown.h"
#include "production/scene_key.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <optional>
#include <vector>

namespace tolvex {

struct BreakdownOverrideData
{
    /// When present, the scene's whole cast (a present empty list empties it).
    std::optional<QStringList> cast;
    /// When present, per category the whole item list; categories not named keep the engine's.
    std::optional<BreakdownElements> elements;
    /// Names given to the scene on top of its cast as the script has it (a reattach, a rename):
    /// the cast still follows the script, and these stay added. Only the writer's own list
    /// (`cast`) fixes the cast whole.
    std::optional<QStringList> addedCast = {};
    /// Per category, items given to the scene on top of its list as the script has it.
    std::optional<BreakdownElements> addedElements = {};
    /// Names the writer took out of the scene's cast as the script has it; every other name
    /// still follows the script, a speaker written in later included.
    std::optional<QStringList> removedCast = {};
    /// Per category, items the writer took out of its list as the script has it.
    std::optional<BreakdownElements> removedElements = {};

    /// The breakdown with this correction applied: a present cast replaces the cast, each entry
    /// of a present map replaces (or adds) the list under its id; then the names and items taken
    /// out leave the lists, and the added ones the lists lack follow them. The rest stays as built.
    [[nodiscard]] SceneBreakdown appliedTo(SceneBreakdown breakdown) const;

    /// This correction once the writer has made the list under `category` (`castCategory` for
    /// the cast) read `wanted`, where the script itself gives `scripted`. It is kept as what the
    /// writer changed: the wanted entries the script lacks are added, the script's entries not
    /// wanted are taken out, and the list goes on following the script in all else. Added and
    /// taken-out entries of earlier edits stay while the writer's list still agrees with them; a
    /// whole list fixed by an older edit gives way to the changes it makes. Duplicates count once.
    [[nodiscard]] BreakdownOverrideData withListEdited(const QString &category, const QStringList &scripted,
                                                       const QStringList &wanted) const;
    /// The id `withListEdited` takes for the cast.
    [[nodiscard]] static QString castCategory();

    /// What a list shows as the writer's changes to the script's own.
    struct Marks
    {
        QStringList added;
        QStringList takenOut;

        friend bool operator==(const Marks &, const Marks &) = default;
    };
    /// The changes the list under `category` makes to the script's `scripted`: the entries added
    /// and taken out; a whole list fixed by an older edit, read as the same changes, so that the
    /// script's entries it leaves out are seen and can be put back.
    [[nodiscard]] Marks marksAgainst(const QString &category, const QStringList &scripted) const;

    /// Whether the correction changes nothing: no field present.
    [[nodiscard]] bool isEmpty() const;

    /// Each key only when present.
    [[nodiscard]] QJsonObject toJson() const;
    /// Every key optional (missing or null: absent). Throws DecodingError.
    [[nodiscard]] static BreakdownOverrideData fromJson(const QJsonValue &value);

    friend bool operator==(const BreakdownOverrideData &, const BreakdownOverrideData &) = default;
};

/// The document's corrections by scene key.
using BreakdownOverrides = QHash<SceneKey, BreakdownOverrideData>;

/// The "overrideEntries" list of the breakdown side file: one {"scene", "overrides"} object per
/// key, ordered by `sceneKeyLess`, so that equal maps always write equal bytes.
[[nodiscard]] QJsonArray overrideEntriesToJson(const BreakdownOverrides &overrides);
/// Reads such a list in order; a later entry for an equal key replaces an earlier one.
/// Throws DecodingError.
[[nodiscard]] BreakdownOverrides overrideEntriesFromJson(const QJsonValue &entries);

/// The list the writer means who made `wanted` of the list shown as `shown`, where the list now
/// stands as `now` (the script or the corrections moved on since it was shown): what they added
/// to it and what they took out of it, made of `now`, its order kept and the additions after.
/// `wanted` itself when the list stands as shown.
[[nodiscard]] QStringList listEditedAsShown(const QStringList &shown, const QStringList &wanted,
                                            const QStringList &now);

/// The stored corrections once the writer has made the list under `category` of the scene `key`
/// read `wanted`, the script itself giving `scripted` (see `withListEdited`). A scene whose
/// correction comes to change nothing keeps none.
[[nodiscard]] BreakdownOverrides withListEdited(const BreakdownOverrides &stored, const SceneKey &key,
                                                const QString &category, const QStringList &scripted,
                                                const QStringList &wanted);

/// Applies the stored corrections to freshly built breakdowns, pairing breakdowns and keys by
/// position (the shorter list decides the length). Corrections whose key names no current scene
/// have no effect and are kept by the caller.
[[nodiscard]] std::vector<SceneBreakdown> applyBreakdownOverrides(std::vector<SceneBreakdown> breakdowns,
                                                                  const QList<SceneKey> &keys,
                                                                  const BreakdownOverrides &overrides);

} // namespace tolvex

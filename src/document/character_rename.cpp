// Following a character's new name from its cues to the records kept under the old one.
#include "document/character_rename.h"

#include "core/cue_name.h"
#include "core/fountain_element.h"
#include "production/scene_breakdown.h"
#include "production/scene_key.h"

#include <QHash>

#include <algorithm>

#include <optional>

namespace tolvex::CharacterRename {

namespace {

QStringList cueNames(const ParsedFountain &script)
{
    QStringList names;
    for (const FountainElement &element : script.elements) {
        if (element.type == FountainElementType::character)
            names << CueName::of(element.text);
    }
    return names;
}

QString counted(qsizetype count, const QString &singular, const QString &plural)
{
    return QString::number(count) + u' ' + (count == 1 ? singular : plural);
}

/// `cast` with `from` named `to`, the new name listed once where it first stood.
QStringList renamedCast(const QStringList &cast, const Rename &rename)
{
    QStringList result;
    for (const QString &name : cast) {
        const QString &listed = name == rename.from ? rename.to : name;
        if (listed == rename.to && result.contains(listed))
            continue;
        result << listed;
    }
    return result;
}

/// "a", "a and b", "a, b and c".
QString listed(const QStringList &items)
{
    if (items.size() < 2)
        return items.join(QString());
    return items.first(items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + items.last();
}

bool names(const std::optional<QStringList> &cast, const QString &name)
{
    return cast && cast->contains(name);
}

bool holdsProfile(const TolvexDocument &document, const QString &name)
{
    const auto found = document.castProfiles.constFind(name);
    return found != document.castProfiles.cend() && !(*found == CastProfile{});
}

/// What keeps a name in the records.
struct Uses
{
    bool profile = false;
    qsizetype corrections = 0;
    qsizetype aliases = 0;

    /// "cast profile", "2 breakdown corrections", "1 alias link", those there are.
    [[nodiscard]] QStringList words() const
    {
        QStringList words;
        if (profile)
            words << QStringLiteral("cast profile");
        if (corrections > 0)
            words << counted(corrections, QStringLiteral("breakdown correction"), QStringLiteral("breakdown corrections"));
        if (aliases > 0)
            words << counted(aliases, QStringLiteral("alias link"), QStringLiteral("alias links"));
        return words;
    }
};

Uses usesOf(const TolvexDocument &document, const QString &name)
{
    Uses uses;
    uses.profile = holdsProfile(document, name);
    for (auto it = document.castProfiles.cbegin(); it != document.castProfiles.cend(); ++it) {
        if (it.key() != name && it->aliasOf == name)
            ++uses.aliases;
    }
    for (const BreakdownOverrideData &correction : document.breakdownOverrides) {
        if (names(correction.cast, name) || names(correction.addedCast, name) || names(correction.removedCast, name))
            ++uses.corrections;
    }
    return uses;
}

/// Per scene of `after`, by its key, the names of the cues the edit left as they were: the
/// speakers a rename found in the scene, not those it brought. Cues pair one for one, in order.
QHash<SceneKey, QSet<QString>> keptSpeakers(const ParsedFountain &before, const ParsedFountain &after)
{
    const QStringList old = cueNames(before);
    std::vector<SceneBreakdown> scenes;
    std::vector<QSet<QString>> speakers;
    qsizetype cue = 0;
    for (const FountainElement &element : after.elements) {
        if (element.type == FountainElementType::sceneHeading) {
            SceneBreakdown scene;
            scene.heading = element.text;
            scene.sceneNumber = element.sceneNumber;
            scenes.push_back(std::move(scene));
            speakers.emplace_back();
        } else if (element.type == FountainElementType::character) {
            const QString name = CueName::of(element.text);
            if (!speakers.empty() && cue < old.size() && old[cue] == name)
                speakers.back().insert(name);
            ++cue;
        }
    }
    const QList<SceneKey> keys = SceneKey::keysForScenes(scenes);
    QHash<SceneKey, QSet<QString>> kept;
    for (qsizetype i = 0; i < keys.size(); ++i)
        kept.insert(keys[i], speakers[size_t(i)]);
    return kept;
}

bool removes(const TolvexDocument &document, const QString &name)
{
    for (const BreakdownOverrideData &correction : document.breakdownOverrides) {
        if (names(correction.removedCast, name))
            return true;
    }
    return false;
}

/// Drops `rename.from` from the names taken out of each scene where `rename.to` already spoke:
/// renamed there, the removal would take a speaker of the scene off its papers. A correction
/// left changing nothing goes. How many scenes dropped one.
qsizetype dropRemovalsOfSpeakers(TolvexDocument &document, const Rename &rename,
                                 const QHash<SceneKey, QSet<QString>> &speakers)
{
    qsizetype dropped = 0;
    for (auto it = document.breakdownOverrides.begin(); it != document.breakdownOverrides.end();) {
        BreakdownOverrideData &correction = it.value();
        if (!names(correction.removedCast, rename.from) || !speakers.value(it.key()).contains(rename.to)) {
            ++it;
            continue;
        }
        ++dropped;
        correction.removedCast->removeAll(rename.from);
        if (correction.removedCast->isEmpty())
            correction.removedCast.reset();
        it = correction.isEmpty() ? document.breakdownOverrides.erase(it) : std::next(it);
    }
    return dropped;
}

} // namespace

std::vector<Rename> ofCues(const ParsedFountain &before, const ParsedFountain &after)
{
    const QStringList old = cueNames(before);
    const QStringList now = cueNames(after);
    if (old.size() != now.size())
        return {};
    QHash<QString, QString> newNameOf;
    QSet<QString> ambiguous;
    std::vector<Rename> renames;
    for (qsizetype i = 0; i < old.size(); ++i) {
        if (old[i] == now[i] || ambiguous.contains(old[i]))
            continue;
        const auto found = newNameOf.constFind(old[i]);
        if (found == newNameOf.cend()) {
            newNameOf.insert(old[i], now[i]);
            renames.push_back({old[i], now[i]});
        } else if (*found != now[i]) {
            ambiguous.insert(old[i]);
        }
    }
    std::erase_if(renames, [&ambiguous](const Rename &rename) { return ambiguous.contains(rename.from); });
    return renames;
}

QSet<QString> speakingNames(const ParsedFountain &script)
{
    const QStringList names = cueNames(script);
    return QSet<QString>(names.cbegin(), names.cend());
}

bool recordsNameAnyone(const TolvexDocument &document)
{
    const auto listsAnyone = [](const std::optional<QStringList> &cast) { return cast && !cast->isEmpty(); };
    // An alias link is a profile that is not empty, under the name linked.
    if (std::any_of(document.castProfiles.cbegin(), document.castProfiles.cend(),
                    [](const CastProfile &profile) { return !(profile == CastProfile{}); }))
        return true;
    return std::any_of(document.breakdownOverrides.cbegin(), document.breakdownOverrides.cend(),
                       [&](const BreakdownOverrideData &correction) {
                           return listsAnyone(correction.cast) || listsAnyone(correction.addedCast)
                                  || listsAnyone(correction.removedCast);
                       });
}

QStringList recordsNaming(const TolvexDocument &document, const QString &name)
{
    return usesOf(document, name).words();
}

TolvexDocument renamed(TolvexDocument document, const Rename &rename)
{
    if (rename.from == rename.to || rename.to.isEmpty())
        return document;
    CastProfiles &profiles = document.castProfiles;
    // Onto a name with a profile of its own, the old profile stays, and so do the names linked
    // to it: moved, they would be played by the other character's performer.
    const bool profileStays = holdsProfile(document, rename.from) && holdsProfile(document, rename.to);
    if (profiles.contains(rename.from) && !holdsProfile(document, rename.to))
        profiles.insert(rename.to, profiles.take(rename.from));
    for (auto it = profiles.begin(); it != profiles.end(); ++it) {
        if (it->aliasOf != rename.from)
            continue;
        // A profile whose old name is now its own link would fold the character onto itself.
        if (it.key() == rename.to)
            it->aliasOf.clear();
        else if (!profileStays)
            it->aliasOf = rename.to;
    }
    for (BreakdownOverrideData &correction : document.breakdownOverrides) {
        if (names(correction.cast, rename.from))
            correction.cast = renamedCast(*correction.cast, rename);
        if (names(correction.addedCast, rename.from))
            correction.addedCast = renamedCast(*correction.addedCast, rename);
        // A name the writer took out of a scene stays out under its new name.
        if (names(correction.removedCast, rename.from))
            correction.removedCast = renamedCast(*correction.removedCast, rename);
    }
    return document;
}

TolvexDocument followReplace(TolvexDocument document, const std::vector<Rename> &renames,
                             const ParsedFountain &before, const ParsedFountain &after, QStringList &notes)
{
    const QSet<QString> stillSpeaking = speakingNames(after);
    // Looked up only for a rename of a name taken out of some scene, which few renames are.
    std::optional<QHash<SceneKey, QSet<QString>>> speakers;
    for (const Rename &rename : renames) {
        if (!stillSpeaking.contains(rename.from) && rename.from != rename.to && removes(document, rename.from)) {
            if (!speakers)
                speakers = keptSpeakers(before, after);
            if (const qsizetype dropped = dropRemovalsOfSpeakers(document, rename, *speakers)) {
                notes << QStringLiteral("%1's removal from %2 is dropped: %3 speaks there")
                             .arg(rename.from, counted(dropped, QStringLiteral("scene"), QStringLiteral("scenes")),
                                  rename.to);
            }
        }
        Uses uses = usesOf(document, rename.from);
        if (uses.words().isEmpty())
            continue;
        if (stillSpeaking.contains(rename.from)) {
            notes << QStringLiteral("%1 still has cues: its %2 stay with %1").arg(rename.from, listed(uses.words()));
            continue;
        }
        const bool profileStays = holdsProfile(document, rename.from) && holdsProfile(document, rename.to);
        document = renamed(std::move(document), rename);
        if (!profileStays) {
            notes << QStringLiteral("%1's %2 moved to %3").arg(rename.from, listed(uses.words()), rename.to);
            continue;
        }
        // The profile and the names linked to it stay together; only the pinned casts move.
        Uses staying = uses;
        staying.corrections = 0;
        uses = Uses{false, uses.corrections, 0};
        const QStringList stay = staying.words();
        const QString verb = stay.size() == 1 ? QStringLiteral("stays") : QStringLiteral("stay");
        notes << (uses.words().isEmpty()
                      ? QStringLiteral("%1's %2 %3: %4 has a cast profile of its own")
                            .arg(rename.from, listed(stay), verb, rename.to)
                      : QStringLiteral("%1's %2 moved to %3; its %4 %5, as %3 has a cast profile of its own")
                            .arg(rename.from, listed(uses.words()), rename.to, listed(stay), verb));
    }
    return document;
}

} // namespace tolvex::CharacterRename

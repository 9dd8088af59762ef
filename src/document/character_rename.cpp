// Following a character's new name from its cues to the records kept under the old one.
#include "document/character_rename.h"

#include "core/cue_name.h"
#include "core/fountain_element.h"

#include <QHash>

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

bool holdsProfile(const TolvexDocument &document, const QString &name)
{
    const auto found = document.castProfiles.constFind(name);
    return found != document.castProfiles.cend() && !(*found == CastProfile{});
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

QStringList recordsNaming(const TolvexDocument &document, const QString &name)
{
    QStringList uses;
    if (holdsProfile(document, name))
        uses << QStringLiteral("cast profile");
    qsizetype aliases = 0;
    for (auto it = document.castProfiles.cbegin(); it != document.castProfiles.cend(); ++it) {
        if (it.key() != name && it->aliasOf == name)
            ++aliases;
    }
    qsizetype corrections = 0;
    for (const BreakdownOverrideData &correction : document.breakdownOverrides) {
        if (correction.cast && correction.cast->contains(name))
            ++corrections;
    }
    if (corrections > 0)
        uses << counted(corrections, QStringLiteral("breakdown correction"), QStringLiteral("breakdown corrections"));
    if (aliases > 0)
        uses << counted(aliases, QStringLiteral("alias link"), QStringLiteral("alias links"));
    return uses;
}

TolvexDocument renamed(TolvexDocument document, const Rename &rename)
{
    if (rename.from == rename.to || rename.to.isEmpty())
        return document;
    CastProfiles &profiles = document.castProfiles;
    if (profiles.contains(rename.from) && !holdsProfile(document, rename.to))
        profiles.insert(rename.to, profiles.take(rename.from));
    for (auto it = profiles.begin(); it != profiles.end(); ++it) {
        // A profile whose old name is now its own link would fold the character onto itself.
        if (it->aliasOf == rename.from)
            it->aliasOf = it.key() == rename.to ? QString() : rename.to;
    }
    for (BreakdownOverrideData &correction : document.breakdownOverrides) {
        if (correction.cast && correction.cast->contains(rename.from))
            correction.cast = renamedCast(*correction.cast, rename);
    }
    return document;
}

TolvexDocument followReplace(TolvexDocument document, const std::vector<Rename> &renames,
                             const QSet<QString> &stillSpeaking, QStringList &notes)
{
    for (const Rename &rename : renames) {
        QStringList uses = recordsNaming(document, rename.from);
        if (uses.isEmpty())
            continue;
        if (stillSpeaking.contains(rename.from)) {
            notes << QStringLiteral("%1 still has cues: its %2 stay with %1").arg(rename.from, listed(uses));
            continue;
        }
        const bool profileStays = holdsProfile(document, rename.from) && holdsProfile(document, rename.to);
        document = renamed(std::move(document), rename);
        if (!profileStays) {
            notes << QStringLiteral("%1's %2 moved to %3").arg(rename.from, listed(uses), rename.to);
            continue;
        }
        uses.removeFirst();
        notes << (uses.isEmpty() ? QStringLiteral("%1's cast profile stays: %2 has one of its own").arg(rename.from, rename.to)
                                 : QStringLiteral("%1's %2 moved to %3; its cast profile stays, as %3 has one of its own")
                                       .arg(rename.from, listed(uses), rename.to));
    }
    return document;
}

} // namespace tolvex::CharacterRename

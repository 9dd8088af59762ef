// Folds every profiled character name onto the one character it is an alias of.
#pragma once

#include "core/cast_profile.h"

#include <QHash>
#include <QString>

namespace tolvex {

/// Built once from a snapshot of the profiles, then read-only. Names are matched exactly and
/// case-sensitively (under canonical equivalence); nothing is trimmed and cue extensions such as
/// "(V.O.)" are not removed, so callers pass names in the form of the profile keys.
class CastAliasResolver
{
public:
    CastAliasResolver() = default;

    /// Follows each profile's `aliasOf` link while it points at another profiled name. A chain
    /// ends at an empty link or at a name without a profile; a chain that runs into a circle
    /// resolves to the starting name itself. Always terminates.
    explicit CastAliasResolver(const CastProfiles &profiles);

    /// The canonical name of a profiled character; any other name comes back unchanged.
    [[nodiscard]] QString canonicalName(const QString &name) const;

    /// One entry per profile key, including names that are their own canonical name.
    [[nodiscard]] const QHash<QString, QString> &canonicalNameFor() const { return m_canonicalNameFor; }

    friend bool operator==(const CastAliasResolver &a, const CastAliasResolver &b)
    {
        return a.m_canonicalNameFor == b.m_canonicalNameFor;
    }

private:
    QHash<QString, QString> m_canonicalNameFor;
    /// Composed form -> profile key, so that a decomposed "JOSÉ" finds the precomposed key.
    QHash<QString, QString> m_keyByComposedName;
};

} // namespace tolvex

#include "core/cast_alias_resolver.h"

#include "core/text.h"

#include <QSet>

namespace tolvex {

CastAliasResolver::CastAliasResolver(const CastProfiles &profiles)
{
    m_canonicalNameFor.reserve(profiles.size());
    m_keyByComposedName.reserve(profiles.size());
    for (auto it = profiles.cbegin(); it != profiles.cend(); ++it) {
        // Two keys that differ only in composition are one name; the first in key order wins.
        const QString composed = text::canonical(it.key());
        if (!m_keyByComposedName.contains(composed))
            m_keyByComposedName.insert(composed, it.key());
    }

    const auto profileKeyFor = [this](const QString &name) -> std::optional<QString> {
        const auto found = m_keyByComposedName.constFind(text::canonical(name));
        if (found == m_keyByComposedName.constEnd())
            return std::nullopt;
        return *found;
    };

    for (auto it = profiles.cbegin(); it != profiles.cend(); ++it) {
        const QString &name = it.key();
        QString current = name;
        QSet<QString> visited{text::canonical(name)};
        QString canonicalName;
        for (;;) {
            const QString &target = profiles.value(current).aliasOf;
            const auto targetKey = target.isEmpty() ? std::nullopt : profileKeyFor(target);
            if (!targetKey) {
                canonicalName = current;   // an empty link, or one to a name nobody profiled
                break;
            }
            const QString composedTarget = text::canonical(*targetKey);
            if (visited.contains(composedTarget)) {
                // The links run in a circle: none of its names is more canonical than another.
                canonicalName = name;
                break;
            }
            visited.insert(composedTarget);
            current = *targetKey;
        }
        m_canonicalNameFor.insert(name, canonicalName);
    }
}

QString CastAliasResolver::canonicalName(const QString &name) const
{
    const auto exact = m_canonicalNameFor.constFind(name);
    if (exact != m_canonicalNameFor.constEnd())
        return *exact;
    const auto key = m_keyByComposedName.constFind(text::canonical(name));
    if (key != m_keyByComposedName.constEnd())
        return m_canonicalNameFor.value(*key, name);
    return name;
}

} // namespace tolvex

// Counting cues, roles and the roster.
#include "casting/cast_counts.h"

#include <QSet>

namespace tolvex {

CastCounts CastCountsBuilder::build(const QStringList &cueNames, const CastProfiles &profiles,
                                    const CastAliasResolver &resolver)
{
    // The set drops repeated labels, so a name cued forty times counts once here and is resolved
    // once.
    const QSet<QString> cues(cueNames.cbegin(), cueNames.cend());
    QSet<QString> roles;
    for (const QString &cue : cues)
        roles.insert(resolver.canonicalName(cue));

    qint64 silent = 0;
    for (auto it = profiles.cbegin(); it != profiles.cend(); ++it) {
        // A cued non-speaking profile already counts through its cue. Three cues resolving to two
        // names, plus one uncued silent profile, give 3, 2 and 3.
        if (it.value().isNonSpeaking && !cues.contains(it.key()))
            ++silent;
    }
    return {qint64(cues.size()), qint64(roles.size()), qint64(roles.size()) + silent};
}

} // namespace tolvex

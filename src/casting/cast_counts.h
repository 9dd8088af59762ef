// How many cues, roles and roster places the script's cast has.
#pragma once

#include "core/cast_alias_resolver.h"
#include "core/cast_profile.h"

#include <QString>
#include <QStringList>

namespace tolvex {

struct CastCounts
{
    qint64 speakingCues = 0;    ///< distinct cue labels
    qint64 speakingRoles = 0;   ///< distinct characters after alias resolution
    qint64 roster = 0;          ///< speaking roles plus profiled non-speaking characters never cued

    friend bool operator==(const CastCounts &, const CastCounts &) = default;
};

namespace CastCountsBuilder {

/// `cueNames` may repeat names. A non-speaking profile adds to the roster only when its own name
/// is no cue; those profiles are counted as they are, without alias resolution.
[[nodiscard]] CastCounts build(const QStringList &cueNames, const CastProfiles &profiles,
                               const CastAliasResolver &resolver);

} // namespace CastCountsBuilder

} // namespace tolvex

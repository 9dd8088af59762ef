// Turns a parsed script into one breakdown per scene: heading parts, speaking cast and keyword
// suggestions for every department.
#pragma once

#include "core/fountain_element.h"
#include "production/scene_breakdown.h"

#include <QString>

#include <vector>

namespace tolvex {

class BreakdownEngine
{
public:
    /// What a scene heading says about where and when.
    struct HeadingParts
    {
        QString intExt;      ///< "INT.", "EXT.", "INT./EXT.", "EXT./INT.", "EST." or "I/E."; or empty
        QString timeOfDay;   ///< upper-case words after the last qualifying hyphen; or empty
        QString location;    ///< the rest, trimmed; never ends in the hyphens before the time

        friend bool operator==(const HeadingParts &, const HeadingParts &) = default;
    };

    /// One breakdown per scene heading, in script order, each with a fresh id. Only top-level
    /// elements are read; anything before the first heading belongs to no scene. Never fails.
    [[nodiscard]] static std::vector<SceneBreakdown> build(const ParsedFountain &script);

    /// The prefix (case-insensitive, with its period), the time of day (case-sensitive, at the
    /// end after a hyphen) and the location between them, read from the heading as it prints:
    /// a note the writer left in it is part of none.
    [[nodiscard]] static HeadingParts analyzeHeading(const QString &heading);

    /// A character cue as a cast name (see CueName::of). Empty when nothing is left.
    [[nodiscard]] static QString castName(const QString &cue);
};

} // namespace tolvex

// Cast rows merged by alias: one group per role, the canonical row and the rows of its aliases.
#pragma once

#include "core/cast_breakdown_row.h"

#include <vector>

namespace tolvex {

/// Works on the rows alone: an alias link is followed only to a character that has a row in the
/// same list. Names are compared exactly (case and blanks count), links used as stored.
struct CastGrouping
{
    struct Group
    {
        CastBreakdownRow canonical;              ///< unchanged, with its own counts
        std::vector<CastBreakdownRow> aliases;   ///< input order; empty without aliases

        /// Distinct scene keys (heading and number) over the canonical row and every alias row.
        [[nodiscard]] qint64 mergedSceneCount() const;
        /// Sum over those keys of the eighths of each key's first listing, the canonical row
        /// first, then the aliases in order.
        [[nodiscard]] qint64 mergedPageEighths() const;

        friend bool operator==(const Group &, const Group &) = default;
    };

    /// Groups in the order their canonical name is first reached walking the rows in input order.
    std::vector<Group> groups;

    CastGrouping() = default;
    /// Every row lands in exactly one group. A chain of links ends at a row without a link or
    /// at a link to a name without a row; a walk that comes back to a name it visited (a cycle,
    /// a self link) leaves the starting row canonical on its own. Never fails.
    explicit CastGrouping(const std::vector<CastBreakdownRow> &rows);

    friend bool operator==(const CastGrouping &, const CastGrouping &) = default;
};

} // namespace tolvex

// The stored location groups resolved against the slugs of the current script.
#pragma once

#include "production/consolidation_data.h"
#include "production/location_list.h"

#include <QString>
#include <QUuid>

#include <vector>

namespace tolvex {

/// A stored group with its members looked up in the current location list.
struct ProductionLocationGroup
{
    QUuid id;
    QString displayName;
    GroupOrigin origin = GroupOrigin::suggested;
    LocationMeta meta;
    /// The entries its member keys name, in member-key order; a key listed twice gives its
    /// entry twice, a key the script no longer has gives nothing.
    std::vector<LocationListEntry> members;

    [[nodiscard]] qsizetype sceneCount() const;
    [[nodiscard]] int totalEighths() const;
    [[nodiscard]] QString totalEighthsDisplay() const;

    friend bool operator==(const ProductionLocationGroup &, const ProductionLocationGroup &) = default;
};

struct LocationConsolidationView
{
    std::vector<ProductionLocationGroup> confirmed;   ///< stored order
    std::vector<ProductionLocationGroup> suggested;   ///< stored order
    std::vector<LocationListEntry> unmapped;          ///< entries no stored group claims, list order
    qsizetype slugCount = 0;                          ///< entries the view was built from

    /// Each confirmed group counts once and every slug outside the confirmed groups counts as a
    /// location of its own. A slug that confirmed groups list more than once is taken out once,
    /// so repeated keys never make the count smaller than the locations really are.
    [[nodiscard]] qsizetype productionLocationCount() const;
    [[nodiscard]] qsizetype suggestedCount() const { return qsizetype(suggested.size()); }

    friend bool operator==(const LocationConsolidationView &, const LocationConsolidationView &) = default;
};

namespace LocationConsolidationBuilder {

/// Resolves `locations` against `entries`. Member keys are matched exactly against the
/// upper-cased entry names (a later entry wins a tie); a group none of whose keys match is left
/// out. Every key of every stored group, matched or not and of either origin, is claimed.
[[nodiscard]] LocationConsolidationView build(const std::vector<LocationListEntry> &entries,
                                              const ConsolidationMap<LocationMeta> &locations);

} // namespace LocationConsolidationBuilder

} // namespace tolvex

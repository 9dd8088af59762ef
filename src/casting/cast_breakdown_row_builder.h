// Builds the casting rows of the speaking characters from the profiles and the scenes they are in.
#pragma once

#include "core/cast_breakdown_row.h"
#include "core/cast_profile.h"
#include "core/fountain_element.h"

#include <QHash>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace tolvex {

/// One scene a character is in, as the window indexes the scene breakdowns' cast lists.
struct CharacterSceneEntry
{
    qsizetype sceneIndex = 0;             ///< position of the scene among the breakdowns
    std::optional<QString> sceneNumber;
    QString heading;

    friend bool operator==(const CharacterSceneEntry &, const CharacterSceneEntry &) = default;
};

/// Character name -> the scenes whose cast lists hold it, in scene order.
using CharacterSceneIndex = QHash<QString, std::vector<CharacterSceneEntry>>;

class CastBreakdownRowBuilder
{
public:
    /// One row per entry of `characters` (name and cue count; the count is not used), in that
    /// order; a name listed twice gives two equal rows. A name without a profile gets the empty
    /// profile; a name missing from the index has no scenes.
    ///
    /// A scene's length is measured from the heading at the entry's scene position when that
    /// heading still has the entry's text and number, so scenes that repeat a heading each keep
    /// their own length; otherwise from the first heading with that text and number, and 1 when
    /// the script has no such heading any more.
    [[nodiscard]] static std::vector<CastBreakdownRow> rows(const std::vector<std::pair<QString, qint64>> &characters,
                                                            const CastProfiles &profiles,
                                                            const CharacterSceneIndex &characterScenes,
                                                            const ParsedFountain &script);

    /// The row's page eighths as display text ("1 3/8").
    [[nodiscard]] static QString pagesText(const CastBreakdownRow &row);
};

} // namespace tolvex

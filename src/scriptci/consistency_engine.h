// The deterministic consistency checkup: page and cast figures plus five checks for the drift a
// script collects over many drafts (cast profiles, sluglines, times of day, scene numbers and the
// shooting schedule).
#pragma once

#include "core/cast_profile.h"
#include "core/fountain_element.h"
#include "production/scene_key.h"
#include "production/schedule.h"
#include "scriptci/consistency_report.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace tolvex {

/// Stateless; every function is pure, never fails and may run on any thread.
class ConsistencyEngine
{
public:
    /// The metrics and the findings of the six checks (cast, slugline variants, time of day,
    /// scene numbers, schedule, characters no font draws), sorted with sortFindings.
    [[nodiscard]] static ConsistencyReport analyze(const ParsedFountain &parsed, const CastProfiles &castProfiles,
                                                   const Schedule &schedule);

    /// One warning for each distinct character of the title page or the script that neither
    /// `bodyFont` nor any installed font standing in for it can draw, so that it would print as an
    /// empty box: titled with the character's name, placed at the first scene that holds it (none
    /// when only the title page or the text before the first scene does), in order of first
    /// occurrence.
    [[nodiscard]] static std::vector<ConsistencyFinding> undrawableCharacterFindings(const ParsedFountain &parsed,
                                                                                     const QFont &bodyFont);

    /// Figures from one pagination without notes and the runtime band of the body pages.
    [[nodiscard]] static ConsistencyMetrics computeMetrics(const ParsedFountain &parsed);

    /// Profiles nobody speaks (blank profiles never count), sorted by name; then, when the
    /// document has any profile, one parent listing the speaking characters without one.
    [[nodiscard]] static std::vector<ConsistencyFinding> cueCastFindings(const ParsedFountain &parsed,
                                                                         const CastProfiles &castProfiles);
    /// Headings that share a key but not the spelling most of them use.
    [[nodiscard]] static std::vector<ConsistencyFinding> sluglineFindings(const ParsedFountain &parsed);
    /// Time-of-day words one edit away from the vocabulary, in script order.
    [[nodiscard]] static std::vector<ConsistencyFinding> timeOfDayFindings(const ParsedFountain &parsed);
    /// Repeated numbers (errors), then integer numbers smaller than their numbered neighbour
    /// before them, each in script order.
    [[nodiscard]] static std::vector<ConsistencyFinding> sceneNumberFindings(const ParsedFountain &parsed);
    /// Scenes missing from the schedule, then scheduled scenes no longer in the script; nothing
    /// for a schedule without days.
    [[nodiscard]] static std::vector<ConsistencyFinding> scheduleDriftFindings(const ParsedFountain &parsed,
                                                                               const Schedule &schedule);

    /// The 21 time-of-day words, multi-word entries with one space between words.
    [[nodiscard]] static const QSet<QString> &standardTimesOfDay();

    /// Trimmed, upper-cased, dashes made hyphens, spaces and tabs removed, then "." and "-"
    /// stripped from both ends: "int. kitchen – day" gives "INT.KITCHEN-DAY".
    [[nodiscard]] static QString canonicalSlug(const QString &heading);
    /// The spelling with the highest count; a tie goes to the one first in code-point order.
    /// Empty for an empty map.
    [[nodiscard]] static QString mostCommonSpelling(const QHash<QString, int> &counts);
    /// The upper-cased last piece after a hyphen or dash; none without a dash or when the piece
    /// is blank.
    [[nodiscard]] static std::optional<QString> timeOfDayToken(const QString &heading);
    /// Optimal-string-alignment distance (adjacent swaps cost 1) over user-perceived characters
    /// compared by canonical equivalence.
    [[nodiscard]] static int osaDistance(const QString &a, const QString &b);

    /// The heading, with " (#number)" when the key has a non-empty number.
    [[nodiscard]] static QString sceneKeyLabel(const SceneKey &key);
    /// Labels joined by "; "; past `limit` labels the rest is counted as "; … (+n more)".
    [[nodiscard]] static QString joinedSceneList(const QList<SceneKey> &keys, int limit);
};

} // namespace tolvex

// Re-sync of a linked source: compares the scenes of a re-imported script with the scene keys the
// document's production data refer to, and reports what no longer finds its scene. Nothing is
// removed: a key whose scene comes back in a later version finds it again.
#pragma once

#include "core/title_page_info.h"
#include "document/file_node.h"
#include "document/source_link.h"
#include "production/breakdown_override_data.h"
#include "production/scene_breakdown.h"
#include "production/scene_key.h"
#include "production/schedule.h"
#include "production/shot_list.h"

#include <QList>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace tolvex {

class HighlandReSync
{
public:
    enum class QuarantineReason { sceneNotFound };

    /// A breakdown override whose scene is not in the re-imported script.
    struct QuarantinedOverride
    {
        QString heading;
        std::optional<QString> sceneNumber;
        QuarantineReason reason = QuarantineReason::sceneNotFound;
        BreakdownOverrideData data;

        /// The reason has one value and is not compared.
        friend bool operator==(const QuarantinedOverride &a, const QuarantinedOverride &b)
        {
            return a.heading == b.heading && a.sceneNumber == b.sceneNumber && a.data == b.data;
        }
    };

    struct Summary
    {
        qsizetype newSceneCount = 0;
        qsizetype overridesReattached = 0;
        QList<QuarantinedOverride> quarantined;    ///< in scene-key order
        QList<SceneKey> droppedScheduleRefs;       ///< each once, in schedule order
        QList<SceneKey> orphanedShotScenes;        ///< in scene-key order

        /// Something no longer finds its scene; the two counts play no part.
        [[nodiscard]] bool hasIssues() const
        {
            return !quarantined.isEmpty() || !droppedScheduleRefs.isEmpty() || !orphanedShotScenes.isEmpty();
        }

        friend bool operator==(const Summary &, const Summary &) = default;
    };

    struct MergeResult
    {
        BreakdownOverrides overrides;   ///< always the overrides given
        Schedule schedule;              ///< always the schedule given
        Summary summary;

        friend bool operator==(const MergeResult &, const MergeResult &) = default;
    };

    /// Matches keys exactly (heading, scene number, occurrence) against the keys of `newScenes`,
    /// the breakdowns of the re-imported script in script order.
    [[nodiscard]] static MergeResult merge(const std::vector<SceneBreakdown> &newScenes,
                                           const BreakdownOverrides &overrides, const Schedule &schedule,
                                           const ShotList &shotList);
    /// The same for a Fountain text, parsed and broken down first.
    [[nodiscard]] static MergeResult merge(const QString &newScriptText, const BreakdownOverrides &overrides,
                                           const Schedule &schedule, const ShotList &shotList);

    /// Heading, then scene number (absent as the empty text), then occurrence; texts by code point
    /// after canonical composition.
    [[nodiscard]] static bool sceneKeyOrder(const SceneKey &a, const SceneKey &b);
};

class HighlandResyncCoordinator
{
public:
    /// A re-sync that found a changed script.
    struct Resynced
    {
        QString scriptBody;
        TitlePageInfo titlePage;
        std::map<QString, FileNode> importedResources;
        BreakdownOverrides overrides;
        Schedule schedule;
        QString newContentHash;
        HighlandReSync::Summary summary;

        /// Imported resources are compared by their names only.
        friend bool operator==(const Resynced &a, const Resynced &b);
    };

    /// One re-sync attempt.
    struct Outcome
    {
        enum class Kind {
            resynced,
            noLink,          ///< no link, or a format that is not supported
            sourceMissing,   ///< the bookmark does not resolve or the file cannot be read
            unchanged,       ///< the script text has the hash already stored in the link
            importFailed,    ///< the source was read but its importer refused it
        };

        Kind kind = Kind::noLink;
        std::optional<Resynced> resynced;   ///< for `resynced`
        QString errorMessage;               ///< for `importFailed`: the importer's own message

        [[nodiscard]] static Outcome of(Kind kind) { return {kind, std::nullopt, {}}; }

        friend bool operator==(const Outcome &, const Outcome &) = default;
    };

    /// Finds the linked source, re-imports it with the importer of its format and, when its
    /// script text changed, merges it with the document's production data. A source that is
    /// there but fails to import gives `importFailed` with the importer's message, so the
    /// window does not tell the user the file is missing when it is broken.
    [[nodiscard]] static Outcome attempt(const std::optional<SourceLink> &link, const BreakdownOverrides &overrides,
                                         const Schedule &schedule, const ShotList &shotList);
};

} // namespace tolvex

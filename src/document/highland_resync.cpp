/*
 * Re-imports a linked script and checks which scene keys in the production data still match one of
 * its scenes. An attempt runs from link to file to importer to content hash, and only a changed
 * hash reaches the merge. The merge changes no data: it passes the overrides and schedule through
 * and puts its findings in a summary. Expected failures come back as an outcome kind, so the
 * import exceptions caught here do not reach the caller.
 */
#include "document/highland_resync.h"

#include "core/fountain_parser.h"
#include "document/fdx_importer.h"
#include "document/file_limits.h"
#include "document/highland_importer.h"
#include "production/breakdown_engine.h"

#include <QSet>

#include <algorithm>

namespace tolvex {

bool HighlandReSync::sceneKeyOrder(const SceneKey &a, const SceneKey &b)
{
    return sceneKeyLess(a, b);
}

HighlandReSync::MergeResult HighlandReSync::merge(const std::vector<SceneBreakdown> &newScenes,
                                                  const BreakdownOverrides &overrides, const Schedule &schedule,
                                                  const ShotList &shotList)
{
    // Keys are built from the whole scene list at once because a key includes its occurrence,
    // which tells scenes with the same heading and number apart.
    const QList<SceneKey> newKeys = SceneKey::keysForScenes(newScenes);
    const QSet<SceneKey> known(newKeys.begin(), newKeys.end());

    Summary summary;
    summary.newSceneCount = qsizetype(newScenes.size());

    QList<SceneKey> overrideKeys = overrides.keys();
    // Sorting makes the quarantine list independent of the order in which the container returns
    // its keys.
    std::sort(overrideKeys.begin(), overrideKeys.end(), sceneKeyOrder);
    for (const SceneKey &key : std::as_const(overrideKeys)) {
        if (known.contains(key)) {
            ++summary.overridesReattached;
            continue;
        }
        // The entry carries a copy of the override's data, while the override itself stays in the
        // returned set. With overrides for A, B and C and a script holding A and C, two are
        // reattached and B is listed here.
        summary.quarantined.append({key.heading, key.sceneNumber, QuarantineReason::sceneNotFound, overrides.value(key)});
    }

    QSet<SceneKey> dropped;
    for (const ShootDay &day : schedule.days) {
        for (const SceneKey &ref : day.sceneRefs) {
            // A scene split over several days is reported once, at its first mention: with only A
            // known, days [A, X] and [X, Y] give X, Y.
            if (known.contains(ref) || dropped.contains(ref))
                continue;
            dropped.insert(ref);
            summary.droppedScheduleRefs.append(ref);
        }
    }

    // Only the keys are looked at, so a scene with an empty shot entry is reported too.
    for (auto it = shotList.entriesByScene.keyBegin(); it != shotList.entriesByScene.keyEnd(); ++it) {
        if (!known.contains(*it))
            summary.orphanedShotScenes.append(*it);
    }
    std::sort(summary.orphanedShotScenes.begin(), summary.orphanedShotScenes.end(), sceneKeyOrder);

    return {overrides, schedule, std::move(summary)};
}

HighlandReSync::MergeResult HighlandReSync::merge(const QString &newScriptText, const BreakdownOverrides &overrides,
                                                  const Schedule &schedule, const ShotList &shotList)
{
    return merge(BreakdownEngine::build(FountainParser::parseBody(newScriptText)), overrides, schedule, shotList);
}

bool operator==(const HighlandResyncCoordinator::Resynced &a, const HighlandResyncCoordinator::Resynced &b)
{
    // The four-iterator form also returns false when the sizes differ. Both maps iterate in key
    // order, so names can be compared pairwise.
    const auto sameNames = std::equal(a.importedResources.begin(), a.importedResources.end(),
                                      b.importedResources.begin(), b.importedResources.end(),
                                      [](const auto &x, const auto &y) { return x.first == y.first; });
    return a.scriptBody == b.scriptBody && a.titlePage == b.titlePage && sameNames && a.overrides == b.overrides
           && a.schedule == b.schedule && a.newContentHash == b.newContentHash && a.summary == b.summary;
}

HighlandResyncCoordinator::Outcome HighlandResyncCoordinator::attempt(const std::optional<SourceLink> &link,
                                                                      const BreakdownOverrides &overrides,
                                                                      const Schedule &schedule, const ShotList &shotList)
{
    using Kind = Outcome::Kind;
    if (!link || !SourceLink::supportedFormats().contains(link->format))
        return Outcome::of(Kind::noLink);
    const std::optional<QUrl> url = link->resolveURL();
    if (!url)
        return Outcome::of(Kind::sourceMissing);

    const QString path = url->toLocalFile();
    const bool highland = link->format == SourceLink::highlandFormat();
    ImportPayload payload;
    try {
        FileLimits::checkScriptFile(path);
        if (highland) {
            // The script alone tells whether anything changed: the bundle's other files (a
            // picture can take hundreds of megabytes) are read only for a script that did. The
            // payload is named as the link knows the file.
            payload = HighlandImporter::importFile(path, link->originalFilename, HighlandImporter::Resources::leave);
            // An unchanged payload keeps its empty resource folder, which does no harm because the
            // hash check after the try block returns before it is used.
            if (SourceLink::contentHash(payload.scriptBody) != link->lastSyncedContentHash)
                payload = HighlandImporter::importFile(path, link->originalFilename);
        } else {
            FileNode source = FileNode::readFrom(path);
            if (!source.isFile())
                return Outcome::of(Kind::sourceMissing);
            // The importers name the payload after the node; the link keeps the name the user knows.
            source.setPreferredName(link->originalFilename);
            payload = FDXImporter::importFile(source);
        }
    } catch (const FileLimitError &error) {
        return {Kind::importFailed, std::nullopt, error.message()};
    } catch (const HighlandImporter::HighlandImportError &error) {
        // This handler must stand before the ImportError one, its base class, which would
        // otherwise report a folder at the path as a failed import.
        if (error.kind() == HighlandImporter::HighlandImportError::Kind::notARegularFile)
            return Outcome::of(Kind::sourceMissing);
        return {Kind::importFailed, std::nullopt, error.message()};
    } catch (const ImportError &error) {
        return {Kind::importFailed, std::nullopt, error.message()};
    } catch (const FileError &) {
        return Outcome::of(Kind::sourceMissing);
    }

    // Hashed again from the payload in hand, since the file may have changed between the two
    // Highland reads; the stored hash then belongs to the text being merged.
    const QString hash = SourceLink::contentHash(payload.scriptBody);
    if (hash == link->lastSyncedContentHash)
        return Outcome::of(Kind::unchanged);

    HighlandReSync::MergeResult merged = HighlandReSync::merge(payload.scriptBody, overrides, schedule, shotList);
    // The script body is moved only now, after the hash and the merge have read it.
    Resynced resynced{std::move(payload.scriptBody), std::move(payload.titlePage), std::move(payload.importedResources),
                      std::move(merged.overrides), std::move(merged.schedule), hash, std::move(merged.summary)};
    return {Kind::resynced, std::move(resynced), {}};
}

} // namespace tolvex

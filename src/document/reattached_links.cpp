/*
 * Finds the mark that a scene's deletion left in the document and uses it to move or list the
 * links of songs, background groups and flags. Both entry points look the mark up through the same
 * search, so a listing made before a reattachment speaks of the same links. Reattaching consumes
 * the mark, so listing has to come first.
 */
#include "document/reattached_links.h"

#include "document/scene_rekey.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace tolvex::ReattachedLinks {

namespace {

/// The mark of the deletion that set records aside under `deleted`. A text deleted more than
/// once was set aside one probe after another, in the order it went, as it was marked.
std::optional<qsizetype> markOf(const QList<SceneRekey::MarkedLinks> &marks, const SceneKey &deleted)
{
    QList<qsizetype> ofThatText;
    qint64 probe = 0;
    for (qsizetype m = 0; m < marks.size(); ++m) {
        const SceneRekey::SceneText &scene = marks[m].scene;
        if (scene.key.heading != deleted.heading || scene.key.sceneNumber != deleted.sceneNumber)
            continue;
        // The base key's occurrence less the deleted one gives the probe: a base of -100 and a
        // deleted key at -102 give 2.
        const qint64 p = SceneRekey::deletedKey(scene.key, scene.digest, 0).occurrence - deleted.occurrence;
        // No deletion probes past as many marks as there are.
        if (p < 0 || p >= marks.size())
            continue;
        ofThatText << m;
        probe = p;
    }
    if (ofThatText.isEmpty())
        return std::nullopt;
    // Marks taken out by givenTo shorten this list, so the probe can point past its end: probe 1
    // with one match left takes index 0.
    return ofThatText[std::min<qsizetype>(probe, ofThatText.size() - 1)];
}

void giveLink(QStringList &refs, const QString &marked, const QString &registerRef)
{
    const qsizetype at = refs.indexOf(marked);
    // A link that is no longer in the record is not added back.
    if (at < 0)
        return;
    // Given "5", the list "2 (deleted)", "5" becomes just "5"; given "7" it becomes "7", "5",
    // keeping the link's place.
    if (refs.contains(registerRef))
        refs.removeAt(at);
    else
        refs[at] = registerRef;
}

} // namespace

TolvexDocument givenTo(TolvexDocument document, const SceneKey &deleted, const QString &registerRef)
{
    const std::optional<qsizetype> mark = markOf(document.markedLinks, deleted);
    if (!mark)
        return document;
    const SceneRekey::MarkedLinks links = document.markedLinks.takeAt(*mark);
    for (MusicCue &cue : document.musicCues.cues) {
        // The id is checked as well as the name, so a record this mark does not list keeps its
        // links.
        if (links.records.contains(cue.id))
            giveLink(cue.sceneRefs, links.ref, registerRef);
    }
    for (BackgroundBucket &bucket : document.background.buckets) {
        if (links.records.contains(bucket.id))
            giveLink(bucket.sceneRefs, links.ref, registerRef);
    }
    for (ProductionFlag &flag : document.productionFlags.flags) {
        if (links.records.contains(flag.id))
            giveLink(flag.sceneRefs, links.ref, registerRef);
    }
    return document;
}

QStringList linesOf(const TolvexDocument &document, const SceneKey &deleted)
{
    const std::optional<qsizetype> mark = markOf(document.markedLinks, deleted);
    if (!mark)
        return {};
    const SceneRekey::MarkedLinks &links = document.markedLinks[*mark];
    const auto named = [](const QString &name) { return name.trimmed().isEmpty() ? QStringLiteral("(untitled)") : name.trimmed(); };
    QStringList lines;
    for (const MusicCue &cue : document.musicCues.cues) {
        // The link must still be there, as giveLink would otherwise change nothing for this
        // record.
        if (links.records.contains(cue.id) && cue.sceneRefs.contains(links.ref))
            lines << QStringLiteral("Song: ") + named(cue.title);
    }
    for (const BackgroundBucket &bucket : document.background.buckets) {
        if (links.records.contains(bucket.id) && bucket.sceneRefs.contains(links.ref))
            lines << QStringLiteral("Background: ") + named(bucket.name);
    }
    for (const ProductionFlag &flag : document.productionFlags.flags) {
        if (links.records.contains(flag.id) && flag.sceneRefs.contains(links.ref))
            lines << QStringLiteral("Flag: ") + named(flag.summary.isEmpty() ? title(flag.category) : flag.summary);
    }
    return lines;
}

} // namespace tolvex::ReattachedLinks

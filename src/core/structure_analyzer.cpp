#include "core/structure_analyzer.h"

#include "core/json_coding.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvex {

namespace {

/// The page a fraction of the script falls on, halves away from zero.
int pageAt(double fraction, int totalPages)
{
    return int(std::round(fraction * totalPages));
}

int sceneCountIn(const std::vector<StructureAnalyzer::SceneAnchor> &scenes, int start, int end)
{
    return int(std::count_if(scenes.begin(), scenes.end(), [&](const StructureAnalyzer::SceneAnchor &scene) {
        return scene.startPage >= start && scene.startPage <= end;
    }));
}

int readInt(const json::ObjectReader &reader, const QString &key)
{
    const qint64 value = reader.requiredInt(key);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        reader.fail(key, QStringLiteral("is out of range"));
    return int(value);
}

} // namespace

const std::vector<StructureAnalyzer::CanonicalBeat> &StructureAnalyzer::canonicalBeats()
{
    static const std::vector<CanonicalBeat> beats = {
        {QStringLiteral("Inciting Incident"), 0.12}, {QStringLiteral("Act I Break"), 0.25},
        {QStringLiteral("Midpoint"), 0.5},           {QStringLiteral("Act II Break"), 0.75},
        {QStringLiteral("Climax"), 0.88},
    };
    return beats;
}

StructureMap StructureAnalyzer::analyze(const std::vector<SceneAnchor> &scenes, int totalPages)
{
    std::vector<SceneAnchor> sorted = scenes;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const SceneAnchor &a, const SceneAnchor &b) { return a.startPage < b.startPage; });

    StructureMap map;
    map.totalPages = std::max(totalPages, 0);
    if (totalPages <= 0 || sorted.empty())
        return map;
    const int p = totalPages;

    for (const CanonicalBeat &canonical : canonicalBeats()) {
        const int target = pageAt(canonical.fraction, p);
        const int targetPage = target <= 0 ? 1 : std::min(target, p);
        // The scene running on the target page: the last one started by then. Among scenes
        // starting on one page the latest in the input wins, which the stable sort keeps last.
        auto running = std::find_if(sorted.rbegin(), sorted.rend(),
                                    [&](const SceneAnchor &scene) { return scene.startPage <= targetPage; });
        const SceneAnchor &scene = running == sorted.rend() ? sorted.front() : *running;
        map.beats.push_back({canonical.name, canonical.fraction, targetPage, scene.number, scene.heading,
                             scene.startPage});
    }

    const int firstBreak = std::clamp(pageAt(0.25, p), 1, p);
    const int secondBreak = std::clamp(pageAt(0.75, p), 1, p);
    const int secondStart = std::min(firstBreak + 1, p);
    const std::pair<int, int> spans[] = {
        {1, firstBreak},
        {std::min(secondStart, secondBreak), std::max(secondStart, secondBreak)},
        {std::min(secondBreak + 1, p), p},
    };
    const QString names[] = {QStringLiteral("Act I"), QStringLiteral("Act II"), QStringLiteral("Act III")};
    for (int i = 0; i < 3; ++i) {
        const auto [start, end] = spans[i];
        map.acts.push_back({names[i], start, end, sceneCountIn(sorted, start, end),
                            double(end - start + 1) / double(p)});
    }
    return map;
}

QJsonObject StructureMap::Beat::toJson() const
{
    return {
        {QStringLiteral("name"), name},
        {QStringLiteral("canonicalFraction"), canonicalFraction},
        {QStringLiteral("targetPage"), targetPage},
        {QStringLiteral("sceneNumber"), sceneNumber},
        {QStringLiteral("sceneHeading"), sceneHeading},
        {QStringLiteral("sceneStartPage"), sceneStartPage},
    };
}

StructureMap::Beat StructureMap::Beat::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("beat"));
    Beat beat;
    beat.name = reader.requiredString(QStringLiteral("name"));
    beat.canonicalFraction = reader.requiredDouble(QStringLiteral("canonicalFraction"));
    beat.targetPage = readInt(reader, QStringLiteral("targetPage"));
    beat.sceneNumber = reader.requiredString(QStringLiteral("sceneNumber"));
    beat.sceneHeading = reader.requiredString(QStringLiteral("sceneHeading"));
    beat.sceneStartPage = readInt(reader, QStringLiteral("sceneStartPage"));
    return beat;
}

QJsonObject StructureMap::Act::toJson() const
{
    return {
        {QStringLiteral("name"), name},
        {QStringLiteral("startPage"), startPage},
        {QStringLiteral("endPage"), endPage},
        {QStringLiteral("sceneCount"), sceneCount},
        {QStringLiteral("fractionOfWhole"), fractionOfWhole},
    };
}

StructureMap::Act StructureMap::Act::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("act"));
    Act act;
    act.name = reader.requiredString(QStringLiteral("name"));
    act.startPage = readInt(reader, QStringLiteral("startPage"));
    act.endPage = readInt(reader, QStringLiteral("endPage"));
    act.sceneCount = readInt(reader, QStringLiteral("sceneCount"));
    act.fractionOfWhole = reader.requiredDouble(QStringLiteral("fractionOfWhole"));
    return act;
}

QJsonObject StructureMap::toJson() const
{
    QJsonArray beatArray;
    for (const Beat &beat : beats)
        beatArray.append(beat.toJson());
    QJsonArray actArray;
    for (const Act &act : acts)
        actArray.append(act.toJson());
    return {
        {QStringLiteral("totalPages"), totalPages},
        {QStringLiteral("beats"), beatArray},
        {QStringLiteral("acts"), actArray},
    };
}

StructureMap StructureMap::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("structure map"));
    StructureMap map;
    map.totalPages = readInt(reader, QStringLiteral("totalPages"));
    map.beats = reader.requiredList<std::vector<Beat>>(QStringLiteral("beats"));
    map.acts = reader.requiredList<std::vector<Act>>(QStringLiteral("acts"));
    return map;
}

} // namespace tolvex

// The conventional three-act shape laid over a script of a given length: act boundaries at a
// quarter and three quarters, five story beats at fixed fractions, each named by its scene.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <vector>

namespace tolvex {

struct StructureMap
{
    struct Beat
    {
        QString name;
        double canonicalFraction = 0;
        int targetPage = 0;
        QString sceneNumber;
        QString sceneHeading;
        int sceneStartPage = 0;

        [[nodiscard]] QJsonObject toJson() const;
        /// Every key required; throws DecodingError.
        [[nodiscard]] static Beat fromJson(const QJsonValue &value);
        friend bool operator==(const Beat &, const Beat &) = default;
    };

    struct Act
    {
        QString name;
        int startPage = 0;
        int endPage = 0;   ///< inclusive
        int sceneCount = 0;
        double fractionOfWhole = 0;

        [[nodiscard]] int pageCount() const { return endPage - startPage + 1; }

        [[nodiscard]] QJsonObject toJson() const;
        /// Every key required; throws DecodingError.
        [[nodiscard]] static Act fromJson(const QJsonValue &value);
        friend bool operator==(const Act &, const Act &) = default;
    };

    int totalPages = 0;
    std::vector<Beat> beats;   ///< the five canonical beats in order, or none
    std::vector<Act> acts;     ///< Act I, II and III, or none

    [[nodiscard]] QJsonObject toJson() const;
    /// Strict: every key of the map, its beats and acts must be present with its type.
    [[nodiscard]] static StructureMap fromJson(const QJsonValue &value);
    friend bool operator==(const StructureMap &, const StructureMap &) = default;
};

class StructureAnalyzer
{
public:
    /// One scene as the analyzer sees it.
    struct SceneAnchor
    {
        QString number;
        QString heading;
        int startPage = 0;   ///< pages count from 1

        friend bool operator==(const SceneAnchor &, const SceneAnchor &) = default;
    };

    struct CanonicalBeat
    {
        QString name;
        double fraction = 0;
    };

    /// Inciting Incident 0.12, Act I Break 0.25, Midpoint 0.5, Act II Break 0.75, Climax 0.88.
    [[nodiscard]] static const std::vector<CanonicalBeat> &canonicalBeats();

    /// The map for `totalPages` pages. With no scenes or no pages it has no beats and no acts
    /// (and `totalPages` 0 when negative). Each beat names the scene running on its target page,
    /// or the earliest scene when none has started yet; an anchor outside 1...totalPages counts in
    /// no act.
    [[nodiscard]] static StructureMap analyze(const std::vector<SceneAnchor> &scenes, int totalPages);
};

} // namespace tolvex

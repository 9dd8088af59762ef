// The deterministic summary of one paginated script: pages, sheets, scenes, locations, runtime
// and where every scene heading stands in the page flow.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <vector>

namespace tolvex {

struct ScriptReport
{
    struct Scene
    {
        int index = 0;          ///< the heading's scene index from pagination, else its place in the list
        QString number;         ///< the heading's scene number; empty when it has none
        QString heading;        ///< the heading's text as parsed
        int startPage = 0;      ///< 1-based body page holding the heading (the title page not counted)
        double yFraction = 0;   ///< points from the top of the page body to the heading, over 648
        double absPosition = 0; ///< startPage + yFraction

        [[nodiscard]] QJsonObject toJson() const;
        /// Every key is required. Throws DecodingError.
        [[nodiscard]] static Scene fromJson(const QJsonValue &value);

        friend bool operator==(const Scene &, const Scene &) = default;
    };

    int pageCount = 0;       ///< body pages: those not carrying a title page
    int sheetCount = 0;      ///< all pages, the title page included
    int sceneCount = 0;      ///< entries in `scenes`
    int locationCount = 0;   ///< distinct location keys among the headings
    int runtimeLow = 0;      ///< minutes
    int runtimeHigh = 0;     ///< minutes
    int runtimePoint = 0;    ///< minutes
    QString runtimeBand;     ///< as shown to the user ("95–110 min" and the like)
    std::vector<Scene> scenes;   ///< one per heading on the body pages, in page order

    /// The place a heading names, for counting distinct locations: the heading upper-cased, without
    /// a leading "INT.", "EXT.", "EST.", "I/E.", "INT/EXT.", "INT" or "EXT" (the first that
    /// matches), cut before its last " - ", trimmed. "INT./EXT. CAR" gives "/EXT. CAR" and
    /// "INTERIOR LOBBY" gives "ERIOR LOBBY": the prefixes are matched literally.
    [[nodiscard]] static QString locationKey(QStringView heading);

    /// Whole minutes of a runtime text: "1h 35m" 95, "2h" 120, "45 min" 45, "" 0. A piece that is
    /// no decimal number counts 0.
    [[nodiscard]] static int runtimeMinutes(QStringView runtime);

    [[nodiscard]] QJsonObject toJson() const;
    /// Every key is required. Throws DecodingError.
    [[nodiscard]] static ScriptReport fromJson(const QJsonValue &value);

    friend bool operator==(const ScriptReport &, const ScriptReport &) = default;
};

} // namespace tolvex

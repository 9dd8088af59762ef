// The deterministic summary of one paginated script: pages, sheets, scenes, locations, runtime
// and where every scene heading stands in the page flow.
#pragma once

#include "core/fountain_element.h"
#include "core/pagination_engine.h"
#include "core/title_page_info.h"

#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <optional>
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

    /// The report of paginated `pages` and the parsed `elements` they were cut from. A heading's
    /// offset is where pagination placed it: the heights and gaps of the items above it on its
    /// page, a dual-dialogue block counting its taller column and the blank line before it.
    [[nodiscard]] static ScriptReport build(const std::vector<PaginatedPage> &pages,
                                            const std::vector<FountainElement> &elements);
    /// Paginates `elements` on the standard page first.
    [[nodiscard]] static ScriptReport build(const std::vector<FountainElement> &elements,
                                            const std::optional<TitlePageInfo> &titlePage, bool includeNotes);
    /// Parses and paginates a Fountain text first.
    [[nodiscard]] static ScriptReport build(const QString &fountain, bool includeNotes);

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

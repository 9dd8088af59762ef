/*
 * Reduces a paginated script to page, scene and location counts, a runtime estimate and the
 * position of each scene heading, and carries that summary to and from JSON. The three build
 * overloads form a chain: text is parsed, elements are paginated, and the resulting pages are
 * walked once, so a caller enters at the stage it already has. The walk fills the scene list
 * first, because the scene and location counts are derived from it, and the runtime estimate needs
 * the finished page count.
 */
#include "scriptci/script_report.h"

#include "core/fountain_parser.h"
#include "core/json_coding.h"
#include "core/page_geometry.h"
#include "core/runtime_estimator.h"
#include "core/text.h"
#include "scriptci/script_text.h"
#include "scriptci/stored_int.h"

#include <QJsonArray>
#include <QSet>

namespace tolvex {

namespace {

/// The height an item takes on its page, as pagination placed it.
int placedHeight(const FountainElement &element)
{
    // A dual-dialogue block has no text of its own; its columns are what fills the page.
    if (element.type == FountainElementType::dualDialogue)
        return PaginationEngine::dualDialogueHeight(element);
    return PaginationEngine::measuredHeight(element);
}

/// The blank space pagination leaves above an item that is not first on its page.
int gapBefore(const FountainElement &element)
{
    // The blank space above a dual-dialogue block is fixed at one line here and does not go
    // through blankLinesBefore.
    if (element.type == FountainElementType::dualDialogue)
        return PaginationEngine::lineHeight;
    return PaginationEngine::lineHeight * blankLinesBefore(element.type);
}

} // namespace

ScriptReport ScriptReport::build(const std::vector<PaginatedPage> &pages, const std::vector<FountainElement> &elements)
{
    ScriptReport report;
    int bodyPage = 0;
    for (const PaginatedPage &page : pages) {
        // A title page leaves bodyPage alone but still counts as a sheet: one title page and three
        // body pages give pageCount 3 and sheetCount 4.
        if (page.titlePage)
            continue;
        ++bodyPage;
        // Only the items down to the page's last heading need measuring.
        qsizetype lastHeading = -1;
        // A page without a heading leaves lastHeading at -1, so the measuring loop below does not
        // run for it.
        for (qsizetype j = 0; j < qsizetype(page.items.size()); ++j) {
            if (page.items[size_t(j)].element.type == FountainElementType::sceneHeading)
                lastHeading = j;
        }
        int bottom = 0;   // the bottom of the items so far, in points below the top of the body
        for (qsizetype j = 0; j <= lastHeading; ++j) {
            const PaginatedItem &item = page.items[size_t(j)];
            // The first item sits at the very top, its gap dropped; each later one starts below
            // the previous bottom plus its own gap.
            const int top = j == 0 ? 0 : bottom + gapBefore(item.element);
            if (item.element.type == FountainElementType::sceneHeading) {
                Scene scene;
                // Without an index from pagination, the number of scenes collected so far serves,
                // so a first heading gets 0.
                scene.index = item.sceneIndex.value_or(int(report.scenes.size()));
                scene.number = item.element.sceneNumber.value_or(QString());
                scene.heading = item.element.text;
                scene.startPage = bodyPage;
                // The double divisor keeps the fraction that integer division would cut to 0. With
                // a body of 648 points, a heading 162 points down body page 3 gets yFraction 0.25
                // and absPosition 3.25.
                scene.yFraction = top / double(PaginationEngine::bodyHeight);
                scene.absPosition = bodyPage + scene.yFraction;
                report.scenes.push_back(std::move(scene));
            }
            // Nothing below the last heading is placed, so its own height is not needed.
            if (j < lastHeading)
                bottom = top + placedHeight(item.element);
        }
    }
    report.pageCount = bodyPage;
    report.sheetCount = int(pages.size());
    report.sceneCount = int(report.scenes.size());

    const RuntimeEstimator::Estimate runtime = RuntimeEstimator::estimate(elements, report.pageCount);
    report.runtimeLow = runtime.range.low;
    report.runtimeHigh = runtime.range.high;
    report.runtimeBand = runtime.band;
    // The point estimate is taken from its text form, so it must be parsed back into minutes.
    report.runtimePoint = runtimeMinutes(runtime.pointText);

    // "INT. KITCHEN - DAY" and "EXT. KITCHEN - NIGHT" share the key "KITCHEN" and count once. An
    // empty key, as from a bare "INT.", counts as a location too.
    QSet<QString> locations;
    for (const Scene &scene : report.scenes)
        locations.insert(locationKey(scene.heading));
    report.locationCount = int(locations.size());
    return report;
}

ScriptReport ScriptReport::build(const std::vector<FountainElement> &elements,
                                 const std::optional<TitlePageInfo> &titlePage, bool includeNotes)
{
    // includeNotes reaches pagination only; the runtime estimate receives the full element list
    // either way, and notes affect it through the page count.
    return build(PaginationEngine::paginate(elements, titlePage, PageGeometry::standard(), includeNotes), elements);
}

ScriptReport ScriptReport::build(const QString &fountain, bool includeNotes)
{
    const ParsedFountain parsed = FountainParser::parse(fountain);
    return build(parsed.elements, parsed.titlePage, includeNotes);
}

QString ScriptReport::locationKey(QStringView heading)
{
    // Order matters because the first match ends the search: with "INT" ahead of "INT/EXT.", the
    // heading "INT/EXT. CAR" would leave "/EXT. CAR" instead of "CAR".
    static const QString prefixes[] = {
        QStringLiteral("INT."), QStringLiteral("EXT."), QStringLiteral("EST."), QStringLiteral("I/E."),
        QStringLiteral("INT/EXT."), QStringLiteral("INT"), QStringLiteral("EXT"),
    };
    // Upper-casing comes before the prefix test, so "int. kitchen" matches too.
    QString key = text::uppercased(heading.toString());
    for (const QString &prefix : prefixes) {
        if (key.startsWith(prefix)) {
            key.remove(0, prefix.size());
            break;
        }
    }
    // Only the last part is cut: "INT. HOUSE - KITCHEN - DAY" keeps "HOUSE - KITCHEN", while "INT.
    // HOUSE - KITCHEN" keeps just "HOUSE".
    const qsizetype dash = key.lastIndexOf(QLatin1String(" - "));
    if (dash >= 0)
        key.truncate(dash);
    // Trimming waits until here because removing the prefix leaves the blank that followed it.
    return text::uppercased(detail::trimmedOfInlineBlanks(key).toString());
}

int ScriptReport::runtimeMinutes(QStringView runtime)
{
    // Text that is not a whole number, or one too large for an int, adds 0 instead of failing the
    // sum.
    const auto number = [](QStringView digits) {
        bool ok = false;
        const int value = digits.toInt(&ok, 10);
        return ok ? value : 0;
    };
    int minutes = 0;
    // Pieces add up, so "2h 5m" gives 120 + 5 = 125. The unit "min" must stand apart: "45min" ends
    // in neither h nor m, fails as a number and adds 0.
    for (QStringView piece : runtime.split(u' ', Qt::SkipEmptyParts)) {
        if (piece.endsWith(u'h'))
            minutes += 60 * number(piece.chopped(1));
        else if (piece.endsWith(u'm'))
            minutes += number(piece.chopped(1));
        else if (piece != u"min")
            minutes += number(piece);
    }
    return minutes;
}

QJsonObject ScriptReport::Scene::toJson() const
{
    // These keys must stay the same as those fromJson reads, since it requires each of them.
    return {
        {QStringLiteral("index"), index},
        {QStringLiteral("number"), number},
        {QStringLiteral("heading"), heading},
        {QStringLiteral("startPage"), startPage},
        {QStringLiteral("yFraction"), yFraction},
        {QStringLiteral("absPosition"), absPosition},
    };
}

ScriptReport::Scene ScriptReport::Scene::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("script report scene"));
    Scene scene;
    scene.index = detail::requiredStoredInt(reader, QStringLiteral("index"));
    scene.number = reader.requiredString(QStringLiteral("number"));
    scene.heading = reader.requiredString(QStringLiteral("heading"));
    scene.startPage = detail::requiredStoredInt(reader, QStringLiteral("startPage"));
    // Both positions are read as stored; absPosition is not recomputed from startPage and
    // yFraction.
    scene.yFraction = reader.requiredDouble(QStringLiteral("yFraction"));
    scene.absPosition = reader.requiredDouble(QStringLiteral("absPosition"));
    return scene;
}

QJsonObject ScriptReport::toJson() const
{
    QJsonArray sceneArray;
    for (const Scene &scene : scenes)
        sceneArray.append(scene.toJson());
    return {
        {QStringLiteral("pageCount"), pageCount},
        {QStringLiteral("sheetCount"), sheetCount},
        {QStringLiteral("sceneCount"), sceneCount},
        {QStringLiteral("locationCount"), locationCount},
        {QStringLiteral("runtimeLow"), runtimeLow},
        {QStringLiteral("runtimeHigh"), runtimeHigh},
        {QStringLiteral("runtimePoint"), runtimePoint},
        {QStringLiteral("runtimeBand"), runtimeBand},
        {QStringLiteral("scenes"), sceneArray},
    };
}

ScriptReport ScriptReport::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("script report"));
    ScriptReport report;
    // The counts are likewise taken as stored, not recounted from the scene list.
    report.pageCount = detail::requiredStoredInt(reader, QStringLiteral("pageCount"));
    report.sheetCount = detail::requiredStoredInt(reader, QStringLiteral("sheetCount"));
    report.sceneCount = detail::requiredStoredInt(reader, QStringLiteral("sceneCount"));
    report.locationCount = detail::requiredStoredInt(reader, QStringLiteral("locationCount"));
    report.runtimeLow = detail::requiredStoredInt(reader, QStringLiteral("runtimeLow"));
    report.runtimeHigh = detail::requiredStoredInt(reader, QStringLiteral("runtimeHigh"));
    report.runtimePoint = detail::requiredStoredInt(reader, QStringLiteral("runtimePoint"));
    report.runtimeBand = reader.requiredString(QStringLiteral("runtimeBand"));
    report.scenes = reader.requiredList<std::vector<Scene>>(QStringLiteral("scenes"));
    return report;
}

} // namespace tolvex

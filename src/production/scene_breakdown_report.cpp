/*
 * Gathers the breakdowns of a script's scenes into one report: an entry per scene, a pull list per
 * department and the background report. build() works out refs, lengths, keys and repeat counts
 * first, as lists that run parallel to the breakdowns, and the loops then join them by index, so
 * all of them must keep the scenes' order. Pull lists turn the data round, from items per scene to
 * scenes per item. Background types are gathered with refs that tell repeated scenes apart, while
 * scene entries keep the bare ref.
 */
#include "production/scene_breakdown_report.h"

#include "core/text.h"
#include "production/breakdown_category.h"
#include "production/page_eighths.h"
#include "production/repeated_headings.h"
#include "production/scene_key.h"

#include <QHash>
#include <QSet>

namespace tolvex {

namespace {

QString castId()
{
    return QStringLiteral("cast");
}

QString extrasId()
{
    return QStringLiteral("extras");
}

/// Blank means nothing is left once spaces and tabs are trimmed; line breaks are not blank.
bool isBlankItem(const QString &item)
{
    return text::trimmedView(item).isEmpty();
}

QStringList nonBlankItems(const SceneBreakdown &breakdown, const QString &categoryId)
{
    // Blank items are dropped but the others are kept untrimmed and with their duplicates, so a
    // scene entry shows them as the breakdown has them; only pullItems merges. An unknown category
    // gives an empty list.
    QStringList kept;
    for (const QString &item : breakdown.elements.value(categoryId)) {
        if (!isBlankItem(item))
            kept.append(item);
    }
    return kept;
}

/// Every category of the table but "cast" and "extras", in table order.
const QList<BreakdownCategory> &departmentCategories()
{
    // Filled on the first call and kept for the rest of the run, so the reference handed out stays
    // valid.
    static const QList<BreakdownCategory> departments = [] {
        QList<BreakdownCategory> list;
        for (const BreakdownCategory &category : BreakdownCategory::all()) {
            if (category.id != castId() && category.id != extrasId())
                list.append(category);
        }
        return list;
    }();
    return departments;
}

// One item while its scenes are being gathered. The list keeps the refs in scene order for
// printing, and the set answers quickly whether a ref is already in it; the two must be added to
// together.
struct InProgress
{
    // The spelling met first, trimmed; later spellings of the same item don't change it.
    QString displayName;
    QStringList refs;
    QSet<QString> refSet;
};

} // namespace

QStringList SceneBreakdownReportBuilder::refs(const std::vector<SceneBreakdown> &breakdowns)
{
    QStringList refs;
    refs.reserve(qsizetype(breakdowns.size()));
    for (size_t i = 0; i < breakdowns.size(); ++i) {
        const std::optional<QString> &number = breakdowns[i].sceneNumber;
        const QString trimmed = number ? text::trimmed(*number) : QString();
        refs.append(trimmed.isEmpty() ? QString::number(i + 1) : trimmed);
    }
    return refs;
}

std::vector<DepartmentPullItem> SceneBreakdownReportBuilder::pullItems(const std::vector<SceneBreakdown> &breakdowns,
                                                                       const QStringList &refs,
                                                                       const QString &categoryId)
{
    // Items stay in the order they are first met, and the hash holds places in this list, not
    // pointers, because the list may move its records as it grows. With "Bottle" in scene 1 and
    // "bottle " in scene 3, the result is one item, "Bottle", with refs 1 and 3.
    std::vector<InProgress> gathered;
    QHash<QString, size_t> byKey;
    // Scenes past the end of the shorter list are left out, so a caller needs one ref per
    // breakdown to have them all counted.
    for (size_t i = 0; i < breakdowns.size() && qsizetype(i) < refs.size(); ++i) {
        const QString &ref = refs[qsizetype(i)];
        for (const QString &item : breakdowns[i].elements.value(categoryId)) {
            const QString trimmed = text::trimmed(item);
            if (trimmed.isEmpty())
                continue;
            const QString key = text::lowercased(trimmed);
            auto found = byKey.constFind(key);
            if (found == byKey.constEnd()) {
                found = byKey.insert(key, gathered.size());
                gathered.push_back({trimmed, {}, {}});
            }
            InProgress &record = gathered[*found];
            // An item named twice in a scene counts once there. The test is on the ref's text, so
            // two scenes that share a ref count as one unless the caller has made their refs
            // differ.
            if (!record.refSet.contains(ref)) {
                record.refSet.insert(ref);
                record.refs.append(ref);
            }
        }
    }
    std::vector<DepartmentPullItem> items;
    items.reserve(gathered.size());
    for (InProgress &record : gathered)
        items.push_back({std::move(record.displayName), std::move(record.refs)});
    return items;
}

BackgroundReport SceneBreakdownReportBuilder::backgroundReport(const std::vector<SceneBreakdown> &breakdowns,
                                                               const QStringList &refs)
{
    const QList<SceneKey> keys = SceneKey::keysForScenes(breakdowns);
    const QList<qint64> sameHeading = RepeatedHeadings::sameHeadingCounts(keys);
    BackgroundReport report;
    for (size_t i = 0; i < breakdowns.size() && qsizetype(i) < refs.size(); ++i) {
        const SceneBreakdown &breakdown = breakdowns[i];
        QStringList items = nonBlankItems(breakdown, extrasId());
        // A scene without background gets no entry, so an entry's place in the report is not its
        // scene's index; refs, keys and counts are looked up by the scene's index.
        if (items.isEmpty())
            continue;
        report.scenes.push_back({refs[qsizetype(i)], breakdown.heading, breakdown.intExt, breakdown.timeOfDay,
                                 std::move(items), keys[qsizetype(i)].occurrence, sameHeading[qsizetype(i)]});
    }
    // These types use the refs as given; build() replaces them with ones gathered from marked
    // refs.
    report.types = pullItems(breakdowns, refs, extrasId());
    return report;
}

SceneBreakdownReport SceneBreakdownReportBuilder::build(const std::vector<SceneBreakdown> &breakdowns,
                                                        const PageEighthsCalculator &lengths)
{
    const QStringList sceneRefs = refs(breakdowns);
    const std::vector<std::optional<int>> eighths = lengths.eighthsForScenes(breakdowns);
    const QList<SceneKey> keys = SceneKey::keysForScenes(breakdowns);
    const QList<qint64> sameHeading = RepeatedHeadings::sameHeadingCounts(keys);

    SceneBreakdownReport report;
    report.scenes.reserve(breakdowns.size());
    for (size_t i = 0; i < breakdowns.size(); ++i) {
        const SceneBreakdown &breakdown = breakdowns[i];
        SceneBreakdownEntry entry;
        entry.ref = sceneRefs[qsizetype(i)];
        entry.heading = breakdown.heading;
        entry.intExt = breakdown.intExt;
        entry.timeOfDay = breakdown.timeOfDay;
        entry.location = breakdown.location;
        entry.occurrence = keys[qsizetype(i)].occurrence;
        entry.sameHeadingCount = sameHeading[qsizetype(i)];
        entry.eighths = eighths[i];
        // Cast names are copied as they are, blanks included, which is why the loop below passes
        // over the "cast" category. Extras are not passed over: they show up in the scene's entry
        // as well as in the background report.
        entry.cast = breakdown.cast;
        for (const BreakdownCategory &category : BreakdownCategory::all()) {
            if (category.id == castId())
                continue;
            QStringList items = nonBlankItems(breakdown, category.id);
            if (!items.isEmpty())
                entry.categories.push_back({category.id, category.label, std::move(items)});
        }
        report.scenes.push_back(std::move(entry));
    }

    // Scenes that repeat a heading and number share a ref; the pull lists name and count each
    // of them, so an item needed in both is needed in two scenes.
    QStringList pullRefs = sceneRefs;
    // Two scenes numbered 12 with the same heading become "12 (1 of 2)" and "12 (2 of 2)", so a
    // lamp needed in both lists two refs; with the bare "12" pullItems would list one. The copy
    // leaves sceneRefs unmarked for the background scenes below.
    for (qsizetype i = 0; i < pullRefs.size(); ++i)
        pullRefs[i] += RepeatedHeadings::marker(keys[i].occurrence, sameHeading[i]);
    for (const BreakdownCategory &category : departmentCategories()) {
        std::vector<DepartmentPullItem> items = pullItems(breakdowns, pullRefs, category.id);
        if (!items.empty())
            report.departments.push_back({category.id, category.label, std::move(items)});
    }
    // The bare refs go in here because each background scene carries its occurrence and count,
    // from which the exporter adds the marker itself; marked refs would print it twice.
    report.background = backgroundReport(breakdowns, sceneRefs);
    // The types have no such fields, so their refs must hold the marker already. This has to
    // follow the line above, which fills in types from the bare refs.
    report.background.types = pullItems(breakdowns, pullRefs, extrasId());
    return report;
}

SceneBreakdownReport SceneBreakdownReportBuilder::build(const std::vector<SceneBreakdown> &breakdowns,
                                                        const ParsedFountain &script)
{
    // The calculator is made for this one call and lasts until the other build returns.
    return build(breakdowns, PageEighthsCalculator(script));
}

} // namespace tolvex

/*
 * Sorts scenes into strip classes by searching their INT/EXT text and time of day for known words,
 * and translates each class to and from its text forms. One table drives the list of classes, both
 * names and the reverse lookup.
 */
#include "production/strip_classifier.h"

#include "core/regex.h"
#include "core/text.h"
#include "production/scene_breakdown.h"

namespace tolvex {

namespace {

struct StripInfo
{
    StripColorType type;
    const char16_t *raw;
    const char16_t *label;
};

// rawValue and label use the enum value as an index here, so the rows must keep the order of
// StripColorType.
constexpr StripInfo kStrips[] = {
    {StripColorType::dayInt, u"dayInt", u"Day INT"},
    {StripColorType::dayExt, u"dayExt", u"Day EXT"},
    {StripColorType::nightInt, u"nightInt", u"Night INT"},
    {StripColorType::nightExt, u"nightExt", u"Night EXT"},
    {StripColorType::other, u"other", u"Other"},
};

} // namespace

const std::vector<StripColorType> &allStripColorTypes()
{
    static const std::vector<StripColorType> all = [] {
        std::vector<StripColorType> list;
        for (const auto &s : kStrips)
            list.push_back(s.type);
        return list;
    }();
    return all;
}

QString rawValue(StripColorType type)
{
    return QString::fromUtf16(kStrips[static_cast<int>(type)].raw);
}

QString label(StripColorType type)
{
    return QString::fromUtf16(kStrips[static_cast<int>(type)].label);
}

std::optional<StripColorType> stripColorTypeFromRaw(const QString &raw)
{
    for (const auto &s : kStrips) {
        if (raw == QStringView(s.raw))
            return s.type;
    }
    return std::nullopt;
}

StripColorType StripClassifier::classify(const QString &intExt, const QString &timeOfDay)
{
    // The word edges keep NIGHT from matching inside MIDNIGHT, which is therefore listed itself.
    static const Regex night(u"\\b(NIGHT|EVENING|DUSK|MIDNIGHT|LATE NIGHT)\\b");
    const QString place = text::uppercased(intExt);
    // Interior wins when both are present: "INT./EXT." is classed as INT. Text with neither is
    // "other", whatever the time.
    const bool interior = place.contains(QStringLiteral("INT"));
    const bool exterior = !interior && place.contains(QStringLiteral("EXT"));
    if (!interior && !exterior)
        return StripColorType::other;
    // Whatever does not match counts as day, an empty time included.
    const bool atNight = night.contains(text::uppercased(timeOfDay));
    if (interior)
        return atNight ? StripColorType::nightInt : StripColorType::dayInt;
    return atNight ? StripColorType::nightExt : StripColorType::dayExt;
}

StripColorType StripClassifier::classify(const SceneBreakdown &breakdown)
{
    return classify(breakdown.intExt, breakdown.timeOfDay);
}

} // namespace tolvex

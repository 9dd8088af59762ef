/*
 * Keeps the facts of each flag category in one table, and moves flags to and from JSON. Questions
 * about a category go straight to its row by the enum's number, while a stored raw value is found
 * by walking the rows. Detected candidates pass through `pending`, which drops those a flag
 * already covers, and `fromCandidate` makes a flag of one. Writing and reading use the same keys,
 * so the two sides must change together.
 */
#include "production/production_flag_data.h"

#include "core/json_coding.h"

#include <algorithm>

namespace tolvex {

namespace {

struct CategoryFacts
{
    FlagCategory category;
    // This text is what saved flags hold for their category. Changing it leaves flags saved
    // earlier with a value that no row matches; the other texts in a row are not saved with a
    // flag.
    const char16_t *raw;
    const char16_t *title;
    const char16_t *departments;
    SpecialtyBurden burden;
    bool inStuntVFXBreakdown;
    bool inRiskRegister;
    const char16_t *handlingNote;
};

// One row per category, in declaration order.
constexpr CategoryFacts kCategories[] = {
    {FlagCategory::firearm, u"firearm", u"Firearm / weapons", u"Armorer / props", SpecialtyBurden::medium, true, true,
     u"Armorer, blanks/permits, heightened safety protocol \u2014 routine but not free."},
    {FlagCategory::stunt, u"stunt", u"Stunt", u"Stunt coordinator", SpecialtyBurden::high, true, true,
     u"Stunt coordinator, rehearsal days, pads/rigging, performer safety \u2014 scales fast with ambition."},
    {FlagCategory::vehicle, u"vehicle", u"Vehicle action", u"Stunts / picture cars", SpecialtyBurden::high, true, true,
     u"Picture cars, stunt drivers, road permits, possible process/insert work."},
    {FlagCategory::explosion, u"explosion", u"Explosion / pyro", u"Special effects (SPFX)", SpecialtyBurden::high, true,
     true, u"Pyro is highly regulated \u2014 licensed SPFX, safety perimeter, permits; a major budget line."},
    {FlagCategory::vfx, u"vfx", u"VFX", u"VFX supervisor", SpecialtyBurden::high, true, false,
     u"Post-production cost; shots add up quickly and land after the shoot is over."},
    {FlagCategory::fire, u"fire", u"Fire", u"Special effects (SPFX)", SpecialtyBurden::high, true, true,
     u"Practical fire = SPFX crew, fire-safety officer, permits, insurance \u2014 one of the priciest things to shoot."},
    {FlagCategory::water, u"water", u"Water", u"Safety / SPFX", SpecialtyBurden::medium, false, true,
     u"Safety divers, tanks or location, slow turnarounds when actors are wet."},
    {FlagCategory::heights, u"heights", u"Heights / falls", u"Stunt coordinator", SpecialtyBurden::medium, true, true,
     u"Rigging, fall protection, stunt/safety oversight."},
    {FlagCategory::minor, u"minor", u"Minor (child performer)", u"Production / legal (minor permits)",
     SpecialtyBurden::medium, false, true,
     u"Restricted work hours, set teacher, welfare \u2014 a real schedule drag."},
    {FlagCategory::animal, u"animal", u"Animal", u"Animal wrangler / AHA", SpecialtyBurden::medium, false, true,
     u"Wrangler, humane oversight (AHA), added insurance and time."},
    {FlagCategory::weather, u"weather", u"Weather", u"Production / SPFX", SpecialtyBurden::medium, false, true,
     u"Free if practical; FX rain/snow towers are a meaningful add."},
    {FlagCategory::period, u"period", u"Period", u"Production design", SpecialtyBurden::low, false, true,
     u"Production-design spread (sets, wardrobe, picture cars) rather than a day-of specialty gate."},
};

// The enum's number is the row's index. A category added to the enum needs its row at the same
// place in the table, or the questions below would answer from another row or read past the end.
const CategoryFacts &facts(FlagCategory category)
{
    return kCategories[int(category)];
}

} // namespace

QString rawValue(FlagCategory category)
{
    return QString::fromUtf16(facts(category).raw);
}

// The match is exact, letter case included: "fire" gives a category, "Fire" gives none.
std::optional<FlagCategory> flagCategoryFromRaw(const QString &raw)
{
    for (const CategoryFacts &row : kCategories) {
        if (raw == QStringView(row.raw))
            return row.category;
    }
    return std::nullopt;
}

// The list is built on the first call and kept for the rest of the run, so the returned reference
// stays valid. It follows the order of the table.
const QList<FlagCategory> &allFlagCategories()
{
    static const QList<FlagCategory> categories = [] {
        QList<FlagCategory> list;
        for (const CategoryFacts &row : kCategories)
            list.append(row.category);
        return list;
    }();
    return categories;
}

QString title(FlagCategory category)
{
    return QString::fromUtf16(facts(category).title);
}

QString suggestedDepartments(FlagCategory category)
{
    return QString::fromUtf16(facts(category).departments);
}

QString handlingNote(FlagCategory category)
{
    return QString::fromUtf16(facts(category).handlingNote);
}

SpecialtyBurden burden(FlagCategory category)
{
    return facts(category).burden;
}

// This and `inRiskRegister` are set apart from each other: a stunt is in both, VFX only in the
// breakdown and water only in the risk register.
bool inStuntVFXBreakdown(FlagCategory category)
{
    return facts(category).inStuntVFXBreakdown;
}

bool inRiskRegister(FlagCategory category)
{
    return facts(category).inRiskRegister;
}

QString label(SpecialtyBurden burden)
{
    switch (burden) {
    case SpecialtyBurden::low: return QStringLiteral("Lower burden");
    case SpecialtyBurden::medium: return QStringLiteral("Medium burden");
    case SpecialtyBurden::high: return QStringLiteral("High specialty burden");
    }
    // Reached only by a value outside the three levels, such as one made by a cast.
    return {};
}

std::optional<SpecialtyBurden> specialtyBurdenFromRaw(qint64 raw)
{
    // The range is checked before the cast, which would accept other numbers too: 2 gives a level,
    // while 3 and -1 give none.
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return SpecialtyBurden(raw);
}

// Takes over the category, the phrase and the one scene of the candidate. The id, summary and
// notes stay as a new flag has them.
ProductionFlag ProductionFlag::fromCandidate(const ProductionFlagCandidate &candidate)
{
    ProductionFlag flag;
    flag.category = candidate.category;
    flag.sceneRefs = QStringList{candidate.sceneRef};
    flag.sourcePhrase = candidate.sourcePhrase;
    return flag;
}

// Every key is written even when its text or list is empty, because `fromJson` asks for each as
// required. The category goes out as its raw text, not its number, so reordering the enum and the
// table together leaves saved flags readable.
QJsonObject ProductionFlag::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), json::uuidText(id));
    object.insert(QStringLiteral("category"), rawValue(category));
    object.insert(QStringLiteral("summary"), summary);
    object.insert(QStringLiteral("notes"), notes);
    object.insert(QStringLiteral("sceneRefs"), json::fromStringList(sceneRefs));
    object.insert(QStringLiteral("sourcePhrase"), sourcePhrase);
    return object;
}

ProductionFlag ProductionFlag::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("Production flag"));
    ProductionFlag flag;
    flag.id = reader.requiredUuid(QStringLiteral("id"));
    // The raw text is turned into a category by `flagCategoryFromRaw`; a text it doesn't know
    // counts as a failed read, described by the words given here.
    flag.category = reader.requiredEnum(QStringLiteral("category"), flagCategoryFromRaw,
                                        QStringLiteral("isn't a flag category"));
    flag.summary = reader.requiredString(QStringLiteral("summary"));
    flag.notes = reader.requiredString(QStringLiteral("notes"));
    flag.sceneRefs = reader.requiredStringList(QStringLiteral("sceneRefs"));
    flag.sourcePhrase = reader.requiredString(QStringLiteral("sourcePhrase"));
    return flag;
}

// With no flags this still writes an empty array under `flags`, the key that reading requires. The
// array keeps the order of the list.
QJsonObject ProductionFlagData::toJson() const
{
    QJsonArray array;
    for (const ProductionFlag &flag : flags)
        array.append(flag.toJson());
    return QJsonObject{{QStringLiteral("flags"), array}};
}

ProductionFlagData ProductionFlagData::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("Production flag register"));
    ProductionFlagData data;
    data.flags = reader.requiredList<QList<ProductionFlag>>(QStringLiteral("flags"));
    return data;
}

// Made from scene and category alone, so two candidates that differ only in their phrase share an
// id. The control character between the parts keeps them from running together, as it is not found
// in ordinary scene text.
QString ProductionFlagCandidate::id() const
{
    return sceneRef + QChar(0x0001) + rawValue(category);
}

// Keeps the candidates that no flag covers, in their given order. A flag covers a candidate when
// the category is equal and its scenes include the candidate's; the phrase plays no part. With a
// fire flag on scenes 3 and 7, fire in 7 is dropped, while fire in 8 and water in 7 stay. Without
// flags, all candidates stay.
QList<ProductionFlagCandidate> ProductionFlagCandidate::pending(const QList<ProductionFlagCandidate> &candidates,
                                                                const QList<ProductionFlag> &flags)
{
    QList<ProductionFlagCandidate> result;
    for (const ProductionFlagCandidate &candidate : candidates) {
        // Category and scene must match within the same flag: a fire flag on 3 and a water flag on
        // 7 do not cover fire in 7.
        const bool held = std::any_of(flags.cbegin(), flags.cend(), [&](const ProductionFlag &flag) {
            return flag.category == candidate.category && flag.sceneRefs.contains(candidate.sceneRef);
        });
        if (!held)
            result.append(candidate);
    }
    return result;
}

} // namespace tolvex

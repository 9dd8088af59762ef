#include "production/breakdown_category.h"

namespace tolvex {

namespace {

QStringList words(const char *commaSeparated)
{
    if (!*commaSeparated)
        return {};
    QStringList list = QString::fromUtf8(commaSeparated).split(QStringLiteral(", "));
    return list;
}

} // namespace

const QList<BreakdownCategory> &BreakdownCategory::all()
{
    static const QList<BreakdownCategory> categories{
        {QStringLiteral("cast"), QStringLiteral("Cast"), {0.91, 0.69, 0.29}, {}},
        {QStringLiteral("extras"), QStringLiteral("Background / Extras"), {0.79, 0.65, 0.42}, {}},
        {QStringLiteral("props"), QStringLiteral("Props"), {0.49, 0.72, 0.56},
         words("phone, laptop, notebook, envelope, letter, photograph, photo, badge, folder, tablet, ipad, "
               "wallet, glass, cup, bottle, cake, coin, chip, handkerchief, lighter, zippo, pencil, scarf, tray, "
               "mug, menu, mailbox")},
        {QStringLiteral("wardrobe"), QStringLiteral("Wardrobe"), {0.78, 0.47, 0.66},
         words("suit, tie, dress, jacket, shirt, pants, mask, hat, shoes, gloves, coat, uniform, sunglasses, "
               "wayfarer, armani, hoodie, polo, wheelchair")},
        {QStringLiteral("makeup"), QStringLiteral("Hair / Makeup"), {0.72, 0.47, 0.78},
         words("bruise, wound, scar, tears, crying, sweat, pale")},
        {QStringLiteral("vehicles"), QStringLiteral("Vehicles"), {0.37, 0.64, 0.79},
         words("car, cars, truck, van, suv, sedan, sports car, limo, motorcycle, bike, bicycle, ambulance, taxi, "
               "cab, bus, helicopter, plane, boat, jeep, pickup")},
        {QStringLiteral("animals"), QStringLiteral("Animals"), {0.66, 0.60, 0.41},
         words("dog, dogs, cat, cats, horse, horses, doberman, bird, birds, snake, rat, rats, seagull")},
        {QStringLiteral("sfx"), QStringLiteral("Special Effects"), {0.83, 0.42, 0.29},
         words("fire, flames, explosion, smoke, fog, rain, snow, blood, gunshot, gunshots, sparks, lightning, "
               "electricity, flash grenade, flash grenades")},
        {QStringLiteral("vfx"), QStringLiteral("Visual Effects"), {0.43, 0.43, 0.78},
         words("vfx, cgi, reflection, reflections, dream sequence, flashback, morph, composite, green screen, "
               "visual effect")},
        {QStringLiteral("stunts"), QStringLiteral("Stunts"), {0.78, 0.29, 0.29},
         words("fight, fights, punch, kick, crash, jump, fall, falls, stunt, restrain, restrained, shoves, shoots, "
               "shootout")},
        {QStringLiteral("sound"), QStringLiteral("Sound / Music"), {0.37, 0.66, 0.43},
         words("music, song, plays, radio, jukebox, sirens, alarm, tuning fork, meditation bowl, lullaby, whispers")},
        {QStringLiteral("set_dressing"), QStringLiteral("Set Dressing"), {0.54, 0.50, 0.43},
         words("paintings, iconography, cork board, banner, crest, monitor, monitors, speaker, speakers, shelves, "
               "bookshelf, desk, couch, bar")},
        {QStringLiteral("equipment"), QStringLiteral("Special Equipment"), {0.43, 0.54, 0.59},
         words("camera, security camera, dvr, microscope, intercom, chess board")},
        {QStringLiteral("weapons"), QStringLiteral("Weapons"), {0.65, 0.25, 0.25},
         words("gun, guns, pistol, rifle, shotgun, knife, blade, sword, beretta, glock, magnum, bullet, bullets, "
               "casing, syringe, needle, sniper, firearm")},
    };
    return categories;
}

std::optional<BreakdownCategory> BreakdownCategory::lookup(const QString &id)
{
    for (const BreakdownCategory &category : all()) {
        if (category.id == id)
            return category;
    }
    return std::nullopt;
}

} // namespace tolvex

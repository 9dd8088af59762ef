// The built-in sample: a short thriller with two characters, two shoot days and its settings
// filled in, so a first look at every tab has something to show.
#include "app/document/document_controller.h"

#include <QDateTime>
#include <QUuid>

namespace tolvex {

namespace {

// Builds the sample document's payload in memory: the script is kept as an array with one element
// per line, and samplePayload() joins it, then fills in the title page, cast, schedule and
// settings around it. The schedule and cast repeat scene headings, scene numbers and cue names as
// separate literals, so a heading, number or name changed here has to be changed there as well.
// Empty elements are the blank lines that set headings, action and cues apart in the screenplay
// text.
const char *const sampleLines[] = {
    "INT. AVA'S APARTMENT - NIGHT #1#",
    "",
    "AVA (32), a bike courier in a rain-soaked jacket, stares at a small parcel on her kitchen table. [[Keep the parcel in frame.]]",
    "",
    "AVA",
    "Who sends a package at midnight?",
    "",
    "INT. DISPATCH OFFICE - DAY #2#",
    "",
    "A radio on the filing cabinet plays \"Blue Moon\" through the static. BEN (58), the night dispatcher, sorts tickets.",
    "",
    "BEN",
    "That address doesn't exist anymore.",
    "",
    "AVA",
    "Then where am I taking it?",
    "",
    "BEN",
    "Nowhere. The man it's for died last week.",
    "",
    "EXT. CITY STREET - NIGHT #3#",
    "",
    "Ava rides through the rain, the parcel strapped to her back.",
    "",
    "AVA (V.O.)",
    "Three nights without sleep, and it gets heavier every block.",
    "",
    "INT. DINER - NIGHT #4#",
    "",
    "Ben slides into the booth across from Ava.",
    "",
    "BEN",
    "There's a warehouse on the pier. Full of parcels like yours.",
    "",
    "AVA",
    "Parcels nobody meant to deliver?",
    "",
    "BEN",
    "Parcels nobody could.",
    "",
    "EXT. WAREHOUSE - NIGHT #5#",
    "",
    "Ava climbs the chain-link fence and drops into the yard. [[Stunt: fence climb and drop, double needed.]]",
    "",
    "INT. WAREHOUSE - CONTINUOUS #6#",
    "",
    "Shelves of parcels rise into the dark. Each one hums faintly.",
    "",
    "Ava pulls one free. The label bears her own name.",
    "",
    "AVA",
    "They're all keeping something shut.",
    "",
    "INT. AVA'S APARTMENT - DAWN #7#",
    "",
    "Ava sets the parcel back on the table, unopened. Sunlight creeps in.",
    "",
    "AVA",
    "Some things are safer undelivered.",
    "",
    "She lies down and, at last, sleeps.",
    "",
    "FADE OUT.",
};

// The heading is passed without its number marks: the line ending in "NIGHT #1#" becomes the
// heading up to "NIGHT" and the number "1". Every key made here has 0 as its third value; no two
// sample scenes share a heading and number.
SceneKey key(const char *heading, const char *number)
{
    return SceneKey{QString::fromUtf8(heading), QString::fromUtf8(number), 0};
}

// Sets only the tier and performer; whatever else CastProfile holds keeps its default.
CastProfile profile(CastingTier tier, const QString &performer)
{
    CastProfile profile;
    profile.tier = tier;
    profile.performer = performer;
    return profile;
}

} // namespace

// Each call makes a new payload with its own id and creation time, while the script and settings
// are the same every time.
TextBundlePackage::Payload DocumentController::samplePayload()
{
    TextBundlePackage::Payload payload = TextBundlePackage::Payload::empty();
    QStringList lines;
    for (const char *line : sampleLines)
        lines << QString::fromUtf8(line);
    // The separator goes between elements only, so an empty element yields two newlines in a row
    // and the text ends at "FADE OUT." with no newline after it.
    payload.text = lines.join(QLatin1Char('\n'));

    payload.titlePage.title = QStringLiteral("Sample Feature");
    payload.titlePage.author = QStringLiteral("The Tolvex Team");
    payload.titlePage.credit = QStringLiteral("Written by");

    // The keys are the cue names as written in the script, without an extension such as "(V.O.)".
    payload.castProfiles.insert(QStringLiteral("AVA"), profile(CastingTier::lead, QStringLiteral("Maren Holt")));
    payload.castProfiles.insert(QStringLiteral("BEN"), profile(CastingTier::supporting, QStringLiteral("Tomas Reyna")));

    ShootDay first;
    first.sceneRefs = {key("INT. AVA'S APARTMENT - NIGHT", "1"), key("INT. DISPATCH OFFICE - DAY", "2")};
    first.date = QStringLiteral("Mon, Jul 7");
    first.callTime = QStringLiteral("7:00 AM");
    first.address = QStringLiteral("Stage 4 — 1200 Backlot Rd");
    ShootDay second;
    // Together the two days take scenes 1, 2, 5 and 6; scenes 3, 4 and 7 are on neither day.
    second.sceneRefs = {key("EXT. WAREHOUSE - NIGHT", "5"), key("INT. WAREHOUSE - CONTINUOUS", "6")};
    second.date = QStringLiteral("Tue, Jul 8");
    second.callTime = QStringLiteral("5:00 PM");
    second.address = QStringLiteral("Old Pier Warehouse — 88 Dock St");
    second.notes = QStringLiteral("Night exterior — bring the rain rig.");
    // The days are copied into the list here, so both must be filled in before this line.
    payload.schedule.days = {first, second};

    payload.documentSettings.logline = QStringLiteral("A courier learns her cargo is the only thing keeping a city safe.");
    payload.documentSettings.synopsis = QStringLiteral(
        "Sleepless for three nights, a courier carries a parcel whose recipient has died, and follows it to a "
        "pier warehouse full of parcels never meant to arrive, each one holding the city's worst back.");
    payload.documentSettings.genre = QStringLiteral("Thriller");
    payload.documentSettings.productionCompany = QStringLiteral("Sample Pictures");
    payload.documentSettings.director = QStringLiteral("A. Director");

    payload.documentId = QUuid::createUuid();
    payload.createdAt = QDateTime::currentDateTimeUtc();
    payload.sidesHighlightColorHex = QStringLiteral("#FFCC0040");
    return payload;
}

} // namespace tolvex

// Cast rows from profiles, the character-scene index and the script's scene lengths.
#include "casting/cast_breakdown_row_builder.h"

#include "core/fountain_parser.h"
#include "production/breakdown_engine.h"
#include "production/page_eighths.h"
#include "production/scene_breakdown.h"
#include "production/scene_key.h"

#include <QFile>

#include <QStringList>

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

using Type = FountainElementType;

// The number stays unset unless a test gives one. It takes part in matching, so an entry meant to
// find the yard has to repeat its "4".
FountainElement heading(const QString &text, std::optional<QString> number = std::nullopt)
{
    FountainElement element(Type::sceneHeading, text);
    element.sceneNumber = std::move(number);
    return element;
}

FountainElement actionLines(int lines)
{
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << QStringLiteral("Line %1.").arg(i);
    return FountainElement(Type::action, text.join(u'\n'));
}

/// Scenes 0 and 2 share a heading but differ in length; scene 1 is numbered.
ParsedFountain script()
{
    // Headings and actions alternate, so scene n has its heading at element 2n: scene 2 is element
    // 4. Index entries hold the scene position, while PageEighthsCalculator::eighths is given the
    // element position.
    ParsedFountain parsed;
    parsed.elements = {heading(QStringLiteral("INT. HALL - DAY")),       actionLines(15),
                       heading(QStringLiteral("EXT. YARD - NIGHT"), "4"), actionLines(40),
                       heading(QStringLiteral("INT. HALL - DAY")),       actionLines(70)};
    return parsed;
}

// Takes the heading before the number so that the number can be left out; the struct itself wants
// position, number, heading.
CharacterSceneEntry entry(qsizetype index, const QString &text, std::optional<QString> number = std::nullopt)
{
    return {index, std::move(number), text};
}

} // namespace

TEST(CastBreakdownRowBuilder, CopiesProfilesInCharacterOrder)
{
    CastProfile bob;
    bob.tier = CastingTier::lead;
    // The blanks around the alias and before the performer show that a row carries the profile's
    // text untrimmed.
    bob.aliasOf = QStringLiteral(" ROBERT ");
    bob.performer = QStringLiteral("  Jo Smith");
    bob.payingRole = PayingRole::paid;
    bob.cohort = QStringLiteral("Family");
    bob.isNonSpeaking = true;
    bob.preferredVoice = Voice{QStringLiteral("kokoro"), QStringLiteral("af_1")};
    const CastProfiles profiles{{QStringLiteral("BOB"), bob}};
    const CharacterSceneIndex index{{QStringLiteral("BOB"), {entry(1, QStringLiteral("EXT. YARD - NIGHT"), "4")}}};

    // ZED has neither a profile nor an index entry, so the row comes out with defaults, and the 9
    // passed beside the name does not become its scene count. BOB is asked for twice and gets two
    // equal rows: repeated characters are not merged.
    const auto rows = CastBreakdownRowBuilder::rows({{"ZED", 9}, {"BOB", 3}, {"BOB", 3}}, profiles, index, script());

    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "ZED");
    EXPECT_EQ(rows[0].tier, CastingTier::unassigned);
    EXPECT_EQ(rows[0].gender, GenderOption::unspecified);
    EXPECT_FALSE(rows[0].payingRole.has_value());
    EXPECT_TRUE(rows[0].performer.isEmpty());
    EXPECT_EQ(rows[0].sceneCount, 0);
    EXPECT_EQ(rows[0].pageEighths, 0);
    EXPECT_TRUE(rows[0].scenes.empty());

    EXPECT_EQ(rows[1].tier, CastingTier::lead);
    EXPECT_EQ(rows[1].aliasOf, " ROBERT ");
    EXPECT_EQ(rows[1].performer, "  Jo Smith");
    EXPECT_EQ(rows[1].payingRole, PayingRole::paid);
    EXPECT_EQ(rows[1].cohort, "Family");
    EXPECT_EQ(rows[1].sceneCount, 1);
    EXPECT_EQ(rows[1], rows[2]);

    // Rows come from the character list, so BOB's profile and index entry yield none on their own.
    EXPECT_TRUE(CastBreakdownRowBuilder::rows({}, profiles, index, script()).empty());
}

TEST(CastBreakdownRowBuilder, MeasuresEachSceneFromItsOwnHeading)
{
    const ParsedFountain parsed = script();
    const qint64 shortHall = PageEighthsCalculator::eighths(0, parsed);
    const qint64 yard = PageEighthsCalculator::eighths(2, parsed);
    const qint64 longHall = PageEighthsCalculator::eighths(4, parsed);
    // If both halls had the same length, the cases below could not tell which of them was
    // measured.
    ASSERT_NE(shortHall, longHall);

    struct Case
    {
        const char *name;
        CharacterSceneEntry entry;
        qint64 expected;
    };
    const QString hall = QStringLiteral("INT. HALL - DAY");
    // An entry is matched at its own position first, then against the first scene with the same
    // heading and number; when neither fits, the length is 1 eighth. Position 2 with the hall
    // gives the 70-line scene. Position 1 is the yard, so the hall there falls back to scene 0.
    // The yard without its "4" matches nothing and gives 1.
    const Case cases[] = {
        {"first of two equal headings", entry(0, hall), shortHall},
        {"second of two equal headings keeps its own length", entry(2, hall), longHall},
        {"numbered heading", entry(1, QStringLiteral("EXT. YARD - NIGHT"), "4"), yard},
        {"stale position falls back to the first equal heading", entry(1, hall), shortHall},
        {"position past the end falls back too", entry(9, hall), shortHall},
        {"negative position", entry(-1, hall), shortHall},
        {"number must match", entry(1, QStringLiteral("EXT. YARD - NIGHT")), 1},
        {"case counts", entry(0, QStringLiteral("int. hall - day")), 1},
        {"trailing blank counts", entry(0, hall + u' '), 1},
    };
    for (const Case &c : cases) {
        const CharacterSceneIndex index{{QStringLiteral("ANN"), {c.entry}}};
        const auto rows = CastBreakdownRowBuilder::rows({{"ANN", 1}}, {}, index, parsed);
        ASSERT_EQ(rows.size(), 1u);
        ASSERT_EQ(rows[0].scenes.size(), 1u) << c.name;
        EXPECT_EQ(rows[0].scenes[0].eighths, c.expected) << c.name;
        // Heading and number come back as the entry has them, even where no scene in the script
        // matched.
        EXPECT_EQ(rows[0].scenes[0].heading, c.entry.heading) << c.name;
        EXPECT_EQ(rows[0].scenes[0].sceneNumber, c.entry.sceneNumber) << c.name;
    }
}

TEST(CastBreakdownRowBuilder, SumsSceneEntriesInIndexOrderCountingRepeats)
{
    const ParsedFountain parsed = script();
    const QString hall = QStringLiteral("INT. HALL - DAY");
    const CharacterSceneIndex index{
        {QStringLiteral("ANN"), {entry(2, hall), entry(0, hall), entry(0, hall), entry(5, QStringLiteral("GONE"))}}};

    const auto rows = CastBreakdownRowBuilder::rows({{"ANN", 4}}, {}, index, parsed);

    ASSERT_EQ(rows.size(), 1u);
    const qint64 shortHall = PageEighthsCalculator::eighths(0, parsed);
    const qint64 longHall = PageEighthsCalculator::eighths(4, parsed);
    EXPECT_EQ(rows[0].sceneCount, 4);
    // Scene 2, scene 0 twice and one lost heading: the repeat is added again, GONE adds 1, and all
    // four stay in the scene count.
    EXPECT_EQ(rows[0].pageEighths, longHall + 2 * shortHall + 1);
    ASSERT_EQ(rows[0].scenes.size(), 4u);
    EXPECT_EQ(rows[0].scenes[0].eighths, longHall);
    EXPECT_EQ(rows[0].scenes[3].eighths, 1);
}

TEST(CastBreakdownRowBuilder, PagesTextWritesWholePagesAndEighths)
{
    // 11 eighths is one page of 8 with 3 left over, "1 3/8". 8 leaves nothing over, so the
    // fraction is omitted, while 0 is still written "0/8".
    const struct
    {
        qint64 eighths;
        const char *expected;
    } cases[] = {{0, "0/8"}, {3, "3/8"}, {8, "1"}, {11, "1 3/8"}};
    for (const auto &c : cases) {
        CastBreakdownRow row;
        row.pageEighths = c.eighths;
        EXPECT_EQ(CastBreakdownRowBuilder::pagesText(row), QString::fromLatin1(c.expected));
    }
}

// The window indexes the breakdowns' cast lists; every scene it lists must be found again in the
// parse it came from, so no scene falls back to the one-eighth length of a lost heading.
TEST(CastBreakdownRowBuilder, RowsFromTheWindowsIndexMeasureEveryScene)
{
    QFile file(QStringLiteral(TOLVEX_TEST_DATA_DIR "/production/schedule_fixture.fountain"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const ParsedFountain parsed = FountainParser::parse(QString::fromUtf8(file.readAll()));
    const std::vector<SceneBreakdown> breakdowns = BreakdownEngine::build(parsed);
    const QList<SceneKey> keys = SceneKey::keysForScenes(breakdowns);
    // A fixture that parsed to no scenes would leave the loops below nothing to check, and the
    // test would pass without measuring anything.
    ASSERT_EQ(breakdowns.size(), 5u);

    CharacterSceneIndex index;
    std::vector<std::pair<QString, qint64>> characters;
    for (size_t i = 0; i < breakdowns.size(); ++i) {
        for (const QString &name : breakdowns[i].cast) {
            // Asked before index[name] below, which creates the entry, so a name cast in several
            // scenes is listed once, where it first appears.
            if (!index.contains(name))
                characters.push_back({name, 0});
            index[name].push_back({qsizetype(i), breakdowns[i].sceneNumber, breakdowns[i].heading});
        }
    }
    const auto rows = CastBreakdownRowBuilder::rows(characters, {}, index, parsed);

    const PageEighthsCalculator lengths(parsed);
    for (const CastBreakdownRow &row : rows) {
        const auto &entries = index[row.name];
        ASSERT_EQ(row.scenes.size(), entries.size()) << row.name.toStdString();
        for (size_t i = 0; i < entries.size(); ++i) {
            const SceneKey &key = keys[entries[i].sceneIndex];
            // A key with no length compares as -1, which cannot be mistaken for the fallback
            // length of 1.
            EXPECT_EQ(row.scenes[i].eighths, lengths.eighthsFor(key).value_or(-1))
                << row.name.toStdString() << " scene " << entries[i].sceneIndex;
            // The row names the scene by its whole key, so reports match it to its shooting day.
            EXPECT_EQ(row.scenes[i].occurrence, key.occurrence)
                << row.name.toStdString() << " scene " << entries[i].sceneIndex;
        }
    }
}

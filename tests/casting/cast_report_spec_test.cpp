// Cast report columns, the report spec's strict JSON form, the presets and their settings store.
#include "casting/cast_report_preset_store.h"
#include "casting/cast_report_spec.h"

#include "core/decoding_error.h"
#include "core/json_coding.h"
#include "enum_round_trip.h"

#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tolvex;

// Covers the data behind a configurable cast report: the columns with their stored names, titles
// and cell text, the spec that combines them, its JSON form, and the settings store that keeps
// specs between runs. Decoding a single spec is strict and throws, while the store is lenient: it
// turns an unreadable last spec into the standard one and skips an unreadable preset. The store
// tests open a new QSettings object for each access, so they see only what reached the file.
TEST(CastReportColumn, StoredNamesAndTitles)
{
    // The raw name goes into stored JSON, so changing one makes saved specs unreadable. It differs
    // from the enumerator once: union is a C++ keyword, so union_ is stored as "union".
    const struct
    {
        CastReportColumn column;
        const char *raw;
        const char *title;
    } cases[] = {
        {CastReportColumn::name, "name", "Name"},         {CastReportColumn::tier, "tier", "Tier"},
        {CastReportColumn::scenes, "scenes", "Scenes"},   {CastReportColumn::pages, "pages", "Pages"},
        {CastReportColumn::ageMin, "ageMin", "Age Min"},  {CastReportColumn::ageMax, "ageMax", "Age Max"},
        {CastReportColumn::gender, "gender", "Gender"},   {CastReportColumn::ethnicity, "ethnicity", "Ethnicity"},
        {CastReportColumn::physical, "physical", "Physical"},
        {CastReportColumn::description, "description", "Description"},
        {CastReportColumn::speaks, "speaks", "Speaks"},   {CastReportColumn::notes, "notes", "Notes"},
        {CastReportColumn::union_, "union", "Union"},     {CastReportColumn::performer, "performer", "Performer"},
    };
    // Built from the table, so the comparison below also fails when a column is missing here or
    // listed in another order.
    std::vector<CastReportColumn> order;
    for (const auto &c : cases) {
        EXPECT_EQ(rawValue(c.column), QString::fromLatin1(c.raw));
        EXPECT_EQ(title(c.column), QString::fromLatin1(c.title));
        order.push_back(c.column);
    }
    EXPECT_EQ(allCastReportColumns(), order);
    testsupport::expectRawValuesRoundTrip(allCastReportColumns(), castReportColumnFromRaw,
                                          {"Name", "unionStatus", "characterDescription", "", " name"});
}

TEST(CastReportColumn, CellTextOfARow)
{
    CastBreakdownRow row;
    row.name = "BOB ";
    row.tier = CastingTier::guest;
    // Eight eighths make a page, so 11 prints as 1 3/8.
    row.pageEighths = 11;
    row.ageMin = " 30";
    row.characterDescription = "Tall,\nquiet";
    row.unionStatus = "SAG";
    row.castingNotes = "notes";

    // Text comes back exactly as stored, with its outer spaces and line breaks; putting it on one
    // line is left to the exporter.
    const struct
    {
        CastReportColumn column;
        QString text;
    } cases[] = {
        {CastReportColumn::name, "BOB "},
        {CastReportColumn::tier, "Guest Star"},
        {CastReportColumn::scenes, "0"},
        {CastReportColumn::pages, "1 3/8"},
        {CastReportColumn::ageMin, " 30"},
        {CastReportColumn::gender, ""},
        {CastReportColumn::description, "Tall,\nquiet"},
        {CastReportColumn::notes, "notes"},
        {CastReportColumn::union_, "SAG"},
        {CastReportColumn::performer, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(value(c.column, row), c.text) << rawValue(c.column).toStdString();

    row.gender = GenderOption::nonBinary;
    row.tier = CastingTier::voice;
    row.sceneCount = 12;
    // Zero keeps its fraction form, 0/8, and isn't left empty.
    row.pageEighths = 0;
    EXPECT_EQ(value(CastReportColumn::gender, row), "Non-binary");
    EXPECT_EQ(value(CastReportColumn::tier, row), "Voice Only");
    EXPECT_EQ(value(CastReportColumn::scenes, row), "12");
    EXPECT_EQ(value(CastReportColumn::pages, row), "0/8");
}

TEST(CastReportSpec, PresetsHeadersAndStandardness)
{
    const CastReportSpec roleSheet = CastReportSpec::roleSheetPreset();
    EXPECT_EQ(roleSheet.header(CastReportColumn::name), "Role");
    EXPECT_EQ(roleSheet.header(CastReportColumn::description), "Description");
    EXPECT_EQ(roleSheet.header(CastReportColumn::performer), "Performer");
    EXPECT_TRUE(roleSheet.collapseAliases);
    EXPECT_TRUE(roleSheet.sortByScenesDescending);
    EXPECT_NE(roleSheet.presetName, "Standard");
    EXPECT_NE(roleSheet.presetName, "Custom");
    EXPECT_FALSE(roleSheet.presetName.isEmpty());

    CastReportSpec spec = CastReportSpec::standard();
    EXPECT_TRUE(spec.isStandard());
    EXPECT_EQ(spec.columns, allCastReportColumns());
    // Only the name is changed here, which shows that a spec with all the standard columns isn't
    // standard under another name.
    spec.presetName = "Custom";
    EXPECT_FALSE(spec.isStandard());

    // Overrides are looked up by the column's stored name, and it is their presence that counts,
    // not their content.
    spec.headerOverrides.insert("gender", "");
    EXPECT_EQ(spec.header(CastReportColumn::gender), "") << "an empty override still replaces the title";
}

TEST(CastReportSpec, JsonRoundTrip)
{
    CastReportSpec custom{"Callbacks", {CastReportColumn::union_, CastReportColumn::name}, true, false,
                          {"Callback", "Offer"}, {{"union", "Guild"}}};
    for (const CastReportSpec &spec : {CastReportSpec::standard(), CastReportSpec::roleSheetPreset(), custom}) {
        const QJsonObject object = spec.toJson();
        // Six keys, one for each field. Empty fields are written too, since decoding refuses an
        // object without headerOverrides or trailingBlankColumns.
        EXPECT_EQ(object.keys().size(), 6);
        EXPECT_EQ(CastReportSpec::fromJson(object), spec) << spec.presetName.toStdString();
    }
    EXPECT_EQ(custom.toJson().value("columns").toArray(), QJsonArray({"union", "name"}));
}

TEST(CastReportSpec, DecodingIsStrict)
{
    const QJsonObject good = CastReportSpec::roleSheetPreset().toJson();
    // Returns a copy of the good object with one entry changed, so each case is wrong in a single
    // way. Undefined removes the key, which is not the same as storing null.
    const auto with = [&](const QString &key, const QJsonValue &value) {
        QJsonObject object = good;
        if (value.isUndefined())
            object.remove(key);
        else
            object.insert(key, value);
        return object;
    };
    // The values are QJsonValue rather than objects, so that the last case can pass an array. A
    // flag is not converted from text or null, and one bad entry in a list fails the whole spec.
    const struct
    {
        const char *label;
        QJsonValue value;
    } cases[] = {
        {"unknown column", with("columns", QJsonArray({"name", "agent"}))},
        {"missing header overrides", with("headerOverrides", QJsonValue::Undefined)},
        {"missing preset name", with("presetName", QJsonValue::Undefined)},
        {"missing trailing columns", with("trailingBlankColumns", QJsonValue::Undefined)},
        {"flag as text", with("collapseAliases", "true")},
        {"null flag", with("sortByScenesDescending", QJsonValue::Null)},
        {"override that is no text", with("headerOverrides", QJsonObject{{"name", 3}})},
        {"blank column that is no text", with("trailingBlankColumns", QJsonArray({"Offer", false}))},
        {"columns as one text", with("columns", "name")},
        {"not an object", QJsonArray({good})},
    };
    for (const auto &c : cases)
        EXPECT_THROW((void)CastReportSpec::fromJson(c.value), DecodingError) << c.label;

    // An extra key is no error, unlike a missing one.
    EXPECT_EQ(CastReportSpec::fromJson(with("comment", "ignored")), CastReportSpec::roleSheetPreset());
}

TEST(CastReportLayout, NamesAndOrder)
{
    EXPECT_EQ(allCastReportLayouts(), (std::vector{CastReportLayout::sectioned, CastReportLayout::grid}));
    // The displayed name differs from the raw value: "Default" is shown, but "sectioned" is what
    // gets stored and parsed.
    EXPECT_EQ(displayName(CastReportLayout::sectioned), "Default");
    EXPECT_EQ(displayName(CastReportLayout::grid), "Grid");
    EXPECT_EQ(castReportLayoutFromRaw("grid"), CastReportLayout::grid);
    EXPECT_EQ(castReportLayoutFromRaw("sectioned"), CastReportLayout::sectioned);
    EXPECT_FALSE(castReportLayoutFromRaw("Grid").has_value());
}

// GoogleTest builds a new fixture for each test, so each starts in an empty folder with no
// settings file, and the folder goes when the test ends.
class CastReportPresetStoreTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath("settings.ini"); }
    // A fresh object each time, so every value is read back from the file.
    std::unique_ptr<QSettings> settings() const { return std::make_unique<QSettings>(path(), QSettings::IniFormat); }
    // The settings object is destroyed on return, which writes the value to the file before the
    // next object reads it.
    void store(const char *key, const QVariant &value) const
    {
        auto s = settings();
        s->setValue(QLatin1String(key), value);
    }
    QList<QString> presetNames() const
    {
        QList<QString> names;
        for (const CastReportSpec &spec : CastReportPresetStore::userPresets(*settings()))
            names.append(spec.presetName);
        return names;
    }
};

TEST_F(CastReportPresetStoreTest, LastSpecFallsBackToStandard)
{
    // Nothing is stored yet, so this is the result for a missing key.
    EXPECT_EQ(CastReportPresetStore::loadLastSpec(*settings()), CastReportSpec::standard());

    CastReportSpec custom = CastReportSpec::roleSheetPreset();
    custom.presetName = "Mine";
    custom.trailingBlankColumns = {"Offer"};
    CastReportPresetStore::saveLastSpec(*settings(), custom);
    EXPECT_EQ(CastReportPresetStore::loadLastSpec(*settings()), custom);
    const QByteArray stored = settings()->value(CastReportPresetStore::lastSpecKey).toByteArray();
    EXPECT_FALSE(stored.contains('\n')) << "stored compact";

    // One unknown column makes the whole spec unreadable, and the result is the standard spec, not
    // the saved one less that column.
    QJsonObject unknownColumn = custom.toJson();
    unknownColumn.insert("columns", QJsonArray({"agent"}));
    const QByteArray unreadable = QJsonDocument(unknownColumn).toJson(QJsonDocument::Compact);
    store(CastReportPresetStore::lastSpecKey, unreadable);
    EXPECT_EQ(CastReportPresetStore::loadLastSpec(*settings()), CastReportSpec::standard());
    EXPECT_EQ(settings()->value(CastReportPresetStore::lastSpecKey).toByteArray(), unreadable) << "left as stored";

    // The same spec as JSON, but stored as a QString: the INI file keeps a byte array apart from
    // text, and only the byte array is accepted.
    store(CastReportPresetStore::lastSpecKey, QString::fromUtf8(QJsonDocument(custom.toJson()).toJson()));
    EXPECT_EQ(CastReportPresetStore::loadLastSpec(*settings()), CastReportSpec::standard()) << "text is not data";

    store(CastReportPresetStore::lastSpecKey, QByteArray("{not json"));
    EXPECT_EQ(CastReportPresetStore::loadLastSpec(*settings()), CastReportSpec::standard());
}

TEST_F(CastReportPresetStoreTest, LayoutIsGridOnlyForTheExactText)
{
    // A missing value gives sectioned, as do the near misses tried below, so a damaged setting
    // never stops a report from having a layout.
    EXPECT_EQ(CastReportPresetStore::loadLayout(*settings()), CastReportLayout::sectioned);
    CastReportPresetStore::saveLayout(*settings(), CastReportLayout::grid);
    EXPECT_EQ(settings()->value(CastReportPresetStore::layoutKey).toString(), "grid");
    EXPECT_EQ(CastReportPresetStore::loadLayout(*settings()), CastReportLayout::grid);
    CastReportPresetStore::saveLayout(*settings(), CastReportLayout::sectioned);
    EXPECT_EQ(settings()->value(CastReportPresetStore::layoutKey).toString(), "sectioned");
    for (const char *text : {"Grid", "grid ", "", "sectioned"}) {
        store(CastReportPresetStore::layoutKey, QString::fromLatin1(text));
        EXPECT_EQ(CastReportPresetStore::loadLayout(*settings()), CastReportLayout::sectioned) << text;
    }
}

TEST_F(CastReportPresetStoreTest, UserPresetsReplaceByNameAndRefuseBuiltInNames)
{
    const auto named = [](const QString &name, CastReportColumn column = CastReportColumn::name) {
        return CastReportSpec{name, {column}, false, false, {}, {}};
    };
    EXPECT_TRUE(CastReportPresetStore::userPresets(*settings()).isEmpty());

    CastReportPresetStore::saveUserPreset(*settings(), named("A"));
    CastReportPresetStore::saveUserPreset(*settings(), named("B"));
    // Saving A a second time drops the old entry and puts the new one at the end, so A, B becomes
    // B, A.
    CastReportPresetStore::saveUserPreset(*settings(), named("A", CastReportColumn::notes));
    EXPECT_EQ(presetNames(), (QList<QString>{"B", "A"}));
    EXPECT_EQ(CastReportPresetStore::userPresets(*settings()).last(), named("A", CastReportColumn::notes));

    // Saving under one of these built-in names leaves the list as it was. The lower-case and the
    // empty name further down are accepted, since names are compared as exact text.
    for (const QString &reserved : {QStringLiteral("Standard"), QStringLiteral("Custom"),
                                    CastReportSpec::roleSheetPresetName()})
        CastReportPresetStore::saveUserPreset(*settings(), named(reserved));
    EXPECT_EQ(presetNames(), (QList<QString>{"B", "A"}));

    CastReportPresetStore::saveUserPreset(*settings(), named("standard"));
    CastReportPresetStore::saveUserPreset(*settings(), named(""));
    EXPECT_EQ(presetNames(), (QList<QString>{"B", "A", "standard", ""}));
}

TEST_F(CastReportPresetStoreTest, AnUnreadablePresetIsSkippedAndKeptWhileTheOthersSurviveASave)
{
    // One broken entry once hid every preset, and the next save overwrote them all.
    const CastReportSpec kept{"Kept", {CastReportColumn::notes}, false, false, {}, {}};
    // Only one of the six keys is there, so decoding this entry fails while its neighbour is still
    // read.
    const QJsonObject broken{{"presetName", "broken"}};
    QJsonArray list{kept.toJson(), broken};
    store(CastReportPresetStore::userPresetsKey, QJsonDocument(list).toJson(QJsonDocument::Compact));
    EXPECT_EQ(CastReportPresetStore::userPresets(*settings()), QList<CastReportSpec>{kept});

    const CastReportSpec mine{"Mine", {CastReportColumn::performer}, false, true, {}, {}};
    CastReportPresetStore::saveUserPreset(*settings(), mine);
    EXPECT_EQ(CastReportPresetStore::userPresets(*settings()), (QList<CastReportSpec>{kept, mine}));
    const QJsonArray stored =
        QJsonDocument::fromJson(settings()->value(QLatin1String(CastReportPresetStore::userPresetsKey)).toByteArray()).array();
    // The stored order is Kept, broken, Mine. A save must therefore start from the raw entries;
    // written from the decoded list, the array would hold only two.
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[1].toObject(), broken) << "the unreadable entry is written back as it was";

    // When the whole value isn't JSON there is no entry to keep, so the next save starts a new
    // list.
    store(CastReportPresetStore::userPresetsKey, QByteArray("not json"));
    EXPECT_TRUE(CastReportPresetStore::userPresets(*settings()).isEmpty());
    CastReportPresetStore::saveUserPreset(*settings(), mine);
    EXPECT_EQ(CastReportPresetStore::userPresets(*settings()), QList<CastReportSpec>{mine});
}

// Export choices and the sides highlight colour's text form.
#include "document/export_preferences.h"

#include "core/decoding_error.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

const RgbaColor kDefaultYellow{1.0, 204 / 255.0, 0.0, 64 / 255.0};

} // namespace

TEST(ExportPreferences, ReadsHexTextOrFallsBackToTheDefault)
{
    const RgbaColor coral{1.0, 127 / 255.0, 80 / 255.0, 1.0};
    const struct
    {
        const char *name;
        QString text;
        RgbaColor expected;
    } cases[] = {
        {"the default text", QStringLiteral("#FFCC0040"), kDefaultYellow},
        {"without the hash", QStringLiteral("FFCC0040"), kDefaultYellow},
        {"lower case", QStringLiteral("#ffcc0040"), kDefaultYellow},
        {"spaces and tabs around", QStringLiteral(" \t#FFCC0040\t "), kDefaultYellow},
        {"no-break space around", QStringLiteral("\u00A0#FF7F50\u2003"), coral},
        {"six digits are opaque", QStringLiteral("#FF7F50"), coral},
        {"eight digits", QStringLiteral("#00000000"), RgbaColor{0, 0, 0, 0}},
        {"plus sign counts as a character", QStringLiteral("+FFFFF"), RgbaColor{15 / 255.0, 1.0, 1.0, 1.0}},
        {"minus sign before zero", QStringLiteral("-00000"), RgbaColor{0, 0, 0, 1.0}},
        {"minus sign before a value", QStringLiteral("-00001"), kDefaultYellow},
        {"seven digits", QStringLiteral("#FFCC004"), kDefaultYellow},
        {"nine digits", QStringLiteral("#FFCC00400"), kDefaultYellow},
        {"empty", QString(), kDefaultYellow},
        {"two hashes", QStringLiteral("##FFCC00"), kDefaultYellow},
        {"not hexadecimal", QStringLiteral("#GGCC0040"), kDefaultYellow},
        {"line break is not trimmed", QStringLiteral("#FF7F50\n"), kDefaultYellow},
        {"sign alone", QStringLiteral("+"), kDefaultYellow},
        {"inner space", QStringLiteral("#FF 7F50"), kDefaultYellow},
    };
    for (const auto &c : cases) {
        const RgbaColor color = highlightColor(c.text);
        EXPECT_DOUBLE_EQ(color.red, c.expected.red) << c.name;
        EXPECT_DOUBLE_EQ(color.green, c.expected.green) << c.name;
        EXPECT_DOUBLE_EQ(color.blue, c.expected.blue) << c.name;
        EXPECT_DOUBLE_EQ(color.alpha, c.expected.alpha) << c.name;
    }
}

TEST(ExportPreferences, WritesEightUpperCaseDigits)
{
    EXPECT_EQ(hexString(highlightColor(defaultSidesHighlightColorHex())), QStringLiteral("#FFCC0040"));
    EXPECT_EQ(hexString(RgbaColor{1.0, 127 / 255.0, 80 / 255.0, 1.0}), QStringLiteral("#FF7F50FF"));
    EXPECT_EQ(hexString(RgbaColor{0.5, 0, 0, 1}), QStringLiteral("#800000FF")) << "127.5 rounds away from zero";
    EXPECT_EQ(hexString(RgbaColor{1.5, -0.2, std::nan(""), 1}), QStringLiteral("#FF0000FF")) << "clamped";

    for (const char *text : {"#00000000", "#FFFFFFFF", "#0A1B2C3D", "#7F7F7F80", "#010203FE"})
        EXPECT_EQ(hexString(highlightColor(QString::fromLatin1(text))), QString::fromLatin1(text));
}

TEST(ExportPreferences, ChoicesHaveExactRawValuesAndLabels)
{
    EXPECT_EQ(allExportModes(), (std::vector<ExportMode>{ExportMode::wholeScript, ExportMode::sceneRange,
                                                         ExportMode::individual, ExportMode::byCharacter}));
    EXPECT_EQ(rawValue(ExportMode::byCharacter), QStringLiteral("byCharacter"));
    EXPECT_EQ(label(ExportMode::sceneRange), QStringLiteral("Scene Range"));
    EXPECT_EQ(exportModeFromRaw("individual"), ExportMode::individual);
    EXPECT_EQ(exportModeFromRaw("WholeScript"), std::nullopt);
    EXPECT_EQ(exportModeFromJson(toJson(ExportMode::sceneRange)), ExportMode::sceneRange);
    EXPECT_THROW((void)exportModeFromJson(QJsonValue("Whole Script")), DecodingError);
    EXPECT_THROW((void)exportModeFromJson(QJsonValue(1)), DecodingError);

    EXPECT_EQ(allSidesTreatments(), (std::vector<SidesTreatment>{SidesTreatment::none, SidesTreatment::highlight}));
    EXPECT_EQ(label(SidesTreatment::none), QStringLiteral("Scenes only \u2014 no marking"));
    EXPECT_EQ(label(SidesTreatment::highlight), QStringLiteral("Highlight this character's dialogue"));
    EXPECT_EQ(sidesTreatmentFromRaw("Highlight"), std::nullopt);
    EXPECT_EQ(sidesTreatmentFromJson(QJsonValue("highlight")), SidesTreatment::highlight);
    EXPECT_THROW((void)sidesTreatmentFromJson(QJsonValue("None")), DecodingError);
}

// Stripboard classes from INT/EXT and time of day.
#include "production/strip_classifier.h"

#include <gtest/gtest.h>

using namespace tolvex;

// The place is looked at first: text with neither INT nor EXT is "other" even at night, and INT
// wins when both appear, so "INT./EXT." at night is nightInt.
TEST(StripClassifier, ClassifiesByPlaceAndTime)
{
    struct Case
    {
        const char16_t *intExt;
        const char16_t *time;
        StripColorType expected;
    };
    // Night words must stand alone: "DAY/NIGHT" and "NIGHT (LATER)" are night, "NIGHTFALL" is not.
    // Evening and dusk count as night, dawn and twilight as day, and lower case makes no
    // difference.
    const Case cases[] = {
        {u"INT.", u"DAY", StripColorType::dayInt},
        {u"EXT.", u"NIGHT", StripColorType::nightExt},
        {u"INT./EXT.", u"NIGHT", StripColorType::nightInt},
        {u"int.", u"evening", StripColorType::nightInt},
        {u"EXT.", u"DAY/NIGHT", StripColorType::nightExt},
        {u"EXT.", u"CONTINUOUS NIGHT", StripColorType::nightExt},
        {u"INT.", u"NIGHT (LATER)", StripColorType::nightInt},
        {u"INT.", u"NIGHTFALL", StripColorType::dayInt},
        {u"EXT.", u"DAWN", StripColorType::dayExt},
        {u"EXT.", u"TWILIGHT", StripColorType::dayExt},
        {u"INT.", u"CONTINUOUS", StripColorType::dayInt},
        {u"", u"NIGHT", StripColorType::other},
        {u"I/E", u"NIGHT", StripColorType::other},
        {u"EST.", u"DAY", StripColorType::other},
        {u"INTERIOR", u"DAY", StripColorType::dayInt},
        {u"EXTERIOR", u"DUSK", StripColorType::nightExt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(StripClassifier::classify(QString::fromUtf16(c.intExt), QString::fromUtf16(c.time)),
                  c.expected)
            << QString::fromUtf16(c.intExt).toStdString() << " / " << QString::fromUtf16(c.time).toStdString();
    }
}

TEST(StripClassifier, RawValuesAndLegend)
{
    // Day and night for each of INT and EXT, plus "other", make five.
    ASSERT_EQ(allStripColorTypes().size(), 5u);
    EXPECT_EQ(label(StripColorType::nightInt), QStringLiteral("Night INT"));
    EXPECT_EQ(stripColorTypeFromRaw(QStringLiteral("nightInt")), StripColorType::nightInt);
    // The label is for display and is not accepted as a raw value; unknown text gives no value
    // instead of "other".
    EXPECT_EQ(stripColorTypeFromRaw(QStringLiteral("Night INT")), std::nullopt);
}

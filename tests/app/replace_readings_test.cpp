// The readings a Replace's rename is found by, begun on the pool before the editor lays the new
// script out: taken only for the very scripts they were begun for, read afresh otherwise.
#include "app/window/replace_readings.h"

#include "core/fountain_parser.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace tolvex {
namespace {

const QString kitchen = QStringLiteral("INT. KITCHEN - DAY\n\nBOB\nMorning.\n\nANNA\nTea?\n");
const QString renamed = QStringLiteral("INT. KITCHEN - DAY\n\nROBERT\nMorning.\n\nANNA\nTea?\n");
/// What a reading says of each line, without the ids every reading makes afresh.
QStringList lines(const ParsedFountain &parsed)
{
    QStringList read;
    for (const FountainElement &element : parsed.elements)
        read << QString::number(int(element.type)) + u' ' + element.text;
    return read;
}

QStringList linesOf(const QString &script)
{
    return lines(FountainParser::parseBody(script));
}

const QString yard = QStringLiteral("EXT. YARD - NIGHT\n\nANNA\nBye.\n");

TEST(ReplaceReadingsTest, TakesTheReadingsOfTheScriptsAskedForWhateverWasBegun)
{
    struct Case
    {
        const char *name;
        std::optional<std::pair<QString, QString>> begun;
    };
    const Case cases[] = {
        {"begun for these scripts", std::pair{kitchen, renamed}},
        {"begun for these scripts, copied since", std::pair{QString(kitchen.data(), kitchen.size()), renamed}},
        {"begun for another script after", std::pair{kitchen, yard}},
        {"begun for another script before", std::pair{yard, renamed}},
        {"nothing begun", std::nullopt},
    };
    for (const Case &c : cases) {
        ReplaceReadings readings;
        if (c.begun)
            readings.begin(c.begun->first, c.begun->second);
        const ReplaceReadings::Readings taken = readings.take(kitchen, renamed);
        EXPECT_EQ(lines(taken.before), linesOf(kitchen)) << c.name;
        EXPECT_EQ(lines(taken.after), linesOf(renamed)) << c.name;
        // What was begun is used once: the next Replace reads its own scripts.
        const ReplaceReadings::Readings next = readings.take(renamed, yard);
        EXPECT_EQ(lines(next.before), linesOf(renamed)) << c.name;
        EXPECT_EQ(lines(next.after), linesOf(yard)) << c.name;
    }
}

} // namespace
} // namespace tolvex

// The breakdown engine's keyword matching, tuned to run on every keystroke, against the rule in
// its plainest form (lower-case the scene, split it into words with a pattern, search phrases
// as substrings) on every scene of the benchmark scripts and on hand-made awkward texts.
#include "production/breakdown_category.h"
#include "production/breakdown_engine.h"

#include "core/fountain_parser.h"
#include "core/regex.h"
#include "core/text.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include "corpus.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tolvex;

namespace {

/// The items of every category but "cast" for a scene whose element texts are `texts`.
BreakdownElements referenceSuggestions(const QStringList &texts)
{
    // Each text is added with a space in front, so words from neighbouring elements do not run
    // together but a phrase can still span two elements.
    QString raw;
    for (const QString &text : texts) {
        if (!text.isEmpty())
            raw += u' ' + text;
    }
    const QString lower = text::lowercased(raw);
    // Letters, digits and the underscore form words, so "car_" and "car2" do not contain the word
    // "car", but "car's" does. Being static, the pattern is compiled once for all scenes.
    static const Regex wordPattern(u"[\\p{L}\\p{N}_]+");
    QSet<QString> words;
    for (const Regex::Match &match : wordPattern.allMatches(lower))
        words.insert(match.captured(lower));

    BreakdownElements elements;
    for (const BreakdownCategory &category : BreakdownCategory::all()) {
        // The engine's map has no cast key, and one here would make every comparison fail.
        if (category.id == u"cast")
            continue;
        QStringList found;
        for (const QString &keyword : category.keywords) {
            // Only the text is lower-cased, so a keyword with a capital in the table would never
            // match. In "transports cargo" the phrase "sports car" is present, but the word "car"
            // is not.
            const bool present = keyword.contains(u' ') ? lower.contains(keyword) : words.contains(keyword);
            if (present && !found.contains(keyword))
                found << keyword;
        }
        // The lists are compared item by item, so they need the same order as the engine's,
        // whatever the order in the table.
        std::sort(found.begin(), found.end(),
                  [](const QString &a, const QString &b) { return text::compareCanonical(a, b) < 0; });
        // Stored even when nothing was found, as the engine keeps an entry for each category.
        elements.insert(category.id, found);
    }
    return elements;
}

/// Checks every scene of `parsed` and returns how many there were.
int compareScenes(const ParsedFountain &parsed, const QString &source)
{
    const auto breakdowns = BreakdownEngine::build(parsed);
    std::vector<QStringList> sceneTexts;
    // Splits the scenes again without the engine's help: a heading opens a new list, its own text
    // is left out, and anything before the first heading is skipped.
    for (const FountainElement &element : parsed.elements) {
        if (element.type == FountainElementType::sceneHeading)
            sceneTexts.emplace_back();
        else if (!sceneTexts.empty())
            sceneTexts.back() << element.text;
    }
    // An EXPECT, because a fatal assertion returns no value and cannot stand in a function
    // returning int. The loop below therefore stops at the shorter of the two lists.
    EXPECT_EQ(breakdowns.size(), sceneTexts.size()) << qPrintable(source);
    for (size_t i = 0; i < std::min(breakdowns.size(), sceneTexts.size()); ++i)
        EXPECT_EQ(breakdowns[i].elements, referenceSuggestions(sceneTexts[i]))
            << qPrintable(source) << " scene " << i << " " << qPrintable(breakdowns[i].heading);
    return int(sceneTexts.size());
}

} // namespace

TEST(BreakdownKeywords, AgreeWithThePlainRuleOnAwkwardTexts)
{
    // Mostly near misses: tabs, line breaks and doubled or no-break spaces inside phrases, and
    // letters and digits outside the basic plane, which join the word beside them, unlike the
    // emoji.
    const QStringList texts = {
        QStringLiteral("sports car"),
        QStringLiteral("Sports  car, sports\tcar, sports\ncar, SPORTS CAR."),
        QStringLiteral("transports cargo; a flash grenades-belt; green screens"),
        QStringLiteral("CAR CARS car's cars' _car car_ car2 2car"),
        QStringLiteral("\u00C9mile's gun\u2014knife\u00A0rifle\u3000bullet"),
        QStringLiteral("\U0001D400gun \U0001D7CEdog dog\U0001D7CE \U0001F600cat"),
        QStringLiteral("\u212Anife, \u0130ce, STRASSE stra\u00DFe"),
        QStringLiteral("a cork  board, a cork\u00A0board, a corkboard, cork board"),
        QStringLiteral(" chess board"),
        QStringLiteral("chess board "),
        QStringLiteral("a HANDKERCHIEF, handkerchiefs, electricity, iconography, mountainside"),
        QStringLiteral("\xD83D gun \xDC00 dog"),   // unpaired surrogates
    };
    for (const QString &text : texts) {
        ParsedFountain parsed;
        parsed.elements = {FountainElement(FountainElementType::sceneHeading, QStringLiteral("INT. ROOM - DAY")),
                           FountainElement(FountainElementType::action, text)};
        compareScenes(parsed, text);
    }
}

TEST(BreakdownKeywords, AgreeWithThePlainRuleOnEveryBenchmarkScene)
{
    const QStringList paths = QStringList{testsupport::corpusPath(QStringLiteral("long-120.fountain"))}
                              + testsupport::corpusFiles(QStringLiteral("fountain"), {QStringLiteral("*.fountain")});
    int scenes = 0;
    for (const QString &path : paths)
        scenes += compareScenes(FountainParser::parse(testsupport::corpusText(path)), path);
    // Without this check an empty or missing corpus would pass, as there would be no scene to
    // disagree on.
    EXPECT_GT(scenes, 0) << "no scene read from the corpus at " << testsupport::corpusDir().toStdString();
}

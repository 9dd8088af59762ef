// The helpers measuring ahead of the placing make the measures the placing would make itself.
#include "core/pagination/measures_ahead.h"

#include "core/fountain_parser.h"
#include "corpus.h"
#include "page_test_support.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tolvex;
using namespace tolvex::pagetest;

// Measures each element of a long parsed script through MeasuresAhead, while a mock placing reads
// some of the heights, then compares every result with placedMeasure called directly on the
// element. The results must not depend on the split or on who asked first.
TEST(MeasuresAhead, EveryMeasureIsTheElementsOwnWhoeverMadeIt)
{
    const auto parsed = FountainParser::parse(testsupport::corpusText(QStringLiteral("long-120.fountain")));
    ASSERT_GT(parsed.elements.size(), 1000u);
    // These point into parsed.elements, which must stay alive and unchanged while they are in use.
    std::vector<const FountainElement *> elements;
    for (const FountainElement &e : parsed.elements)
        elements.push_back(&e);
    const ParallelSplit splits[] = {ParallelSplit::never(), {0, 1, std::numeric_limits<size_t>::max(), 1},
                                    {400, 64, 0, 2}};
    for (const ParallelSplit &split : splits) {
        for (const bool notes : {false, true}) {
            // A new object for each round, so no measure made under another split or notes setting
            // can answer for this one.
            pagination::MeasuresAhead measures(elements, notes);
            // A placing that reads only every third element leaves the rest to the helpers.
            measures.run(split, [&] {
                for (size_t i = 0; i < elements.size(); i += 3) {
                    measures.placingAt(i);
                    (void)measures.heightOf(i);
                }
                measures.placingDone();
            });
            // Runs over all indexes, including the two in three that the placing never asked for.
            for (size_t i = 0; i < elements.size(); ++i) {
                const pagination::PlacedMeasure own = pagination::placedMeasure(*elements[i], notes);
                ASSERT_EQ(measures.heightOf(i), own.height) << i;
                ASSERT_EQ(measures.takesNoPlace(i), own.takesNoPlace) << i;
            }
        }
    }
}

// Whether the text below a place closes the boneyards open there, told from the marks gathered
// once, against a reading of the text itself.
#include "core/line_shapes/boneyard_marks.h"

#include "core/line_shapes/boneyard_shape.h"

#include <QRandomGenerator>
#include <QString>

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

bool readingCloses(const QString &text, qsizetype from, int depth)
{
    return line_shapes::boneyardEnd(text, from, depth) >= 0;
}

} // namespace

TEST(BoneyardMarks, TellsWhatTheTextBelowCloses)
{
    struct Case
    {
        const char *text;
        qsizetype from;
        int depth;
        bool closes;
    };
    const Case cases[] = {
        {"a\nb */ c", 1, 1, true},
        {"a\nb */ c", 1, 2, false},
        // A boneyard opened below and closed again leaves the one open above it open.
        {"a\n/* b */\nc", 1, 1, false},
        {"a\n/* b */\nc */", 1, 1, true},
        // The balance dips below where it started before it climbs: still closed.
        {"a\n/* /* x */\ny */ z */", 1, 1, true},
        {"a\n*/ */ /* /*", 1, 2, true},
        {"a\n*/ /*", 1, 2, false},
        // "/*/" opens and leaves a slash; "*/*" closes and leaves a star.
        {"a\n/*/ */", 1, 1, false},
        {"a\n*/*", 1, 1, true},
        {"a\n*/ b", 7, 1, false},
        {"", 0, 1, false},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const line_shapes::BoneyardMarks marks(text);
        EXPECT_EQ(marks.close(c.from, c.depth), c.closes) << c.text << " from " << c.from << " depth " << c.depth;
        EXPECT_EQ(readingCloses(text, c.from, c.depth), c.closes) << c.text;
    }
}

// Scripts made of few characters, so that marks meet, nest and run into one another, asked at
// every line's end and start as deep as they go.
TEST(BoneyardMarks, AgreesWithAReadingOfTheTextAtEveryLineBreak)
{
    QRandomGenerator random(20261215);
    const QString alphabet = QStringLiteral("/*/*/* a\n");
    for (int round = 0; round < 400; ++round) {
        QString text;
        const int size = random.bounded(60);
        for (int i = 0; i < size; ++i)
            text += alphabet[random.bounded(alphabet.size())];
        const line_shapes::BoneyardMarks marks(text);
        for (qsizetype from = 0; from <= text.size(); ++from) {
            if (from != 0 && from != text.size() && text[from] != u'\n' && text[from - 1] != u'\n')
                continue;
            for (int depth = 1; depth <= 4; ++depth)
                ASSERT_EQ(marks.close(from, depth), readingCloses(text, from, depth))
                    << qPrintable(text) << " from " << from << " depth " << depth;
        }
    }
}

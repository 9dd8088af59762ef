// What a speech line that opens with a bracket holds: a direction, words, or both.
#include "core/line_shapes/parenthetical_shape.h"

#include "core/fountain_parser.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

using namespace tolvex;

TEST(ParentheticalShape, SplitsADirectionFromTheWordsAfterIt)
{
    struct Case
    {
        const char *line;
        qsizetype depth;      ///< brackets left open by the lines above
        const char *words;    ///< what is spoken after the directions; nullptr for none
    };
    const Case cases[] = {
        {"(softly) Hello there.", 0, "Hello there."},
        {"(to Ann (his wife)) Go.", 0, "Go."},
        {"slowly) Hello.", 1, "Hello."},
        {"（紙を出して）はい。", 0, "はい。"},
        {"(softly) (555) 123-4567.", 0, "(555) 123-4567."},
        // A direction typed with one bracket too many, words after it.
        {"((softly) Hello there.", 0, "Hello there."},
        {"（（小声で）はい。", 0, "はい。"},
        // Directions alone.
        {"(quietly)", 0, nullptr},
        {"(laughs).", 0, nullptr},
        {"(whispering) (to himself)", 0, nullptr},
        {"and away)", 1, nullptr},
        {"(beat", 0, nullptr},
        {"(555)", 0, nullptr},
        {"((laughs).", 0, nullptr},
        {"((whispering) [[check]]", 0, "[[check]]"},
    };
    for (const auto &c : cases) {
        const QString line = QString::fromUtf8(c.line);
        const qsizetype at = line_shapes::spokenWordsStart(line, c.depth);
        if (!c.words)
            EXPECT_EQ(at, -1) << c.line;
        else
            EXPECT_EQ(line.mid(at).trimmed(), QString::fromUtf8(c.words)) << c.line;
    }
}

TEST(ParentheticalShape, WordsOpeningWithABracketAreSpoken)
{
    for (const char *spoken : {"(555) 123-4567. Call me.", "(a) the house, (b) the car.", "(ii) the second point", "(1) First."})
        EXPECT_TRUE(line_shapes::opensWithSpokenBracket(QString::fromUtf8(spoken))) << spoken;
    for (const char *direction : {"(softly) Hello.", "(laughs).", "(quietly)", "(555)", "(beat", "（笑）はい。", "Hello (beat)"})
        EXPECT_FALSE(line_shapes::opensWithSpokenBracket(QString::fromUtf8(direction))) << direction;
}

// A bracket the speech never closes opens no direction; one closed lines below is a direction
// too long for its line.
TEST(ParentheticalShape, TellsABracketLeftOpenToTheSpeechsEnd)
{
    struct Case
    {
        const char *name;
        QString text;   ///< the speech's lines from the one that opens the bracket
        bool open;
    };
    const Case cases[] = {
        {"words after a bracket never closed", u"(impatient - at the desk Come on, quickly!"_qs, true},
        {"a bracket never closed over words", u"(beat\nHello."_qs, true},
        {"closed before a blank line only beyond it", u"(turning\nslowly\n\nlater)"_qs, true},
        {"a bracket inside left open", u"(to Ann (his wife) Go."_qs, true},
        {"closed on its line", u"(softly) Hello."_qs, false},
        {"a direction typed with one bracket too many", u"((whispering)\nNot now."_qs, false},
        {"a fullwidth direction typed with one bracket too many", u"（（小声）\n别说了。"_qs, false},
        {"one bracket too many, a full stop after", u"((whispering).\nNot now."_qs, false},
        {"one bracket too many, words after", u"((whispering) Not now.\nLater."_qs, false},
        {"one bracket too many, a note after", u"((whispering) [[check]]\nNot now."_qs, false},
        {"a bracket typed twice and never closed", u"((whispering\nNot now."_qs, true},
        {"closed on a line below", u"(turning to the door\nslowly) Hello."_qs, false},
        {"closed by a fullwidth bracket", u"（紙を出して\nから）はい。"_qs, false},
        {"no bracket", u"Hello."_qs, false},
    };
    for (const Case &c : cases) {
        const QStringList storage = c.text.split(u'\n');
        QList<QStringView> lines;
        for (const QString &line : storage)
            lines.append(line);
        EXPECT_EQ(line_shapes::staysOpen(lines, 0, lines.size()), c.open) << c.name;
    }
}

// A bracket typed twice at a direction's start and closed once closes it, whatever follows it.
TEST(ParentheticalShape, ADirectionOpenedWithABracketTypedTwiceClosesOnItsLine)
{
    for (const char *direction : {"((whispering)", "((whispering).", "((whispering) Not now.", "（（小声で）はい。", "(whispering)"})
        EXPECT_TRUE(line_shapes::closesOnItsLine(QString::fromUtf8(direction))) << direction;
    for (const char *other : {"((whispering", "(whispering", "((whispering) (to Ann", "((", "(whispering) Not now."})
        EXPECT_FALSE(line_shapes::closesOnItsLine(QString::fromUtf8(other))) << other;

    // Under a name, the direction prints as one and the words after it are spoken.
    struct Case
    {
        const char *line;
        const char *direction;
        const char *spoken;
    };
    const Case cases[] = {
        {"((whispering).", "((whispering).", "Come here."},
        {"((whispering) Now.", "((whispering)", "Now.\nCome here."},
        {"((whispering)\t", "((whispering)", "Come here."},
    };
    for (const Case &c : cases) {
        const ParsedFountain parsed = FountainParser::parse(u"\nANNA\n"_qs + QString::fromUtf8(c.line) + u"\nCome here."_qs);
        ASSERT_EQ(parsed.elements.size(), 3U) << c.line;
        EXPECT_EQ(parsed.elements[1].type, FountainElementType::parenthetical) << c.line;
        EXPECT_EQ(parsed.elements[1].text, QString::fromUtf8(c.direction)) << c.line;
        EXPECT_EQ(parsed.elements[2].type, FountainElementType::dialogue) << c.line;
        EXPECT_EQ(parsed.elements[2].text, QString::fromUtf8(c.spoken)) << c.line;
    }
}

// A line that opens with a bracket and ends with a closing one is a direction, however many
// brackets it opens; words after the direction or a bracket left open at the end are not.
TEST(ParentheticalShape, AWholeLineInBracketsIsADirectionWhateverItsDepth)
{
    for (const char *direction : {"(whispering)", "((whispering)", "((beat)", "(to Ann (his wife))", "（（笑）", "(beat) (to Ann)"})
        EXPECT_TRUE(line_shapes::readsAsWholeDirection(QString::fromUtf8(direction))) << direction;
    for (const char *other : {"(angry - at the door Open up, now!", "(softly) Hello.", "(beat", "Hello (beat)", "(", ")", ""})
        EXPECT_FALSE(line_shapes::readsAsWholeDirection(QString::fromUtf8(other))) << other;
}

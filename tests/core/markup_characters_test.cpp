// The search for the characters markup is written with, which reads blocks of code units at a
// time: a character must be found wherever it stands, and a unit that only looks like one in
// part of its bits must not be.
#include "core/markup_characters.h"

#include <QString>

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

struct Case
{
    const char *name;
    char16_t unit;
    bool markup;     ///< holdsMarkupCharacter finds it
    bool marker;     ///< holdsMarkerOrEscape finds it
    bool emphasis;   ///< nextMarkerCharacter stops at it
};

const Case cases[] = {
    {"an opening bracket", u'[', true, false, false},
    {"an asterisk", u'*', true, true, true},
    {"an underscore", u'_', true, true, true},
    {"a tilde", u'~', true, true, true},
    {"a plus", u'+', true, true, true},
    {"a backslash", u'\\', false, true, false},
    {"the placeholder of a note", 0xFDD0, false, true, false},
    {"a noncharacter just above the placeholder", 0xFDD1, false, false, false},
    {"a closing bracket", u']', false, false, false},
    {"a comma, one below the plus", u',', false, false, false},
    {"a close parenthesis, one below the asterisk", u')', false, false, false},
    {"a capital whose low byte is an asterisk", 0x012A, false, false, false},
    {"a letter whose low byte is an opening bracket", 0x015B, false, false, false},
    {"a fullwidth low line", 0xFF3F, false, false, false},
    {"a noncharacter beside the placeholders", 0xFDD2, false, false, false},
    {"a noncharacter just below them", 0xFDCF, false, false, false},
};

TEST(MarkupCharacters, AreFoundWhereverTheyStandAndLookAlikesAreNot)
{
    for (const Case &c : cases) {
        for (int length = 1; length <= 40; ++length) {
            for (int at = 0; at < length; ++at) {
                QString text(length, u'a');
                text[at] = QChar(c.unit);
                EXPECT_EQ(holdsMarkupCharacter(text), c.markup) << c.name << ", " << length << " long, at " << at;
                EXPECT_EQ(holdsMarkerOrEscape(text), c.marker) << c.name << ", " << length << " long, at " << at;
                // Asked from every place before it, after it and on it.
                for (int from = 0; from <= length; ++from) {
                    const qsizetype next = c.emphasis && from <= at ? at : length;
                    EXPECT_EQ(nextMarkerCharacter(text, from), next) << c.name << ", " << length << " long, at " << at
                                                                      << ", from " << from;
                }
            }
        }
    }
    EXPECT_FALSE(holdsMarkupCharacter(QString()));
    EXPECT_FALSE(holdsMarkerOrEscape(QString()));
    EXPECT_EQ(nextMarkerCharacter(QString(), 0), 0);
}

} // namespace

// The search for a two-character mark compares both characters at many places at once: the mark
// must be found wherever it stands, among first characters that lack the second, and nowhere a
// part does not hold it whole.
#include "core/mark_scan.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

TEST(MarkScan, FindsTheMarkWhereverItStandsAmongHalfMarks)
{
    struct Case
    {
        const char *name;
        QChar first;
        QChar second;
        QChar filler;   // fills the text around the mark
    };
    const Case cases[] = {
        {"a boneyard opening among slashes", u'/', u'*', u'/'},
        {"a boneyard opening among stars", u'/', u'*', u'*'},
        {"a note opening among brackets that close", u'[', u'[', u']'},
        {"a note opening in words", u'[', u'[', u'a'},
    };
    for (const Case &c : cases) {
        for (int length = 2; length <= 40; ++length) {
            EXPECT_FALSE(MarkScan(QString(length, c.filler), c.first, c.second).holds(QString(length, c.filler)))
                << c.name << ", " << length << " long without a mark";
            for (int at = 0; at + 2 <= length; ++at) {
                QString text(length, c.filler);
                text[at] = c.first;
                text[at + 1] = c.second;
                const QStringView whole(text);
                EXPECT_TRUE(MarkScan(whole, c.first, c.second).holds(whole)) << c.name << ", " << length << " at " << at;
                EXPECT_TRUE(MarkScan(whole, c.first, c.second).holds(whole.first(at + 2)))
                    << c.name << ", " << length << " at " << at << ": the part that ends with it";
                EXPECT_FALSE(MarkScan(whole, c.first, c.second).holds(whole.first(at + 1)))
                    << c.name << ", " << length << " at " << at << ": the part that cuts it";
                EXPECT_FALSE(MarkScan(whole, c.first, c.second).holds(whole.sliced(at + 1)))
                    << c.name << ", " << length << " at " << at << ": the part after its start";
            }
        }
    }
}

TEST(MarkScan, AnswersPartsAskedInTextOrder)
{
    // Lines of one text asked one after another, as the parse asks them.
    const QString text = QStringLiteral("no mark here\nand/or [sic]\nhere /* it opens\nlast line");
    const QStringView whole(text);
    MarkScan scan(whole, u'/', u'*');
    const bool expected[] = {false, false, true, false};
    int line = 0;
    for (const QStringView part : whole.split(u'\n'))
        EXPECT_EQ(scan.holds(part), expected[line++]) << line;
}

} // namespace

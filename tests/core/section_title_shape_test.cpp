// A section heading typed without a space after its marks, beside the hashtags and words that
// open lines of action the same way.
#include "core/section_title_shape.h"

#include <QString>

#include <gtest/gtest.h>

using namespace tolvex;

TEST(SectionTitleShape, TakesAPartAndItsNumberButNoHashtag)
{
    struct Case
    {
        QString line;
        bool section;
    };
    const Case cases[] = {
        {u"#Acte 1"_qs, true},
        {u"##Scène 12"_qs, true},
        {u"#ACT II: The Storm"_qs, true},
        {u"#Act 3 \u2013 Homecoming"_qs, true},
        {u"#Akt 2  "_qs, true},
        {u"#Глава 4"_qs, true},
        // Hashtags and other lines of action.
        {u"#TeamEdward shirts fill the hall."_qs, false},
        {u"#MeToo is sprayed on the wall."_qs, false},
        {u"#Blessed and #TBT everywhere."_qs, false},
        {u"#Act"_qs, false},
        {u"#Room 101 smells of smoke."_qs, false},
        {u"#Area51"_qs, false},
        {u"#Acte1"_qs, false},
        {u"#Top 10s"_qs, false},
        {u"#hashtag 1"_qs, false},
        {u"#5 bus pulls up."_qs, false},
        {u"#"_qs, false},
    };
    for (const Case &c : cases) {
        qsizetype marks = 0;
        while (marks < c.line.size() && c.line[marks] == u'#')
            ++marks;
        EXPECT_EQ(detail::isGluedSectionTitle(c.line, marks), c.section) << c.line.toStdString();
    }
}

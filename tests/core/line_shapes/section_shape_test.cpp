// Which lines read as section headings, with their depth and title, beside the hashtags, numbers
// and words that open lines of action the same way.
#include "core/line_shapes/section_shape.h"

#include <QString>

#include <gtest/gtest.h>

using namespace tolvex;

TEST(SectionShape, ReadsMarkedTitlesAndLeavesHashtagsAlone)
{
    struct Case
    {
        QString line;
        std::optional<line_shapes::SectionReading> section;
    };
    const auto reading = [](int level, const char16_t *title) {
        return std::optional(line_shapes::SectionReading{level, QString::fromUtf16(title)});
    };
    const Case cases[] = {
        {u"# Act One"_qs, reading(1, u"Act One")},
        {u"## Act Two"_qs, reading(2, u"Act Two")},
        // Only the one space after the marks sets the title off.
        {u"##  Act Two"_qs, reading(2, u" Act Two")},
        {u"#\tPrologue"_qs, reading(1, u"Prologue")},
        {u"# "_qs, reading(1, u"")},
        {u"#Acte 1"_qs, reading(1, u"Acte 1")},
        {u"##Scène 12"_qs, reading(2, u"Scène 12")},
        {u"#ACT II: The Storm"_qs, reading(1, u"ACT II: The Storm")},
        // White space beyond spaces and tabs, as the pattern has it.
        {u"#\u00A0Act"_qs, reading(1, u"Act")},
        // Typed without the space: two marks are never a hashtag, and one word alone is a heading.
        {u"##How to Begin"_qs, reading(2, u"How to Begin")},
        {u"###Notes"_qs, reading(3, u"Notes")},
        {u"##{{chapter}}. Endings"_qs, reading(2, u"{{chapter}}. Endings")},
        {u"##1. Arrival"_qs, reading(2, u"1. Arrival")},
        {u"#Prologue"_qs, reading(1, u"Prologue")},
        {u"#Act"_qs, reading(1, u"Act")},
        {u"#Épilogue  "_qs, reading(1, u"Épilogue  ")},
        // Lines of action: a hashtag in a sentence, a number sign.
        {u"#ThrowbackThursday photos cover the fridge."_qs, std::nullopt},
        {u"#MeToo signs fill the square."_qs, std::nullopt},
        {u"#act 1"_qs, std::nullopt},
        {u"#TeamEdward shirts fill the hall."_qs, std::nullopt},
        {u"#1"_qs, std::nullopt},
        {u"#5 bus pulls up."_qs, std::nullopt},
        {u"###"_qs, std::nullopt},
        {u" # Act One"_qs, std::nullopt},
        {u"Act # 1"_qs, std::nullopt},
        {u""_qs, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(line_shapes::readsAsSection(c.line), c.section.has_value()) << c.line.toStdString();
        if (!c.section)
            continue;
        const auto read = line_shapes::readSection(c.line);
        ASSERT_TRUE(read) << c.line.toStdString();
        EXPECT_EQ(read->level, c.section->level) << c.line.toStdString();
        EXPECT_EQ(read->title, c.section->title) << c.line.toStdString();
    }
}

TEST(SectionShape, TakesAPartAndItsNumberButNoHashtag)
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
        EXPECT_EQ(line_shapes::isGluedSectionTitle(c.line, marks), c.section) << c.line.toStdString();
    }
}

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
        // A title typed after one mark, as Fountain and the other readers have it, so long as it
        // opens with no lower-case letter and does not read as a sentence.
        {u"#Book One"_qs, reading(1, u"Book One")},
        {u"#Act Three Finale"_qs, reading(1, u"Act Three Finale")},
        {u"#act 1"_qs, std::nullopt},
        {u"#Area51"_qs, reading(1, u"Area51")},
        {u"#Act 3 \u2013 Homecoming"_qs, reading(1, u"Act 3 \u2013 Homecoming")},
        {u"#Akt 2  "_qs, reading(1, u"Akt 2  ")},
        {u"#\u0413\u043B\u0430\u0432\u0430 4"_qs, reading(1, u"\u0413\u043B\u0430\u0432\u0430 4")},
        {u"#Acte1"_qs, reading(1, u"Acte1")},
        {u"#Top 10s"_qs, reading(1, u"Top 10s")},
        {u"#Book of Shadows"_qs, reading(1, u"Book of Shadows")},
        {u"#Halloween night"_qs, reading(1, u"Halloween night")},
        {u"#Chronique de la ville"_qs, reading(1, u"Chronique de la ville")},
        // Words run on in lower case as a sentence does, its full stop left off.
        {u"#Halloween lights cover the porch"_qs, std::nullopt},
        {u"#Rain drums on the roof"_qs, std::nullopt},
        {u"#hashtag 1"_qs, std::nullopt},
        {u"#MeToo is sprayed on the wall."_qs, std::nullopt},
        {u"#Where Are They Now?"_qs, std::nullopt},
        {u"#ThrowbackThursday stickers cover the van."_qs, std::nullopt},
        {u"#Room 101 smells of smoke."_qs, std::nullopt},
        {u"#Blessed and #TBT everywhere!"_qs, std::nullopt},
        // Lines of action: a hashtag in a sentence, a number sign.
        {u"#ThrowbackThursday photos cover the fridge."_qs, std::nullopt},
        {u"#MeToo signs fill the square."_qs, std::nullopt},
        {u"#TeamEdward shirts fill the hall."_qs, std::nullopt},
        {u"#1"_qs, std::nullopt},
        {u"#5 bus pulls up."_qs, std::nullopt},
        {u"###"_qs, std::nullopt},
        {u"#"_qs, std::nullopt},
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

TEST(SectionShape, ASentenceEndsInItsMark)
{
    for (const char16_t *sentence : {u"He waits.", u"Go!", u"Who?", u"Well\u2026", u"好。", u"  Stop!  "})
        EXPECT_TRUE(line_shapes::readsAsSentence(sentence)) << QString::fromUtf16(sentence).toStdString();
    for (const char16_t *other : {u"Book One", u"ACT II: The Storm", u"Ratio 2.5 to 1", u""})
        EXPECT_FALSE(line_shapes::readsAsSentence(other)) << QString::fromUtf16(other).toStdString();
}

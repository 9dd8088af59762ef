// Which marked lines break a paragraph of action they stand directly under, and which stay its
// text.
#include "core/line_shapes/paragraph_break_shape.h"

#include <QString>

#include <gtest/gtest.h>

using namespace tolvex;

TEST(ParagraphBreakShape, MarksSetOffBreakAndMarksGluedToAWordStay)
{
    struct Case
    {
        const char16_t *line;
        bool breaks;
    };
    const Case cases[] = {
        // A section with its space keeps Fountain's reading wherever it stands.
        {u"# ACT TWO", true},
        {u"## Act Two", true},
        // Centred text and a page break never print their marks.
        {u">(MORE)<", true},
        {u"> THE END <", true},
        {u"===", true},
        // Two marks or more are never a hashtag: a section, glued or not.
        {u"##Coda", true},
        {u"##Notes", true},
        {u"###Part Three", true},
        {u"  =====  ", true},
        // A hashtag or a formula the action quotes.
        {u"#JusticeForJenny", false},
        {u"#tbt", false},
        {u"#Book One", false},
        {u"=)", false},
        {u"=SUM(A1:A9)", false},
        // An "=" line inside a paragraph is its text, set off by its space or not.
        {u"= Z", false},
        {u"= She finds the letter.", false},
        {u"==", false},
        // Text, and marks that open no element.
        {u"He waits.", false},
        {u"> CUT TO:", false},
        {u">", false},
        {u"#1", false},
        {u" # indented", false},
        {u"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(line_shapes::breaksActionParagraph(QString::fromUtf16(c.line)), c.breaks)
            << QString::fromUtf16(c.line).toStdString();
}

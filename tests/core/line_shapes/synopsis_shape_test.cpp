// Which lines read as a synopsis, and what it says, beside the "=" lines that are none.
#include "core/line_shapes/synopsis_shape.h"

#include "core/text.h"

#include <QString>

#include <gtest/gtest.h>

#include <optional>

using namespace tolvex;

TEST(SynopsisShape, ReadsASummaryAfterTheMarkAndItsSpace)
{
    struct Case
    {
        QString line;
        std::optional<QString> text;   ///< nullopt: no synopsis
    };
    const Case cases[] = {
        {u"= A short summary"_qs, u"A short summary"_qs},
        {u"=\tShe leaves him."_qs, u"She leaves him."_qs},
        // Only the one space after the mark sets the summary off.
        {u"=  Indented summary"_qs, u" Indented summary"_qs},
        {u"= "_qs, u""_qs},
        {u"=\u00A0No-break space"_qs, u"No-break space"_qs},
        // Typed without the space.
        {u"=She finds the letter."_qs, u"She finds the letter."_qs},
        {u"=Summary"_qs, u"Summary"_qs},
        {u" = indented"_qs, std::nullopt},
        {u"==="_qs, std::nullopt},
        {u"== x"_qs, std::nullopt},
        {u"="_qs, std::nullopt},
        {u"x = y"_qs, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(line_shapes::readsAsSynopsis(c.line), c.text.has_value()) << c.line.toStdString();
        if (c.text) {
            EXPECT_EQ(line_shapes::synopsisText(text::trimmedView(c.line)).toString(), *c.text)
                << c.line.toStdString();
        }
    }
}

// The line a list of documents shows to tell scripts of the same name apart.
#include "core/script_opening.h"

#include "test_printers.h"

#include <gtest/gtest.h>

using namespace tolvex;

TEST(ScriptOpening, TheFirstSceneHeadingElseTheFirstWordsThatPrint)
{
    struct Case
    {
        const char *name;
        QString script;
        QString opening;
    };
    const Case cases[] = {
        {"a heading after a cold open", u"FADE IN:\n\nRain on glass.\n\nINT. DOCK - NIGHT\n\nWaves.\n"_qs,
         u"INT. DOCK - NIGHT"_qs},
        {"a forced heading", u"Rain.\n\n.THE VAULT\n\nDark.\n"_qs, u"THE VAULT"_qs},
        {"the title page passed over", u"Title: Harbour\nAuthor: Ann Lee\n\nEXT. PIER - DAY\n"_qs, u"EXT. PIER - DAY"_qs},
        {"no heading: the first line that holds anything", u"\n   \n  Maya waits.  \nShe leaves.\n"_qs, u"Maya waits."_qs},
        {"a heading-like line inside dialogue is no heading", u"MAYA\nint. dock - night\n"_qs, u"MAYA"_qs},
        {"empty", QString(), QString()},
        // Regression: untitled recovered scripts holding only their title page were listed by
        // nothing but their shared name, though each prints its title.
        {"only a title page: its title", u"Title: Harbour\nAuthor: Ann Lee\n"_qs, u"Harbour"_qs},
        {"only a title page without a title: the next field the page prints", u"Author: Ann Lee\nDraft date: May\n"_qs,
         u"Ann Lee"_qs},
        {"a title page's hidden text and markup left out", u"Title: [[working title]]\n    _**HARBOUR**_\n"_qs,
         u"HARBOUR"_qs},
        {"a title page over hidden text only", u"Title: Harbour\n\n[[open on the pier]]\n"_qs, u"Harbour"_qs},
        {"a long heading cut short",
         u"INT. "_qs + QString(200, u'A') + u"\n\nWaves.\n"_qs,
         u"INT. "_qs + QString(ScriptOpening::maximumLength - 6, u'A') + u'\u2026'},
        // Regression: an untitled recovered script whose first line was the writer's note or a
        // boneyard was listed by that hidden text.
        {"a note before the first words", u"[[call Dana about the ending]]\n\nMaya waits.\n"_qs, u"Maya waits."_qs},
        {"a boneyard over lines before the first words", u"/* old opening\nstill here */\n\nMaya waits.\n"_qs,
         u"Maya waits."_qs},
        {"sections and synopses before the first words", u"# ACT ONE\n\n= Maya alone.\n\nMaya waits.\n"_qs,
         u"Maya waits."_qs},
        {"a note inside the first line", u"Maya [[or Ana?]] waits.\n"_qs, u"Maya waits."_qs},
        {"a note inside the heading", u"Rain.\n\nINT. DOCK [[which?]] - NIGHT\n"_qs, u"INT. DOCK - NIGHT"_qs},
        {"markup left out", u"**Maya** _waits_.\n"_qs, u"Maya waits."_qs},
        {"nothing but hidden text", u"[[one]]\n\n/* two */\n"_qs, QString()},
        {"a heading past the script's top",
         QStringLiteral("Rain falls.\n\n").repeated(10000) + u"INT. DOCK - NIGHT\n"_qs, u"INT. DOCK - NIGHT"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScriptOpening::of(c.script), c.opening);
    }
}

// Lines of writers' text with emphasis markers, notes and escapes, each with what the page prints
// of it, run by run. Shared by the formatter, editor and printed-page tests, so that the page, the
// preview and the editor are held to the same answer for the same line.
#pragma once

#include "core/fountain_inline_formatter.h"

#include <QString>

#include <initializer_list>
#include <vector>

namespace tolvex::inline_cases {

struct InlineMarkupCase
{
    const char *name;
    QString typed;                 ///< a paragraph of action, as the writer typed it
    std::vector<InlineRun> runs;   ///< what it prints, with the looks of each run
};

inline InlineStyles looks(std::initializer_list<InlineStyle> kinds)
{
    InlineStyles styles;
    for (const InlineStyle kind : kinds)
        styles = styles.with(kind);
    return styles;
}

/// What a line printed as it was typed, without any look.
inline std::vector<InlineRun> asTyped(const QString &text)
{
    return {{InlineStyles(), text}};
}

/// The text a list of runs prints.
inline QString printedText(const std::vector<InlineRun> &runs)
{
    QString text;
    for (const InlineRun &run : runs)
        text += run.text;
    return text;
}

inline const std::vector<InlineMarkupCase> &inlineMarkupCases()
{
    using S = InlineStyle;
    const InlineStyles plain;
    static const std::vector<InlineMarkupCase> cases{
        // Marker characters the writer meant as themselves: no run can open or close there.
        {"sums with plus signs", u"She writes 2 + 2 = 5 on the board, then 3 + 3 = 7."_qs,
         asTyped(u"She writes 2 + 2 = 5 on the board, then 3 + 3 = 7."_qs)},
        {"plus signs after letters", u"He codes in C++ and Java. She got an A+ and he a B+."_qs,
         asTyped(u"He codes in C++ and Java. She got an A+ and he a B+."_qs)},
        {"a form's blanks", u"The form reads: NAME ______ DATE ______"_qs,
         asTyped(u"The form reads: NAME ______ DATE ______"_qs)},
        {"faces", u"He sends ^_^ and she answers -_-."_qs, asTyped(u"He sends ^_^ and she answers -_-."_qs)},
        {"two faces alike", u"Both text back ^_^ and ^_^ again."_qs, asTyped(u"Both text back ^_^ and ^_^ again."_qs)},
        {"a row of stars", u"* * *"_qs, asTyped(u"* * *"_qs)},
        {"stars after numbers", u"He rates it 4* out of 5*."_qs, asTyped(u"He rates it 4* out of 5*."_qs)},
        {"telephone numbers", u"Call +1 555 0100 or +44 20 7946 0000."_qs,
         asTyped(u"Call +1 555 0100 or +44 20 7946 0000."_qs)},
        {"an image's file name", u"poster@._V1_SY1000_CR0,0,1499,1000_AL_.jpg"_qs,
         asTyped(u"poster@._V1_SY1000_CR0,0,1499,1000_AL_.jpg"_qs)},
        {"a file name in a sentence", u"A photo: shot._V1_AL_.jpg on the wall."_qs,
         asTyped(u"A photo: shot._V1_AL_.jpg on the wall."_qs)},
        {"underscores inside words", u"Open snake_case_name.txt now."_qs, asTyped(u"Open snake_case_name.txt now."_qs)},
        {"a sum without spaces", u"Solve a+b+c for me."_qs, asTyped(u"Solve a+b+c for me."_qs)},
        {"stars that never close", u"***word and **more"_qs, asTyped(u"***word and **more"_qs)},
        // A star between two letters or digits is one of the word's characters.
        {"censored words", u"What the f*ck, you piece of sh*t!"_qs, asTyped(u"What the f*ck, you piece of sh*t!"_qs)},
        {"a word censored with two stars", u"He writes f**k on the wall."_qs, asTyped(u"He writes f**k on the wall."_qs)},
        {"a product", u"2*3*4 = 24"_qs, asTyped(u"2*3*4 = 24"_qs)},
        {"code with products", u"x = a*b + c*d;"_qs, asTyped(u"x = a*b + c*d;"_qs)},
        {"a censored word inside italics", u"*What the f*ck!*"_qs, {{looks({S::Italic}), u"What the f*ck!"_qs}}},
        {"boxes to tick", u"Tick [_] yes or [_] no."_qs, asTyped(u"Tick [_] yes or [_] no."_qs)},
        {"underscores in quotes", u"Type \"_\" or '_' here."_qs, asTyped(u"Type \"_\" or '_' here."_qs)},
        {"faces in brackets", u"He sends (^_^) and (>_<) back."_qs, asTyped(u"He sends (^_^) and (>_<) back."_qs)},
        // Escapes print the character after the backslash.
        {"escaped stars", u"I said \\*no\\*."_qs, asTyped(u"I said *no*."_qs)},
        {"escaped underscores and plus", u"Two \\_lines\\_ and 1\\+1"_qs, asTyped(u"Two _lines_ and 1+1"_qs)},
        {"an escaped note opening", u"He types \\[[not a note]] here."_qs, asTyped(u"He types [[not a note]] here."_qs)},
        {"two backslashes print one", u"A \\\\*word*"_qs, {{plain, u"A \\"_qs}, {looks({S::Italic}), u"word"_qs}}},
        // Emphasis the writer meant.
        {"italic", u"An *italic* word."_qs,
         {{plain, u"An "_qs}, {looks({S::Italic}), u"italic"_qs}, {plain, u" word."_qs}}},
        {"bold", u"A **bold** word."_qs, {{plain, u"A "_qs}, {looks({S::Bold}), u"bold"_qs}, {plain, u" word."_qs}}},
        {"bold italic", u"It is ***both***."_qs,
         {{plain, u"It is "_qs}, {looks({S::BoldItalic}), u"both"_qs}, {plain, u"."_qs}}},
        {"underline", u"An _under_ word."_qs,
         {{plain, u"An "_qs}, {looks({S::Underline}), u"under"_qs}, {plain, u" word."_qs}}},
        {"underlined words", u"See _two words_ here."_qs,
         {{plain, u"See "_qs}, {looks({S::Underline}), u"two words"_qs}, {plain, u" here."_qs}}},
        {"highlight", u"A +highlight+ here."_qs,
         {{plain, u"A "_qs}, {looks({S::Highlight}), u"highlight"_qs}, {plain, u" here."_qs}}},
        {"strike", u"A ~~struck~~ word."_qs,
         {{plain, u"A "_qs}, {looks({S::Strikethrough}), u"struck"_qs}, {plain, u" word."_qs}}},
        {"underline in bold", u"Now **_x_** here."_qs,
         {{plain, u"Now "_qs}, {looks({S::Bold, S::Underline}), u"x"_qs}, {plain, u" here."_qs}}},
        {"underline in brackets", u"He (_aside_) goes."_qs,
         {{plain, u"He ("_qs}, {looks({S::Underline}), u"aside"_qs}, {plain, u") goes."_qs}}},
        {"an underlined quotation in brackets", u"He (_\"quote\"_) goes."_qs,
         {{plain, u"He ("_qs}, {looks({S::Underline}), u"\"quote\""_qs}, {plain, u") goes."_qs}}},
        {"underlined alternatives", u"Either _this_/_that_ now."_qs,
         {{plain, u"Either "_qs}, {looks({S::Underline}), u"this"_qs}, {plain, u"/"_qs},
          {looks({S::Underline}), u"that"_qs}, {plain, u" now."_qs}}},
        {"italic inside an underline", u"_Steel's face FILLS the *Leupold Mark 4* scope_."_qs,
         {{looks({S::Underline}), u"Steel's face FILLS the "_qs},
          {looks({S::Underline, S::Italic}), u"Leupold Mark 4"_qs},
          {looks({S::Underline}), u" scope"_qs},
          {plain, u"."_qs}}},
        {"underline in Chinese", u"他说_非常_重要。"_qs,
         {{plain, u"他说"_qs}, {looks({S::Underline}), u"非常"_qs}, {plain, u"重要。"_qs}}},
        {"underline in Japanese", u"彼は_とても_大事だと言った。"_qs,
         {{plain, u"彼は"_qs}, {looks({S::Underline}), u"とても"_qs}, {plain, u"大事だと言った。"_qs}}},
        // A line's end parts markers: what is left open at it prints as typed.
        {"a star left open at a line's end", u"She *walks\nslowly* home."_qs, asTyped(u"She *walks\nslowly* home."_qs)},
        {"bold over two lines", u"He says **stop\nnow** and goes."_qs, asTyped(u"He says **stop\nnow** and goes."_qs)},
        {"an underline over two lines", u"_Brick\nand Steel_ opens."_qs, asTyped(u"_Brick\nand Steel_ opens."_qs)},
        {"pairs closed on their lines", u"She *walks* in,\nthen *runs*."_qs,
         {{plain, u"She "_qs}, {looks({S::Italic}), u"walks"_qs}, {plain, u" in,\nthen "_qs},
          {looks({S::Italic}), u"runs"_qs}, {plain, u"."_qs}}},
        {"two styled lines", u"**One**\n_Two_"_qs,
         {{looks({S::Bold}), u"One"_qs}, {plain, u"\n"_qs}, {looks({S::Underline}), u"Two"_qs}}},
        {"a pair after a star left open on the line before", u"A *stray\nthen *b* c"_qs,
         {{plain, u"A *stray\nthen "_qs}, {looks({S::Italic}), u"b"_qs}, {plain, u" c"_qs}}},
        {"an italic sentence before a note", u"*This should not be here.*[[a note]]"_qs,
         {{looks({S::Italic}), u"This should not be here."_qs}}},
        {"a note over two lines between styled words", u"Go *now* [[a note\nover two lines]] and **then**."_qs,
         {{plain, u"Go "_qs}, {looks({S::Italic}), u"now"_qs}, {plain, u"  and "_qs},
          {looks({S::Bold}), u"then"_qs}, {plain, u"."_qs}}},
    };
    return cases;
}

/// Lines where a note runs over the writer's line break, with what the page prints of them. The
/// note takes its line break with it, so the markers around it pair on the one line its words
/// print on, as they do in the Fountain file written without notes. The editor styles a line at
/// a time and shows these markers as typed, so only the printed forms are held to them.
inline std::vector<InlineMarkupCase> notesOverLinesCases()
{
    using S = InlineStyle;
    const InlineStyles plain;
    std::vector<InlineMarkupCase> cases = {
        {"markers around a note over two lines", u"She *walks [[a note\nover two lines]] out* now."_qs,
         {{plain, u"She "_qs}, {looks({S::Italic}), u"walks  out"_qs}, {plain, u" now."_qs}}},
        {"markers around a note over three lines", u"He **runs [[far\naway\nfrom here]] fast** home."_qs,
         {{plain, u"He "_qs}, {looks({S::Bold}), u"runs  fast"_qs}, {plain, u" home."_qs}}},
        {"a star left open before a note over two lines", u"A *stray [[a note\nover lines]] word\nthen *b*"_qs,
         {{plain, u"A *stray  word\nthen "_qs}, {looks({S::Italic}), u"b"_qs}}},
    };
    return cases;
}

} // namespace tolvex::inline_cases

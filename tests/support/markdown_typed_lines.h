// Lines a writer may type into a note or a field of a report, each opening like a block of
// Markdown or holding its marks: shared by the tests of the escaping and of the reports that use it.
#pragma once

#include <QString>

#include <vector>

namespace tolvex::testing {

struct TypedCase
{
    const char *name;
    QString typed;
};

inline const std::vector<TypedCase> &typedMarkdownLines()
{
    static const std::vector<TypedCase> cases{
        {"a section heading", u"## Second unit call"_qs},
        {"a title", u"# Not a title"_qs},
        {"a subsection", u"### Sub"_qs},
        {"a heading mark alone", u"#"_qs},
        {"a bullet", u"- Bring ID"_qs},
        {"a dash alone", u"-"_qs},
        {"a plus bullet", u"+ Water"_qs},
        {"a star bullet", u"* Sunscreen"_qs},
        {"a numbered item", u"1. Arrive early"_qs},
        {"a numbered item with a parenthesis", u"12) Park behind the stage"_qs},
        {"a quote", u"> Quiet on set, said the AD"_qs},
        {"a table row", u"| Cast | Call |"_qs},
        {"a rule", u"---"_qs},
        {"a spaced rule", u"- - -"_qs},
        {"a rule of stars", u"***"_qs},
        {"a rule of underscores", u"___"_qs},
        {"a code fence", u"```"_qs},
        {"a tilde fence", u"~~~"_qs},
        {"an HTML comment", u"<!-- keep this -->"_qs},
        {"an HTML block", u"<div>"_qs},
        {"a whole line in stars", u"*whole line*"_qs},
        {"a labelled row", u"**Fee**: open"_qs},
        {"a note to self", u"Ask [[about the van]] early"_qs},
        {"struck words", u"~~cancelled~~ moved"_qs},
        {"underlined words", u"Bring _two_ radios"_qs},
        {"plus signs", u"C++ and 2+ cameras"_qs},
        {"a heading after blanks", u"   ## indented"_qs},
        {"an item after two blanks", u"  - two blanks"_qs},
        {"a backslash the writer typed before a mark", u"\\# kept"_qs},
        {"a numbered item the writer escaped", u"1\\. kept"_qs},
        {"a backslash before a star", u"\\*kept\\*"_qs},
    };
    return cases;
}

} // namespace tolvex::testing

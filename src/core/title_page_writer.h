// Writes a title page back as the Fountain key/value block that opens a script, and swaps the
// block at the start of a text for another.
#pragma once

#include "core/title_page_info.h"

#include <QString>

namespace tolvex {

class TitlePageSerializer
{
public:
    /// The Fountain block of the page: one "Label: value" line per set field, a multi-line value
    /// as "Label:" and one line of four spaces + text per line of the value. Lines are joined
    /// with "\n", with no break after the last; "" for an empty page.
    ///
    /// The block never holds an empty line, so it always ends at the first blank line after it.
    /// An empty line inside a value is written as four spaces, which the parser reads back as
    /// part of the value; empty lines at a value's end are left out. A custom field with an
    /// empty value is written as its key and a colon; when that is the whole block, a line of
    /// four spaces after it holds the block open. Named fields whose value is only spaces, tabs
    /// and line breaks write nothing, and custom fields whose key could not be read back as a
    /// key (one holding a colon, or a character other than letters, digits, spaces, "_", "-",
    /// "." and apostrophes) are left out.
    [[nodiscard]] static QString serialize(const TitlePageInfo &page);

    /// `source` with the title block at its start (if any) replaced by the block of `page`:
    /// block + "\n\n" + body, where the body keeps its leading spaces and tabs but loses its
    /// leading line breaks. With an empty page the block and all blank space after it are
    /// removed.
    ///
    /// The block is what the parser reads as the title page (FountainParser::extractTitlePage):
    /// its groups of entries, blank lines between them included, up to the first line that is
    /// script; the blank lines after it belong to it. So `replaceTitlePage(serialize(p) + "\n\n" +
    /// body, {})` gives back `body` for every page p with a non-empty block and every body the
    /// parser reads as script after a title page, even one that opens with a line such as
    /// "SUPER: LOS ANGELES, 1992"; a body that would itself read as more of the page ("Draft date:
    /// tomorrow") loses what the parser gives the page. Lines are split like the parser splits
    /// them ("\r\n" is one break), and the body is the source's own text from its first line on.
    [[nodiscard]] static QString replaceTitlePage(const QString &source, const TitlePageInfo &page);
};

} // namespace tolvex

/*
 * Trims by narrowing two indices, so the result is a view into the caller's text and is valid only
 * while that text lives.
 */
#include "scriptci/script_text.h"

namespace tolvex::detail {

bool isInlineBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QStringView trimmedOfInlineBlanks(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isInlineBlank(s[begin]))
        ++begin;
    while (end > begin && isInlineBlank(s[end - 1]))
        --end;
    return s.mid(begin, end - begin);
}

} // namespace tolvex::detail

#include "core/report_title_lines.h"

#include "core/title_page_hidden_text.h"

namespace tolvex::ReportTitleLines {

QStringList of(const TitlePageInfo &titlePage)
{
    QStringList lines;
    // Whether a line is written goes by the field as stored, as every report has always done.
    if (!titlePage.title.isEmpty())
        lines.append(QStringLiteral("### ") + TitlePageHiddenText::plainText(titlePage.title));
    if (!titlePage.author.isEmpty())
        lines.append(QStringLiteral("*by ") + TitlePageHiddenText::plainText(titlePage.author) + u'*');
    return lines;
}

} // namespace tolvex::ReportTitleLines

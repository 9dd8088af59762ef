// A title page as Final Draft files carry one with the full cast list: far taller than its paper.
#pragma once

#include "core/title_page_info.h"

#include <QStringList>

namespace tolvex::testing {

/// Title, credits, a bottom row, a cast list of `castLines` lines in one field and a notes block.
inline TitlePageInfo castListTitlePage(int castLines = 48)
{
    TitlePageInfo page;
    page.title = QStringLiteral("Harbour Lights");
    page.credit = QStringLiteral("Written by");
    page.author = QStringLiteral("Mara Quinn");
    page.contact = QStringLiteral("Mara Quinn\n14 Pier Road\nPort Ellen");
    page.draftDate = QStringLiteral("Draft 3");
    QStringList cast;
    for (int i = 1; i <= castLines; ++i)
        cast << QStringLiteral("PLAYER%1 as the keeper number %1").arg(i, 2, 10, QChar(u'0'));
    page.customFields.push_back({QStringLiteral("Cast"), cast.join(u'\n')});
    page.customFields.push_back({QStringLiteral("Crew"), QStringLiteral("Jonas Berg, camera")});
    page.notes = QStringLiteral("NOTEWORD1 shooting draft for the harbour unit\nNOTEWORD2 every scene as scheduled\n"
                                "NOTEWORD3 not for distribution");
    return page;
}

/// Every word the title page prints, split at blanks as a PDF reader splits them.
inline QStringList titlePageWords(const TitlePageInfo &page)
{
    QStringList texts{page.title.toUpper(), page.credit, page.author, page.source, page.episode,
                      page.contact, page.draftDate, page.revision, page.copyright, page.notes};
    for (const TitlePageField &field : page.customFields)
        texts << field.key + QStringLiteral(": ") + field.value;
    QStringList words;
    for (const QString &text : texts)
        words << text.simplified().split(u' ', Qt::SkipEmptyParts);
    return words;
}

} // namespace tolvex::testing

// The title-page block of a script's file as it stood there, kept to be written back as it was.
#pragma once

#include "core/title_page_info.h"

#include <QString>

namespace tolvex {

/// The title-page block as it stood at the start of a script's file, with the title page read
/// from it. A save writes the block back as it stood while the document's title page is that
/// one, so that a file another program wrote (its values indented with tabs, say) is never
/// written longer than it was, nor measured so. In memory only.
struct TitleBlockAsRead
{
    TitlePageInfo titlePage;
    QString block;

    friend bool operator==(const TitleBlockAsRead &, const TitleBlockAsRead &) = default;
};

} // namespace tolvex

// The keys a title page names, in English and in the forms writers type in their own languages,
// each with the field of the page it fills.
#pragma once

#include "core/title_page_info.h"

#include <QStringView>

namespace tolvex::TitlePageKeys {

/// The field a key fills, the key being lower case with single spaces (TitlePageInfo::
/// normalizedKey): "title", "titel", "titre", "título", "タイトル", "标题", "제목" fill the title,
/// "autor", "auteur", "drehbuch", "作者" the author, and so on for the credit, source, contact,
/// date, copyright, notes, episode and revision. nullptr for a key of the writer's own
/// ("subtitle", "format") and for words that open a script's lines ("note", "super", "setting").
[[nodiscard]] QString TitlePageInfo::*fieldFor(QStringView normalisedKey);

/// The date key says whose date it is: "draft date", not "date" or "datum".
[[nodiscard]] bool namesTheDraft(QStringView normalisedKey);

} // namespace tolvex::TitlePageKeys

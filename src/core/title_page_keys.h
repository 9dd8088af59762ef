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

/// The key, as the writer typed it, names a field that only a title page carries ("Author",
/// "Credit", "Source", "Draft date", "Contact", "Copyright", "Revision", "Autor", "Kontakt" ...):
/// no card of a script is keyed so. A date alone and notes are keyed alike on a script's own
/// cards ("Date: June 6, 1944.", "Notes: shot on film"), and so are a title ("TITLE: THREE
/// YEARS LATER") and an episode.
[[nodiscard]] bool namesOnlyATitlePage(const QString &key);

/// The key, as the writer typed it, names the title ("Title", "Titel", "タイトル" ...).
[[nodiscard]] bool namesTheTitle(const QString &key);

} // namespace tolvex::TitlePageKeys

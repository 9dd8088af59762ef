// Rewrites a line before it is phonemized for a neural voice: telephone and service numbers
// spelled digit by digit, title abbreviations spoken in full, capitalised words re-cased except
// known acronyms. Text for system voices is never prepared.
#pragma once

#include <QString>

namespace tolvex {

/// Telephone numbers, then service numbers, then title abbreviations, then words in capitals.
/// Never fails; the empty text stays empty.
[[nodiscard]] QString prepareSpeechText(const QString &text);

/// Letters a voice of `language` ("en-GB", "vi" …) would spell out one by one instead of reading
/// the name they are part of, folded to their base letters: the Vietnamese letters with a mark
/// beneath or two marks ("Nguyễn" read as "Nguyen", "Đặng" as "Dang") for any voice but a
/// Vietnamese one. Letters with one common accent ("José", "Müller") stay as written.
[[nodiscard]] QString foldUnspokenLetters(const QString &text, const QString &language);

/// Runs of at least 7 digits that hold a "-", ".", "(" or ")", and the three-digit service
/// numbers ("911", "112" ...), spelled digit by digit.
[[nodiscard]] QString spellOutPhoneNumbers(const QString &text);

/// The word of each decimal digit of any script ("zero" ... "nine") joined by single spaces;
/// every other character is dropped, so a text without digits gives the empty text.
[[nodiscard]] QString spellDigits(const QString &text);

} // namespace tolvex

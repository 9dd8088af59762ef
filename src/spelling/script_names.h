// The words a script uses as names, which a spelling check leaves alone: the names in its
// character cues, the places in its scene headings, and the words it writes as names in its
// sentences.
#pragma once

#include <QSet>
#include <QString>
#include <QStringView>

namespace tolvex::ScriptNames {

/// The form a word is looked up in: lower case, without a possessive "'s".
[[nodiscard]] QString key(QStringView word);

/// The keys of every word of the cues of a script body (the text after its title page) and scene headings, and of every word that is
/// written with a capital inside a sentence at least twice and never in lower case ("Maya"
/// but not "Then", which opens sentences, nor "Door", which is also written "door"). Linear in
/// the length of the text.
[[nodiscard]] QSet<QString> collect(const QString &text);

} // namespace tolvex::ScriptNames

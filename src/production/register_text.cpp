/*
 * Provides Unicode-aware capitalisation and case-blind comparison of strings.
 */
#include "production/register_text.h"

#include "core/text.h"

#include <QTextBoundaryFinder>

namespace tolvex::detail {

QString firstCharacterUppercased(const QString &word)
{
    if (word.isEmpty())
        return word;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
    qsizetype end = finder.toNextBoundary();
    // Without a usable boundary the whole word is upper-cased.
    if (end <= 0)
        end = word.size();
    return text::uppercased(word.left(end)) + word.mid(end);
}

bool equalIgnoringCase(const QString &a, const QString &b)
{
    // The round trip catches mappings that change length: "straße" and "STRASSE" both become
    // "strasse".
    return a.compare(b, Qt::CaseInsensitive) == 0
        || text::lowercased(text::uppercased(a)) == text::lowercased(text::uppercased(b));
}

} // namespace tolvex::detail

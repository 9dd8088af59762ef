#include "core/text.h"

#include <QTextBoundaryFinder>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace tolvex::text {

QStringView trimmedView(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isSpaceOrTab(s[begin]))
        ++begin;
    while (end > begin && isSpaceOrTab(s[end - 1]))
        --end;
    return s.mid(begin, end - begin);
}

QString trimmed(QStringView s)
{
    return trimmedView(s).toString();
}

QString uppercased(const QString &s)
{
    // QString::toUpper applies the full (special-casing) mappings, so "ß" becomes "SS".
    return s.toUpper();
}

QString lowercased(const QString &s)
{
    return s.toLower();
}

QString canonical(const QString &s)
{
    if (s.isEmpty())
        return s;
    return s.normalized(QString::NormalizationForm_C);
}

bool canonicallyEqual(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    // Only texts beyond Latin-1 can differ in form yet be canonically equal.
    return canonical(a) == canonical(b);
}

int compareCanonical(const QString &a, const QString &b)
{
    const QString ca = canonical(a);
    const QString cb = canonical(b);
    // Compare by code point, not by UTF-16 unit, so supplementary characters sort after U+FFFF.
    const icu::UnicodeString ua(false, reinterpret_cast<const UChar *>(ca.utf16()), int32_t(ca.size()));
    const icu::UnicodeString ub(false, reinterpret_cast<const UChar *>(cb.utf16()), int32_t(cb.size()));
    return ua.compareCodePointOrder(ub);
}

qsizetype graphemeCount(const QString &s)
{
    if (s.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

bool isBlank(QStringView s)
{
    for (QChar c : s) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

} // namespace tolvex::text

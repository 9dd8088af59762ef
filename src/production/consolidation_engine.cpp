/*
 * Proposes location groups from slug names by the text they share before the first spaced hyphen.
 * `suggest` upper-cases the entry names and passes them to `groupByBaseName`, which lets the
 * header's `suggestGroups` collect them by `baseName` and builds a suggested group for each base
 * shared by two or more. Nothing is stored: the caller receives new groups with new ids on every
 * call.
 */
#include "production/consolidation_engine.h"

#include "core/text.h"

namespace tolvex {

namespace {

/// Spaces, tabs and the other space separators; line breaks are not among them.
bool isHorizontalSpace(QChar c)
{
    // A tab is a control character in Unicode, not a space separator, so it has to be named
    // separately.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QStringView withoutHorizontalSpace(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isHorizontalSpace(text[start]))
        ++start;
    while (end > start && isHorizontalSpace(text[end - 1]))
        --end;
    return text.sliced(start, end - start);
}

/// The length of the code point starting at `index`.
qsizetype codePointLength(const QString &text, qsizetype index)
{
    // A character outside the basic plane takes two QChars; an unpaired surrogate counts as one,
    // so the caller still moves forward.
    return text[index].isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate() ? 2 : 1;
}

} // namespace

std::optional<QString> ConsolidationEngine::baseName(const QString &slug)
{
    // The spaces are part of the match: "HOUSE - KITCHEN" gives "HOUSE", while "HOUSE-KITCHEN"
    // stays whole. For " - KITCHEN" the head is empty and there is no base name.
    const qsizetype separator = slug.indexOf(QStringLiteral(" - "));
    const QStringView head = separator < 0 ? QStringView(slug) : QStringView(slug).first(separator);
    const QStringView base = withoutHorizontalSpace(head);
    if (base.isEmpty())
        return std::nullopt;
    return base.toString();
}

QString ConsolidationEngine::capitalized(const QString &text)
{
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i].isSpace()) {
            result.append(text[i]);
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !text[end].isSpace())
            ++end;
        // The first code point is cut off whole so a surrogate pair is not split between the two
        // case conversions. "JOE'S" becomes "J" plus "oe's".
        const qsizetype first = codePointLength(text, i);
        result.append(text::uppercased(text.sliced(i, first)));
        result.append(text::lowercased(text.sliced(i + first, end - i - first)));
        i = end;
    }
    return result;
}

QList<LocationGroup> ConsolidationEngine::groupByBaseName(const QStringList &slugs)
{
    return suggestGroups(slugs, &baseName, [](const QString &base, const QStringList &members) {
        LocationGroup group;
        group.id = QUuid::createUuid();
        group.displayName = capitalized(base);
        group.memberKeys = members;
        group.origin = GroupOrigin::suggested;
        return group;
    });
}

QList<LocationGroup> ConsolidationEngine::suggest(const std::vector<LocationListEntry> &entries)
{
    QStringList slugs;
    slugs.reserve(qsizetype(entries.size()));
    // Upper-casing first lets "House - Hall" and "HOUSE - KITCHEN" meet under "HOUSE", and gives
    // member keys the upper-cased form groups hold.
    for (const LocationListEntry &entry : entries)
        slugs.append(text::uppercased(entry.name));
    return groupByBaseName(slugs);
}

} // namespace tolvex

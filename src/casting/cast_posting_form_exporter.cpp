/*
 * Writes the casting submission form as Markdown: a title block, an optional storyline, then one
 * block per alias group in tier sections. appendRoleBlock assembles a block from small line
 * builders. Required fields always get a line, with a marker standing in for a missing value,
 * while optional fields are left out when empty. The writer's text and the form's own markup take
 * different routes: typed values go through the escaping helpers, and the marker, the age warning
 * and the tier tag are added without them.
 */
#include "casting/cast_posting_form_exporter.h"

#include "casting/cast_exporter.h"
#include "casting/cast_report_column.h"
#include "core/cast_grouping.h"
#include "core/fountain_inline_formatter.h"
#include "core/inline_literals.h"
#include "core/markdown_literal.h"
#include "core/markdown_list_item.h"
#include "core/text.h"

namespace tolvex::CastPostingFormExporter {

namespace {

QString marker() { return QString::fromUtf16(requiredMarker); }

// Line and paragraph separators belong to other categories and so do not count, while a no-break
// space does.
bool isBlankSpace(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

/// Cuts white space but not line breaks from both ends.
QString trimmedOfSpaces(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlankSpace(text.at(start)))
        ++start;
    while (end > start && isBlankSpace(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

/// A base-10 whole number with an optional sign and nothing else, within 64 bits.
std::optional<qint64> wholeNumber(const QString &text)
{
    qsizetype at = 0;
    if (at < text.size() && (text.at(at) == u'+' || text.at(at) == u'-'))
        ++at;
    // Stops both an empty text and a lone sign, which also makes the at(0) below valid.
    if (at == text.size())
        return std::nullopt;
    // Only ASCII digits pass, so "18+" and "30s" give no number, whereas "+18" gives 18.
    for (qsizetype i = at; i < text.size(); ++i) {
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const QStringView number = text.at(0) == u'+' ? QStringView(text).mid(1) : QStringView(text);
    const qint64 value = number.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// QString has no conversion for 128-bit values, so the digits are peeled off from the right. The
// remainder of a negative value is zero or negative in C++, so each digit is negated on its own:
// -42 yields 2, then 4, then the sign. Negating the whole value first could overflow at the lowest
// one.
QString decimal(__int128 value)
{
    if (value == 0)
        return QStringLiteral("0");
    const bool negative = value < 0;
    QString digits;
    while (value != 0) {
        const int digit = int(value % 10);
        digits.prepend(QChar(u'0' + (negative ? -digit : digit)));
        value /= 10;
    }
    return negative ? u'-' + digits : digits;
}

} // namespace

std::optional<QString> tierTag(CastingTier tier)
{
    if (tier == CastingTier::unassigned)
        return std::nullopt;
    return text::uppercased(displayName(tier));
}

QString requiredLine(const QString &label, const QString &value)
{
    // The marker is the form's own; any value is the writer's, which prints as typed.
    return value.isEmpty() ? MarkdownListItem::labelledRow(label, marker()) : MarkdownListItem::typedRow(label, value);
}

QString payingRoleLine(const CastBreakdownRow &row)
{
    return requiredLine(QStringLiteral("Paying Role"), row.payingRole ? displayName(*row.payingRole) : QString());
}

// Returns an empty text when there is nothing to warn about, including when either age is missing
// or not a whole number. Otherwise the text starts with two spaces, ready to follow the ages on
// the same line.
QString ageRangeWarning(const QString &minimum, const QString &maximum)
{
    const auto low = wholeNumber(minimum);
    const auto high = wholeNumber(maximum);
    if (!low || !high)
        return {};
    if (*high < *low)
        return QStringLiteral("  *(⚠ age range — min exceeds max)*");
    // Computed wide: two far-apart 64-bit ages would overflow.
    const __int128 span = __int128(*high) - __int128(*low);
    // The maximum alone decides which limit applies, so 16 to 18 counts as adult. A range of 20 to
    // 45 spans 25 and is flagged against 20; 10 to 16 spans 6 and is flagged against 5. A span
    // equal to the limit passes.
    const bool adult = *high > 17;
    const int limit = adult ? 20 : 5;
    if (span <= limit)
        return {};
    return QStringLiteral("  *(⚠ age range — %1y span exceeds %2y for a %3 role)*")
        .arg(decimal(span), QString::number(limit), adult ? QStringLiteral("adult") : QStringLiteral("minor"));
}

// Blank ages count as missing, so the marker appears only when both are blank. A single age prints
// without a dash. The warning is joined on after the ages have gone through typedText, so its
// italics remain markup.
QString ageLine(const CastBreakdownRow &row)
{
    const QString minimum = trimmedOfSpaces(row.ageMin);
    const QString maximum = trimmedOfSpaces(row.ageMax);
    if (minimum.isEmpty() && maximum.isEmpty())
        return requiredLine(QStringLiteral("Age"), QString());
    QStringList ages;
    for (const QString &age : {minimum, maximum}) {
        if (!age.isEmpty())
            ages.append(MarkdownListItem::typedText(age));
    }
    return QStringLiteral("- **Age**: ") + ages.join(u'–') + ageRangeWarning(minimum, maximum);
}

// Joins the physical text and the description with a full stop and puts the tier tag last; the tag
// stands alone when both texts are empty, and nothing is returned when there is no tag either. The
// typed parts have already been through typedText here, which is why appendRoleBlock adds the
// result with labelledRow instead of typedRow.
std::optional<QString> descriptionText(const CastBreakdownRow &row)
{
    QStringList parts;
    for (const QString &part : {row.physical, row.characterDescription}) {
        if (!part.isEmpty())
            parts.append(MarkdownListItem::typedText(part));
    }
    const QString joined = parts.join(QStringLiteral(". "));
    const auto tag = tierTag(row.tier);
    if (joined.isEmpty())
        return tag;
    return tag ? joined + QStringLiteral(" — ") + *tag : joined;
}

void appendRoleBlock(const CastBreakdownRow &row, QStringList &lines)
{
    lines.append(QStringLiteral("### ") + InlineLiterals::escaped(row.name));
    lines.append(payingRoleLine(row));
    lines.append(requiredLine(QStringLiteral("Gender"), genderLabel(row.gender)));
    lines.append(ageLine(row));
    lines.append(requiredLine(QStringLiteral("Ethnic Appearance"), row.ethnicity));
    if (const auto description = descriptionText(row))
        lines.append(MarkdownListItem::labelledRow(QStringLiteral("Description"), *description));
    const std::pair<QString, const QString *> optional[] = {
        {QStringLiteral("Speaks"), &row.speaks},
        {QStringLiteral("Notes"), &row.castingNotes},
        {QStringLiteral("Union"), &row.unionStatus},
    };
    for (const auto &[label, value] : optional) {
        if (!value->isEmpty())
            lines.append(MarkdownListItem::typedRow(label, *value));
    }
    lines.append(QString());
}

QString markdown(const std::vector<CastBreakdownRow> &rows, const TitlePageInfo &titlePage, const QString &logline,
                 const QString &synopsis)
{
    const CastGrouping grouping(rows);
    QStringList lines{QStringLiteral("# Casting Submission")};
    lines.append(CastExporter::titleLines(titlePage));
    lines.append(QStringLiteral("*Posting form*"));
    // Roles are alias groups and cue labels are input rows, so seven rows in four groups read as 4
    // and 7.
    lines.append(QStringLiteral("*%1 speaking roles — %2 cue labels collapsed by alias.*")
                     .arg(QString::number(grouping.groups.size()), QString::number(rows.size())));
    lines.append(QString());

    // The writer's inline markup is removed before the escaping below; in the other order the
    // escapes would be read as markup. Trimming afterwards means that a logline of blanks alone
    // does not open the storyline section.
    const QString plainLogline = FountainInlineFormatter::plainText(logline).trimmed();
    const QString plainSynopsis = FountainInlineFormatter::plainText(synopsis).trimmed();
    if (!plainLogline.isEmpty() || !plainSynopsis.isEmpty()) {
        lines.append(QStringLiteral("## Storyline"));
        // Italic as a whole; a star or an underscore the writer escaped in it prints as typed.
        if (!plainLogline.isEmpty())
            lines.append(u'*' + InlineLiterals::escaped(plainLogline) + u'*');
        // The synopsis is the writer's prose: a line of it that opens like a heading or an item
        // still prints as typed.
        if (!plainSynopsis.isEmpty())
            lines.append(MarkdownLiteral::lines(plainSynopsis));
        lines.append(QString());
    }

    for (CastingTier tier : allCastingTiers()) {
        bool opened = false;
        for (const CastGrouping::Group &group : grouping.groups) {
            if (group.canonical.tier != tier)
                continue;
            // The heading is written with the first group of the tier, so tiers without roles
            // leave none.
            if (!std::exchange(opened, true))
                lines << QStringLiteral("## ") + displayName(tier) << QString();
            // Only the canonical row gets a block; aliases show up in the count line above and
            // nowhere else in the form.
            appendRoleBlock(group.canonical, lines);
        }
    }
    return lines.join(u'\n');
}

} // namespace tolvex::CastPostingFormExporter

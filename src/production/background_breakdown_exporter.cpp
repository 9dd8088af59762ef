#include "production/background_breakdown_exporter.h"

#include "core/markdown_list_item.h"
#include "core/report_title_lines.h"

#include <algorithm>

namespace tolvex {

namespace {

const QString &enterPrompt()
{
    static const QString prompt = QStringLiteral("\u2014 (enter)");
    return prompt;
}

const QString &unscheduled()
{
    static const QString label = QStringLiteral("Unscheduled");
    return label;
}

QString plural(qsizetype count)
{
    return count == 1 ? QString() : QStringLiteral("s");
}

/// Decimal text of a 128-bit sum; 2^31 counts of 64 bits cannot leave that range.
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

QString valueOrEnterPrompt(const QString &value)
{
    return value.trimmed().isEmpty() ? enterPrompt() : value;
}

BackgroundBreakdownExporter::Headcount BackgroundBreakdownExporter::headcount(const QList<BackgroundBucket> &buckets)
{
    Headcount result;
    __int128 total = 0;
    for (const BackgroundBucket &bucket : buckets) {
        if (bucket.count) {
            total += *bucket.count;
            ++result.entered;
        } else {
            ++result.pending;
        }
    }
    result.total = decimal(total);
    return result;
}

QString BackgroundBreakdownExporter::headcountSummary(const QList<BackgroundBucket> &buckets)
{
    const Headcount count = headcount(buckets);
    QString summary = QStringLiteral("Total background headcount: ") + count.total;
    if (count.pending == 0)
        return summary;
    return summary + QStringLiteral("+ (") + QString::number(count.pending) + QStringLiteral(" bucket")
           + plural(count.pending) + QStringLiteral(" pending count)");
}

QList<BackgroundBreakdownExporter::Day> BackgroundBreakdownExporter::days(const QList<BackgroundBucket> &buckets)
{
    QList<Day> result;
    for (const BackgroundBucket &bucket : buckets) {
        const QString trimmed = bucket.shootDays.trimmed();
        const QString label = trimmed.isEmpty() ? unscheduled() : trimmed;
        auto day = std::find_if(result.begin(), result.end(), [&](const Day &d) { return d.label == label; });
        if (day == result.end())
            result.append(Day{label, {bucket}});
        else
            day->buckets.append(bucket);
    }
    std::stable_partition(result.begin(), result.end(), [](const Day &d) { return d.label != unscheduled(); });
    return result;
}

void BackgroundBreakdownExporter::bucketSection(const BackgroundBucket &bucket, QStringList &lines)
{
    lines.append(QStringLiteral("## ") + (bucket.name.isEmpty() ? QStringLiteral("(unnamed bucket)") : bucket.name));
    lines.append(QStringLiteral("- **Count**: ") + (bucket.count ? QString::number(*bucket.count) : enterPrompt()));
    lines.append(MarkdownListItem::labelledRow(QStringLiteral("Era / Period"), valueOrEnterPrompt(bucket.era)));
    lines.append(MarkdownListItem::labelledRow(QStringLiteral("Wardrobe"), valueOrEnterPrompt(bucket.wardrobe)));
    lines.append(MarkdownListItem::labelledRow(QStringLiteral("Special skills"), valueOrEnterPrompt(bucket.specialSkills)));
    lines.append(MarkdownListItem::labelledRow(QStringLiteral("Shoot day(s)"), valueOrEnterPrompt(bucket.shootDays)));
    lines.append(MarkdownListItem::labelledRow(QStringLiteral("Rate"), valueOrEnterPrompt(bucket.rate)));
    lines.append(QStringLiteral("- **Union**: ") + (bucket.unionStatus ? label(*bucket.unionStatus) : enterPrompt()));
    if (!bucket.sceneRefs.isEmpty())
        lines.append(QStringLiteral("- **Scenes**: ") + bucket.sceneRefs.join(QStringLiteral(", ")));
    if (!bucket.sourcePhrase.isEmpty())
        lines.append(QStringLiteral("- *Detected: \u201c") + bucket.sourcePhrase + QStringLiteral("\u201d*"));
    lines.append(QString());
}

QString BackgroundBreakdownExporter::markdown(const QList<BackgroundBucket> &buckets, const TitlePageInfo &titlePage,
                                              bool groupByDay)
{
    QStringList lines{QStringLiteral("# Background Breakdown")};
    lines.append(ReportTitleLines::of(titlePage));
    lines.append(QString());
    if (buckets.isEmpty()) {
        lines.append(QStringLiteral("*No background buckets yet. Confirm detected atmosphere from the Background "
                                    "\u2014 Atmosphere Scan, then enter counts and details.*"));
        return lines.join(u'\n');
    }
    lines.append(u'*' + headcountSummary(buckets) + QStringLiteral(". ") + QString::number(buckets.size())
                 + QStringLiteral(" bucket") + plural(buckets.size()) + QStringLiteral(".*"));
    lines.append(QString());
    if (!groupByDay) {
        for (const BackgroundBucket &bucket : buckets)
            bucketSection(bucket, lines);
        return lines.join(u'\n');
    }
    for (const Day &day : days(buckets)) {
        lines.append(QStringLiteral("## ") + day.label);
        lines.append(QString());
        for (const BackgroundBucket &bucket : day.buckets)
            bucketSection(bucket, lines);
    }
    return lines.join(u'\n');
}

} // namespace tolvex

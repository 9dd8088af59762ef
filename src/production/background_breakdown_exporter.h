// The background register as a Markdown casting sheet, with the headcount summary and the
// shoot-day grouping that the sheet's footer and the PDF breakdown share.
#pragma once

#include "core/title_page_info.h"
#include "production/background_data.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tolvex {

/// The value unchanged, or "— (enter)" when it is empty or only white space and line breaks.
[[nodiscard]] QString valueOrEnterPrompt(const QString &value);

class BackgroundBreakdownExporter
{
public:
    /// One shoot day: its label and its buckets in register order.
    struct Day
    {
        QString label;
        QList<BackgroundBucket> buckets;

        friend bool operator==(const Day &, const Day &) = default;
    };

    /// The head counts summed over the buckets that have one.
    struct Headcount
    {
        QString total;        ///< exact decimal, also where the sum leaves the 64-bit range
        qsizetype entered = 0;
        qsizetype pending = 0; ///< buckets without a count
    };

    /// The casting sheet: title block, summary line and one section per bucket (under day
    /// headings when grouping). Lines joined by "\n"; values inserted as typed.
    [[nodiscard]] static QString markdown(const QList<BackgroundBucket> &buckets, const TitlePageInfo &titlePage,
                                          bool groupByDay);

    /// "Total background headcount: 42" or "… 42+ (1 bucket pending count)".
    [[nodiscard]] static QString headcountSummary(const QList<BackgroundBucket> &buckets);

    [[nodiscard]] static Headcount headcount(const QList<BackgroundBucket> &buckets);

    /// Buckets grouped by their trimmed shoot days ("Unscheduled" when blank), days in order of
    /// first appearance with "Unscheduled" last. Labels compare as exact text.
    [[nodiscard]] static QList<Day> days(const QList<BackgroundBucket> &buckets);

    /// Appends the bucket's heading, field lines and closing empty line.
    static void bucketSection(const BackgroundBucket &bucket, QStringList &lines);
};

} // namespace tolvex

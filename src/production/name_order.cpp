/*
 * Sorts by code unit first, then stably by locale without case, so names the collator finds equal
 * keep a fixed order.
 */
#include "production/name_order.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace tolvex {

QStringList NameOrder::sorted(QStringList names)
{
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end());
    std::stable_sort(names.begin(), names.end(),
                     [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return names;
}

} // namespace tolvex

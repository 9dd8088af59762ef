// The Fountain markup the application teaches: the reference table and its filter.
#pragma once

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace tolvex {

struct MarkupRow
{
    QUuid id;
    QString token;                  ///< the markup as the writer types it
    QString detail;                 ///< may be empty
    std::optional<QString> example; ///< shown rendered with its emphasis
    bool isNew = false;             ///< carries the "NEW" badge
};

struct MarkupGroup
{
    QUuid id;
    QString title;
    std::vector<MarkupRow> rows;
};

/// The four groups of the reference (Script, Structure, Formatting, Notes), built once.
[[nodiscard]] const std::vector<MarkupGroup> &markupReference();

/// The groups whose rows contain the filter, trimmed of spaces and tabs and lower-cased, in
/// their token or detail; each kept group is a new group of only its matching rows. An empty
/// query keeps the whole table.
[[nodiscard]] std::vector<MarkupGroup> filteredMarkupGroups(const QString &filter);

/// The text shown in place of the list when nothing matches the filter as typed.
[[nodiscard]] QString noMarkupMatchText(const QString &filter);

} // namespace tolvex

// A language-model answer the writer chose to keep with the screenplay, and its Markdown form.
#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <vector>

namespace tolvex {

struct SavedReport
{
    QUuid id;
    QString title;
    QString question;
    QString body;          ///< Markdown, as received
    QDateTime createdAt;
    QString sourceLabel;   ///< e.g. "Reader · Claude Opus"

    /// "# title", the label in emphasis, "## question", the body and a closing line feed; the
    /// fields go in unescaped and untrimmed.
    [[nodiscard]] QString markdown() const;

    /// All six keys.
    [[nodiscard]] QJsonObject toJson() const;
    /// Strict: all six keys required with their types; throws DecodingError.
    [[nodiscard]] static SavedReport fromJson(const QJsonValue &value);

    friend bool operator==(const SavedReport &, const SavedReport &);
};

/// "savedreports.json": the reports in list order, oldest first.
[[nodiscard]] QJsonArray savedReportsToJson(const std::vector<SavedReport> &reports);
/// One bad report fails the whole list; throws DecodingError.
[[nodiscard]] std::vector<SavedReport> savedReportsFromJson(const QJsonValue &value);

/// Removes every report with this id, keeping the order of the rest.
void removeSavedReports(std::vector<SavedReport> &reports, const QUuid &id);

} // namespace tolvex

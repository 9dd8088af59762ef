// The title page of a screenplay: ten named fields and the further fields in the order met.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <utility>
#include <vector>

namespace tolvex {

/// A title-page entry whose key is not one of the ten named fields, kept as written.
struct TitlePageField
{
    QString key;
    QString value;

    friend bool operator==(const TitlePageField &, const TitlePageField &);
};

struct TitlePageInfo
{
    QString title;
    QString author;
    QString credit;
    QString source;
    QString contact;
    QString draftDate;
    QString copyright;
    QString notes;
    QString episode;
    QString revision;
    std::vector<TitlePageField> customFields;

    /// The empty title page.
    TitlePageInfo() = default;

    /// Builds a page from the ordered key/value entries of a Fountain title block.
    [[nodiscard]] static TitlePageInfo fromEntries(const std::vector<std::pair<QString, QString>> &entries);
    /// Builds a page from field-name -> text, the names being the JSON keys of the ten text fields.
    [[nodiscard]] static TitlePageInfo fromValues(const QList<std::pair<QString, QString>> &values);

    /// A Fountain key as the field mapping compares it: lower case, trimmed of spaces and tabs,
    /// inner runs of white space collapsed to one space ("Draft  Date " -> "draft date").
    [[nodiscard]] static QString normalizedKey(const QString &key);
    /// The key fills one of the ten named fields ("Title", "Authors", "Draft date", "Titel",
    /// "Auteur" ... TitlePageKeys): only such a key opens a title block.
    [[nodiscard]] static bool isNamedKey(const QString &key);
    /// The key names a date and nothing more ("Date", "Datum", "Fecha", "日付"), as the time card
    /// of a story is keyed too ("Date : 1920"); "Draft date" names the draft's.
    [[nodiscard]] static bool namesOnlyADate(const QString &key);

    /// All ten texts empty and no custom field (nothing is trimmed).
    [[nodiscard]] bool isEmpty() const;

    [[nodiscard]] QJsonObject toJson() const;
    /// Tolerant per key, strict per type; throws DecodingError.
    [[nodiscard]] static TitlePageInfo fromJson(const QJsonValue &value);

    friend bool operator==(const TitlePageInfo &, const TitlePageInfo &);
};

} // namespace tolvex

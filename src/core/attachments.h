// Records of the supporting materials a document keeps beside its script (posters, concept
// art, PDFs, notes, saved reports); the bytes themselves live in the document's asset files.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace tolvex {

struct Attachment
{
    enum class Kind { image, pdf, audio, video, other };
    /// A case named after a C++ keyword takes a trailing underscore; it is stored as "concept".
    enum class Category { poster, concept_, reference, document, savedReport, other };

    QUuid id;
    QString filename;   ///< key into the document's asset files
    Kind kind = Kind::other;
    Category category = Category::other;
    QString title;
    QString caption;
    bool isCoverArt = false;
    QDateTime addedAt;
    std::optional<QString> renditionMarkdown;

    /// "renditionMarkdown" is written only when present.
    [[nodiscard]] QJsonObject toJson() const;
    /// Strict: every key but "renditionMarkdown" required; throws DecodingError.
    [[nodiscard]] static Attachment fromJson(const QJsonValue &value);

    friend bool operator==(const Attachment &, const Attachment &);
};

[[nodiscard]] QString rawValue(Attachment::Kind kind);
[[nodiscard]] std::optional<Attachment::Kind> attachmentKindFromRaw(const QString &raw);

[[nodiscard]] QString rawValue(Attachment::Category category);
[[nodiscard]] std::optional<Attachment::Category> attachmentCategoryFromRaw(const QString &raw);
/// "Poster", "Concept" ... and "Saved Reports" for savedReport.
[[nodiscard]] QString displayName(Attachment::Category category);
[[nodiscard]] const std::vector<Attachment::Category> &allAttachmentCategories();

/// The ordered list of records, in the order they were appended. Unique ids and a single cover
/// art are kept only as far as the operations below keep them.
struct Attachments
{
    std::vector<Attachment> items;

    [[nodiscard]] static const Attachments &empty();

    /// The first record flagged as cover art, whatever its kind.
    [[nodiscard]] std::optional<Attachment> coverArt() const;

    /// Makes the image with this id the one cover art and clears every other flag. An unknown
    /// id or a record that is not an image changes nothing.
    void setCoverArt(const QUuid &id);

    /// Removes the first record with this id and returns its file name (so the caller can drop
    /// the asset); nothing when no record has it. No other record becomes cover art.
    std::optional<QString> remove(const QUuid &id);

    [[nodiscard]] QJsonObject toJson() const;
    /// Strict: "items" required, and one bad record fails the whole list.
    [[nodiscard]] static Attachments fromJson(const QJsonValue &value);

    friend bool operator==(const Attachments &, const Attachments &) = default;
};

} // namespace tolvex

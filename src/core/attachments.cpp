/*
 * Turns attachment records into JSON and back, and keeps the list operations that look up, flag
 * and remove them. Kinds and categories pass through two constant tables, which serve both
 * directions: writing takes the text from a row, and reading finds the row by its text. The list's
 * JSON is built from each record's own, so a new field has to be added to the writing, the reading
 * and the equality of a single record.
 */
#include "core/attachments.h"

#include "core/json_coding.h"
#include "core/stored_value_support.h"

#include <algorithm>

namespace tolvex {

namespace {

using detail::RawEntry;

// These texts are what saved documents hold: change one and records written with the old text no
// longer match a row when read.
constexpr RawEntry<Attachment::Kind> kKinds[] = {
    {Attachment::Kind::image, u"image"},
    {Attachment::Kind::pdf, u"pdf"},
    {Attachment::Kind::audio, u"audio"},
    {Attachment::Kind::video, u"video"},
    {Attachment::Kind::other, u"other"},
};

// The second text of a row is for display only and may differ from the stored one: savedReport is
// stored as "savedReport" but shown as "Saved Reports".
constexpr RawEntry<Attachment::Category> kCategories[] = {
    {Attachment::Category::poster, u"poster", u"Poster"},
    {Attachment::Category::concept_, u"concept", u"Concept"},
    {Attachment::Category::reference, u"reference", u"Reference"},
    {Attachment::Category::document, u"document", u"Document"},
    {Attachment::Category::savedReport, u"savedReport", u"Saved Reports"},
    {Attachment::Category::other, u"other", u"Other"},
};

} // namespace

QString rawValue(Attachment::Kind kind) { return detail::rawOf(kKinds, kind); }

std::optional<Attachment::Kind> attachmentKindFromRaw(const QString &raw)
{
    return detail::fromRaw(kKinds, raw);
}

QString rawValue(Attachment::Category category) { return detail::rawOf(kCategories, category); }

std::optional<Attachment::Category> attachmentCategoryFromRaw(const QString &raw)
{
    return detail::fromRaw(kCategories, raw);
}

QString displayName(Attachment::Category category) { return detail::labelOf(kCategories, category); }

const std::vector<Attachment::Category> &allAttachmentCategories()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::vector<Attachment::Category> all = detail::allOf(kCategories);
    return all;
}

QJsonObject Attachment::toJson() const
{
    QJsonObject object{
        {QStringLiteral("id"), json::uuidText(id)},
        {QStringLiteral("filename"), filename},
        {QStringLiteral("kind"), rawValue(kind)},
        {QStringLiteral("category"), rawValue(category)},
        {QStringLiteral("title"), title},
        {QStringLiteral("caption"), caption},
        {QStringLiteral("isCoverArt"), isCoverArt},
        {QStringLiteral("addedAt"), json::dateText(addedAt)},
    };
    // A rendition that is present but empty is still written, as "", which keeps it apart from an
    // absent one.
    if (renditionMarkdown)
        object.insert(QStringLiteral("renditionMarkdown"), *renditionMarkdown);
    return object;
}

Attachment Attachment::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("Attachment"));
    Attachment attachment;
    attachment.id = reader.requiredUuid(QStringLiteral("id"));
    attachment.filename = reader.requiredString(QStringLiteral("filename"));
    attachment.kind = reader.requiredEnum(kKinds, QStringLiteral("kind"));
    attachment.category = reader.requiredEnum(kCategories, QStringLiteral("category"));
    attachment.title = reader.requiredString(QStringLiteral("title"));
    attachment.caption = reader.requiredString(QStringLiteral("caption"));
    attachment.isCoverArt = reader.requiredBool(QStringLiteral("isCoverArt"));
    attachment.addedAt = reader.requiredDate(QStringLiteral("addedAt"));
    attachment.renditionMarkdown = reader.optionalString(QStringLiteral("renditionMarkdown"));
    return attachment;
}

bool operator==(const Attachment &a, const Attachment &b)
{
    using detail::sameText;
    // Texts are compared through sameText instead of QString's own ==. The list's defaulted
    // equality comes down to this one, so a field left out here is ignored there as well.
    return a.id == b.id && sameText(a.filename, b.filename) && a.kind == b.kind && a.category == b.category
        && sameText(a.title, b.title) && sameText(a.caption, b.caption) && a.isCoverArt == b.isCoverArt
        && a.addedAt == b.addedAt && sameText(a.renditionMarkdown, b.renditionMarkdown);
}

const Attachments &Attachments::empty()
{
    static const Attachments none;
    return none;
}

std::optional<Attachment> Attachments::coverArt() const
{
    // With two flagged records the earlier one in the list wins; the caller gets a copy, so
    // changing it leaves the list alone.
    const auto it = std::find_if(items.cbegin(), items.cend(), [](const Attachment &a) { return a.isCoverArt; });
    if (it == items.cend())
        return std::nullopt;
    return *it;
}

void Attachments::setCoverArt(const QUuid &id)
{
    const auto chosen = std::find_if(items.begin(), items.end(), [&id](const Attachment &a) { return a.id == id; });
    // Returns before any flag is touched, so a refused choice keeps the present cover art. Only
    // the first record with the id is looked at: if that is a PDF, a later image with the same id
    // is not tried.
    if (chosen == items.end() || chosen->kind != Attachment::Kind::image)
        return;
    // Setting every flag, not just moving one, also clears a stray second cover art.
    for (auto it = items.begin(); it != items.end(); ++it)
        it->isCoverArt = it == chosen;
}

std::optional<QString> Attachments::remove(const QUuid &id)
{
    const auto it = std::find_if(items.begin(), items.end(), [&id](const Attachment &a) { return a.id == id; });
    if (it == items.end())
        return std::nullopt;
    // Copied out first, because erasing moves the later records down and leaves `it` invalid.
    QString filename = it->filename;
    items.erase(it);
    return filename;
}

QJsonObject Attachments::toJson() const
{
    QJsonArray array;
    // Written in list order, which decides the cover art when more than one record is flagged.
    for (const Attachment &item : items)
        array.append(item.toJson());
    return QJsonObject{{QStringLiteral("items"), array}};
}

Attachments Attachments::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("Attachments"));
    Attachments attachments;
    attachments.items = reader.requiredList<std::vector<Attachment>>(QStringLiteral("items"));
    return attachments;
}

} // namespace tolvex

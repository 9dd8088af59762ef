/*
 * Decides a material's kind and whether it can be edited from the extension alone, not from the
 * contents. The kind then gives the starting category, and the order list fixes how the grid
 * arranges categories.
 */
#include "app/materials/material_kind.h"

#include "document/material_text_rendition.h"

#include <QFileInfo>
#include <QStringList>

namespace tolvex {

Attachment::Kind materialKind(const QString &extension)
{
    static const QStringList images = {"png", "jpg", "jpeg", "gif", "heic", "heif", "tiff", "tif", "bmp", "webp"};
    static const QStringList audio = {"m4a", "mp3", "wav", "aac", "aiff", "aif", "flac", "caf"};
    static const QStringList video = {"mov", "mp4", "m4v", "avi", "mkv", "webm"};
    // The lists are lower case and have no dot: "JPG" becomes "jpg" and is an image, while ".jpg"
    // would match nothing and end as other.
    const QString lower = extension.toLower();
    if (images.contains(lower))
        return Attachment::Kind::image;
    if (lower == u"pdf")
        return Attachment::Kind::pdf;
    if (audio.contains(lower))
        return Attachment::Kind::audio;
    if (video.contains(lower))
        return Attachment::Kind::video;
    return Attachment::Kind::other;
}

Attachment::Category defaultMaterialCategory(Attachment::Kind kind)
{
    switch (kind) {
    case Attachment::Kind::image: return Attachment::Category::reference;
    case Attachment::Kind::pdf: return Attachment::Category::document;
    case Attachment::Kind::audio: return Attachment::Category::other;
    case Attachment::Kind::video: return Attachment::Category::reference;
    case Attachment::Kind::other: return Attachment::Category::document;
    }
    return Attachment::Category::other;
}

QString materialDisplayName(const Attachment &record)
{
    return record.title.isEmpty() ? record.filename : record.title;
}

bool isEditableMaterialFile(const QString &filename)
{
    // The suffix is what follows the last dot, so "plan.v2.md" gives "md".
    return MaterialTextRendition::isEditableExtension(QFileInfo(filename).suffix());
}

const std::vector<Attachment::Category> &materialCategoryOrder()
{
    using C = Attachment::Category;
    // MaterialsGrid builds its sections from this list alone, so materials of a category left out
    // here would get no tile.
    static const std::vector<C> order = {C::poster, C::concept_, C::reference, C::document, C::savedReport, C::other};
    return order;
}

} // namespace tolvex

#include "app/materials/material_thumbnails.h"

#include <QImage>

namespace tolvex {

QPixmap MaterialThumbnails::picture(const Attachment &record, const FileNode *file)
{
    if (record.kind != Attachment::Kind::image || !file || !file->isFile())
        return {};
    // The same bytes, in memory or on disk, are the same picture: nothing is read or decoded again.
    const auto cached = m_pictures.constFind(record.filename);
    if (cached != m_pictures.constEnd() && cached->first.bytesIdentity() == file->bytesIdentity()
        && cached->first.size() == file->size())
        return cached->second;
    QImage image;
    try {
        if (!image.loadFromData(file->readContents()))
            return {};
    } catch (const FileError &) {
        return {};   // changed or removed on disk since the document was opened
    }
    if (image.width() > edge || image.height() > edge)
        image = image.scaled(edge, edge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QPixmap picture = QPixmap::fromImage(image);
    m_pictures.insert(record.filename, {*file, picture});
    return picture;
}

void MaterialThumbnails::forgetRemoved(const TolvexDocument &value)
{
    for (auto it = m_pictures.begin(); it != m_pictures.end();) {
        if (value.assetFiles.contains(it.key()))
            ++it;
        else
            it = m_pictures.erase(it);
    }
}

} // namespace tolvex

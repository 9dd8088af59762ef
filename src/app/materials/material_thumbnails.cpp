#include "app/materials/material_thumbnails.h"

#include <QImage>

namespace tolvex {

QPixmap MaterialThumbnails::picture(const Attachment &record, const std::optional<QByteArray> &bytes)
{
    if (record.kind != Attachment::Kind::image || !bytes)
        return {};
    // Bytes shared with the cached ones are the same picture: nothing is decoded again.
    const auto cached = m_pictures.constFind(record.filename);
    if (cached != m_pictures.constEnd() && cached->first.constData() == bytes->constData()
        && cached->first.size() == bytes->size())
        return cached->second;
    QImage image;
    if (!image.loadFromData(*bytes))
        return {};
    if (image.width() > edge || image.height() > edge)
        image = image.scaled(edge, edge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QPixmap picture = QPixmap::fromImage(image);
    m_pictures.insert(record.filename, {*bytes, picture});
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

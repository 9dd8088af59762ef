// The pictures of image materials on the grid's tiles, decoded once and kept while the bytes
// they came from stay the same.
#pragma once

#include "core/attachments.h"
#include "document/tolvex_document.h"

#include <QByteArray>
#include <QHash>
#include <QPixmap>
#include <QString>

#include <optional>
#include <utility>

namespace tolvex {

class MaterialThumbnails
{
public:
    /// The longest side of a tile's picture; larger pictures are scaled down to it.
    static constexpr int edge = 480;

    /// The picture of `record` drawn from `file`, the material's file; none for materials that
    /// are not images, missing files and bytes that do not read or decode. A file seen before is
    /// neither read nor decoded again.
    [[nodiscard]] QPixmap picture(const Attachment &record, const FileNode *file);

    /// Drops the pictures of files `value` no longer holds.
    void forgetRemoved(const TolvexDocument &value);

private:
    /// Decoded pictures by file name, with the file they came from.
    QHash<QString, std::pair<FileNode, QPixmap>> m_pictures;
};

} // namespace tolvex

// What a file, a drop or the clipboard brings in as a supporting material: the types the file
// chooser offers, the local files a drag or the clipboard carries, a file read into the bytes,
// kind and text of a new material, and a pasted picture as PNG.
#pragma once

#include "core/attachments.h"
#include "document/content_type.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QMimeData;

namespace tolvex::MaterialImport {

/// Everything a material can be (the empty state's "Add Material…").
[[nodiscard]] QList<ContentType> defaultTypes();
[[nodiscard]] QList<ContentType> imageTypes();
[[nodiscard]] QList<ContentType> documentTypes();

/// The local files among the URLs of `data`, in order; remote URLs are left out.
[[nodiscard]] QStringList localFiles(const QMimeData *data);

/// One file read to become a material.
struct FileMaterial
{
    bool readable = false;   ///< false: nothing is added, and `problem` names the file
    QString name;            ///< the file's name, without its folder
    QByteArray bytes;
    Attachment::Kind kind = Attachment::Kind::other;
    std::optional<QString> rendition;   ///< the text of a document that has one
    /// For the panel's message: the file could not be read, or a document's text could not be
    /// taken (it is added without it).
    std::optional<QString> problem;
};

[[nodiscard]] FileMaterial readFile(const QString &path);

/// The clipboard's picture encoded as PNG; nothing when it holds none, or none that encodes.
[[nodiscard]] std::optional<QByteArray> pastedPicture(const QMimeData *data);

} // namespace tolvex::MaterialImport

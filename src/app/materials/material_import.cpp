/*
 * Turns what a file chooser, a drop or the clipboard offers into the data of a material. Paths
 * from localFiles can go to readFile, which checks a file before loading it and reports trouble
 * inside the returned value, while pastedPicture encodes a clipboard image as PNG. No state is
 * kept beyond one constant list of types.
 */
#include "app/materials/material_import.h"

#include "app/materials/material_kind.h"
#include "document/file_limits.h"
#include "document/material_text_rendition.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QUrl>

namespace tolvex::MaterialImport {

namespace {

ContentType importType(const char *identifier, QStringList extensions)
{
    return ContentType{QString::fromLatin1(identifier), {}, std::move(extensions), false};
}

} // namespace

QList<ContentType> defaultTypes()
{
    // Document types are taken by index, so a fifth entry in documentTypes would have to be added
    // here too. The image, audio and video extensions match the lists in materialKind; one added
    // only here would import as kind other.
    static const QList<ContentType> types = {
        imageTypes().front(),
        importType("public.movie", {"mov", "mp4", "m4v", "avi", "mkv", "webm"}),
        importType("public.audio", {"m4a", "mp3", "wav", "aac", "aiff", "aif", "flac", "caf"}),
        documentTypes()[0],
        documentTypes()[1],
        documentTypes()[2],
        documentTypes()[3],
    };
    return types;
}

QList<ContentType> imageTypes()
{
    return {importType("public.image", {"png", "jpg", "jpeg", "gif", "heic", "heif", "tiff", "tif", "bmp", "webp"})};
}

QList<ContentType> documentTypes()
{
    return {importType("com.adobe.pdf", {"pdf"}), importType("public.plain-text", {"txt", "text", "md", "markdown"}),
            importType("public.rtf", {"rtf"}), importType("public.data", {})};
}

QStringList localFiles(const QMimeData *data)
{
    QStringList paths;
    if (!data)
        return paths;
    for (const QUrl &url : data->urls()) {
        // Folders pass as well as files; readFile turns them down through isFile.
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

FileMaterial readFile(const QString &path)
{
    const QFileInfo info(path);
    FileMaterial material;
    material.name = info.fileName();
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        material.problem = QStringLiteral("\u201c%1\u201d could not be read.").arg(material.name);
        return material;
    }
    // Judged before a byte is read: the document holds every material in memory.
    if (info.size() > FileLimits::maximumMaterialFileSize) {
        // One arg call fills all three places at once, so a file name that contains "%2" is not
        // itself substituted. A file of exactly the limit is accepted.
        material.problem = QStringLiteral("\u201c%1\u201d is too large (%2); a material can be at most %3.")
                               .arg(material.name, FileLimits::sizeText(info.size(), FileLimits::maximumMaterialFileSize),
                                    FileLimits::sizeText(FileLimits::maximumMaterialFileSize));
        return material;
    }
    // Set only past both checks. A later problem with the text leaves it true, so a caller must
    // test this flag and not the absence of a problem.
    material.readable = true;
    material.bytes = file.readAll();
    const QString extension = info.suffix();
    material.kind = materialKind(extension);
    if (MaterialTextRendition::hasRendition(extension)) {
        const auto result = MaterialTextRendition::render(material.bytes, extension);
        material.rendition = result.markdown;
        if (!result.error.isEmpty())
            material.problem = QStringLiteral("\u201c%1\u201d: %2 It was added without its text.")
                                   .arg(material.name, result.error);
    }
    return material;
}

std::optional<QByteArray> pastedPicture(const QMimeData *data)
{
    if (!data || !data->hasImage())
        return std::nullopt;
    const QImage image = qvariant_cast<QImage>(data->imageData());
    QByteArray png;
    QBuffer buffer(&png);
    // Checked left to right: data that does not convert gives a null image, and saving needs the
    // buffer open.
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return std::nullopt;
    return png;
}

} // namespace tolvex::MaterialImport

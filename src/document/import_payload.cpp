#include "document/import_payload.h"

#include <QStringDecoder>

namespace tolvex {

QString ImportNaming::sourceFileName(const FileNode &node, const QString &fallback)
{
    return sourceFileName(node.preferredName(), fallback);
}

QString ImportNaming::sourceFileName(const QString &path, const QString &fallback)
{
    // Only the last component: the name also becomes a file name inside the package.
    const QString name = path.section(u'/', -1);
    return FileNode::isSafeEntryName(name) ? name : fallback;
}

QString ImportNaming::suggestedName(const QString &fileName, const QString &suffix)
{
    const qsizetype componentStart = fileName.lastIndexOf(u'/') + 1;
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString base = dot > componentStart ? fileName.left(dot) : fileName;
    return base + suffix;
}

std::optional<QString> ImportText::decodeUtf8(QByteArrayView bytes)
{
    // Without ConvertInitialBom the decoder drops a leading byte-order mark.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.contains(QChar(0)))
        return std::nullopt;
    return text;
}

} // namespace tolvex

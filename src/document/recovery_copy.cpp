#include "document/recovery_copy.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QtEndian>

#include <zlib.h>

#include <functional>
#include <limits>

namespace tolvex {

namespace {

// Layout, all integers big-endian:
//   magic (12 bytes) | u32 header length | header JSON | u32 node count
//   node: u8 kind ('D', 'F', 'L') | u32 path length | path (UTF-8, "/"-joined) | u64 data length | data
//   u32 CRC-32 of every byte before it
constexpr char kMagic[] = "TOLVEX-RCV1\n";
constexpr qsizetype kMagicSize = sizeof(kMagic) - 1;
constexpr quint32 kMaximumHeaderSize = 1024 * 1024;
constexpr quint32 kMaximumPathSize = 64 * 1024;

/// Appends the copy's bytes piece by piece to a sink, keeping the running CRC, so that a large
/// copy is written to disk without being put together in memory first.
class Encoder
{
public:
    explicit Encoder(std::function<void(QByteArrayView)> sink) : m_sink(std::move(sink)) {}

    void bytes(QByteArrayView data)
    {
        if (data.isEmpty())
            return;   // zlib reads a null buffer as "start again", which an empty view may be
        m_crc = crc32_z(m_crc, reinterpret_cast<const Bytef *>(data.data()), size_t(data.size()));
        m_sink(data);
    }
    void u8(quint8 value) { bytes(QByteArrayView(reinterpret_cast<const char *>(&value), 1)); }
    void u32(quint32 value)
    {
        const quint32 big = qToBigEndian(value);
        bytes(QByteArrayView(reinterpret_cast<const char *>(&big), 4));
    }
    void u64(quint64 value)
    {
        const quint64 big = qToBigEndian(value);
        bytes(QByteArrayView(reinterpret_cast<const char *>(&big), 8));
    }
    void finish()
    {
        const quint32 big = qToBigEndian(quint32(m_crc));
        m_sink(QByteArrayView(reinterpret_cast<const char *>(&big), 4));
    }

private:
    std::function<void(QByteArrayView)> m_sink;
    uLong m_crc = crc32_z(0, nullptr, 0);
};

void collectNodes(const FileNode &directory, const QString &prefix, std::vector<std::pair<QString, const FileNode *>> &out)
{
    for (const auto &[name, child] : directory.entries()) {
        if (!FileNode::isSafeEntryName(name))
            throw RecoveryCopyError(QStringLiteral("The package holds an entry that cannot be stored: \u201c%1\u201d.").arg(name));
        const QString path = prefix.isEmpty() ? name : prefix + QLatin1Char('/') + name;
        out.emplace_back(path, &child);
        if (child.isDirectory())
            collectNodes(child, path, out);
    }
}

void encodeInto(const RecoveryCopy &copy, Encoder &encoder)
{
    std::vector<std::pair<QString, const FileNode *>> nodes;
    collectNodes(copy.package, QString(), nodes);

    const QJsonObject header{
        {QStringLiteral("originalPath"), copy.originalPath},
        {QStringLiteral("displayName"), copy.displayName},
        {QStringLiteral("savedAt"), copy.savedAt.toUTC().toString(Qt::ISODateWithMs)},
    };
    const QByteArray headerBytes = QJsonDocument(header).toJson(QJsonDocument::Compact);

    encoder.bytes(QByteArrayView(kMagic, kMagicSize));
    encoder.u32(quint32(headerBytes.size()));
    encoder.bytes(headerBytes);
    encoder.u32(quint32(nodes.size()));
    for (const auto &[path, node] : nodes) {
        const QByteArray pathBytes = path.toUtf8();
        if (pathBytes.size() > qsizetype(kMaximumPathSize))
            throw RecoveryCopyError(QStringLiteral("A package path is too long to store."));
        encoder.u8(node->isDirectory() ? 'D' : node->isFile() ? 'F' : 'L');
        encoder.u32(quint32(pathBytes.size()));
        encoder.bytes(pathBytes);
        if (node->isFile()) {
            // A file left on disk goes in piece by piece, checked to be the file the document read.
            encoder.u64(quint64(node->size()));
            node->readPieces([&encoder](QByteArrayView piece) { encoder.bytes(piece); });
            continue;
        }
        const QByteArray linkTarget = node->isSymbolicLink() ? node->linkTarget().toUtf8() : QByteArray();
        encoder.u64(quint64(linkTarget.size()));
        encoder.bytes(linkTarget);
    }
    encoder.finish();
}

/// Reads forward through the bytes; every read is checked against what is left.
class Decoder
{
public:
    explicit Decoder(QByteArrayView data) : m_data(data) {}

    [[nodiscard]] qsizetype remaining() const { return m_data.size() - m_position; }

    QByteArrayView take(quint64 count)
    {
        if (count > quint64(remaining()))
            throw damaged();
        const QByteArrayView out = m_data.sliced(m_position, qsizetype(count));
        m_position += qsizetype(count);
        return out;
    }
    quint8 u8() { return quint8(take(1)[0]); }
    quint32 u32() { return qFromBigEndian<quint32>(take(4).data()); }
    quint64 u64() { return qFromBigEndian<quint64>(take(8).data()); }

    static RecoveryCopyError damaged()
    {
        return RecoveryCopyError(QStringLiteral("The recovery copy is damaged."));
    }

private:
    QByteArrayView m_data;
    qsizetype m_position = 0;
};

/// The directory node at `components` below `root`, or nullptr when a step is missing or not a
/// directory.
FileNode *directoryAt(FileNode &root, const QStringList &components)
{
    FileNode *node = &root;
    for (const QString &component : components) {
        node = node->mutableEntry(component);
        if (!node || !node->isDirectory())
            return nullptr;
    }
    return node;
}

} // namespace

QByteArray RecoveryCopy::encode() const
{
    QByteArray out;
    Encoder encoder([&out](QByteArrayView piece) { out.append(piece); });
    encodeInto(*this, encoder);
    return out;
}

RecoveryCopy RecoveryCopy::decode(QByteArrayView bytes)
{
    if (bytes.size() < kMagicSize + 4 + 4 + 4 || bytes.first(kMagicSize) != QByteArrayView(kMagic, kMagicSize))
        throw RecoveryCopyError(QStringLiteral("The file is not a Tolvex recovery copy."));
    const QByteArrayView body = bytes.first(bytes.size() - 4);
    const quint32 storedCrc = qFromBigEndian<quint32>(bytes.last(4).data());
    const uLong start = crc32_z(0, nullptr, 0);
    if (quint32(crc32_z(start, reinterpret_cast<const Bytef *>(body.data()), size_t(body.size()))) != storedCrc)
        throw Decoder::damaged();

    Decoder decoder(body);
    decoder.take(quint64(kMagicSize));
    const quint32 headerSize = decoder.u32();
    if (headerSize > kMaximumHeaderSize)
        throw Decoder::damaged();
    QJsonParseError parseError;
    const QJsonDocument header = QJsonDocument::fromJson(decoder.take(headerSize).toByteArray(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !header.isObject())
        throw Decoder::damaged();
    const QJsonObject fields = header.object();
    const QJsonValue originalPath = fields.value(QStringLiteral("originalPath"));
    const QJsonValue displayName = fields.value(QStringLiteral("displayName"));
    const QJsonValue savedAt = fields.value(QStringLiteral("savedAt"));
    if (!originalPath.isString() || !displayName.isString() || !savedAt.isString())
        throw Decoder::damaged();

    RecoveryCopy copy;
    copy.originalPath = originalPath.toString();
    copy.displayName = displayName.toString();
    copy.savedAt = QDateTime::fromString(savedAt.toString(), Qt::ISODateWithMs);
    if (!copy.savedAt.isValid())
        throw Decoder::damaged();

    const quint32 count = decoder.u32();
    // Every node takes at least 13 bytes, so a count beyond what is left is a lie, not a reason to
    // reserve memory.
    if (quint64(count) * 13 > quint64(decoder.remaining()))
        throw Decoder::damaged();
    for (quint32 i = 0; i < count; ++i) {
        const quint8 kind = decoder.u8();
        const quint32 pathSize = decoder.u32();
        if (pathSize == 0 || pathSize > kMaximumPathSize)
            throw Decoder::damaged();
        const QByteArrayView pathBytes = decoder.take(pathSize);
        const QString path = QString::fromUtf8(pathBytes);
        if (path.toUtf8() != pathBytes)   // not UTF-8: the name would change on the way in
            throw Decoder::damaged();
        const QByteArrayView data = decoder.take(decoder.u64());

        QStringList components = path.split(QLatin1Char('/'));
        const QString name = components.takeLast();
        for (const QString &component : std::as_const(components)) {
            if (!FileNode::isSafeEntryName(component))
                throw Decoder::damaged();
        }
        if (!FileNode::isSafeEntryName(name))
            throw Decoder::damaged();
        FileNode *parent = directoryAt(copy.package, components);
        if (!parent || parent->entry(name))
            throw Decoder::damaged();
        switch (kind) {
        case 'D':
            if (!data.isEmpty())
                throw Decoder::damaged();
            parent->setEntry(name, FileNode::directory());
            break;
        case 'F':
            parent->setEntry(name, FileNode::file(data.toByteArray()));
            break;
        case 'L':
            parent->setEntry(name, FileNode::symbolicLink(QString::fromUtf8(data)));
            break;
        default:
            throw Decoder::damaged();
        }
    }
    if (decoder.remaining() != 0)
        throw Decoder::damaged();
    return copy;
}

void RecoveryCopy::writeTo(const QString &path) const
{
    QSaveFile file(path);
    // Unbuffered, so that a short write (a full disk) shows at once as a failed write rather than
    // being committed as a cut copy.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw FileError(QStringLiteral("Could not write the recovery copy \u201c%1\u201d: %2").arg(path, file.errorString()));
    bool failed = false;
    QByteArray pending;
    const auto flush = [&file, &failed, &pending] {
        // A short write (the disk filled up part way) is followed by another for the rest, which
        // fails with the system's reason ("No space left on device") for the message.
        qsizetype done = 0;
        while (!failed && done < pending.size()) {
            const qint64 written = file.write(pending.constData() + done, pending.size() - done);
            if (written <= 0)
                failed = true;
            else
                done += qsizetype(written);
        }
        pending.clear();
    };
    // Small pieces are gathered so that the unbuffered file sees few, large writes.
    constexpr qsizetype chunk = 1024 * 1024;
    Encoder encoder([&pending, &flush](QByteArrayView piece) {
        pending.append(piece);
        if (pending.size() >= chunk)
            flush();
    });
    encodeInto(*this, encoder);
    flush();
    if (failed || !file.commit())
        throw FileError(QStringLiteral("Could not write the recovery copy \u201c%1\u201d: %2").arg(path, file.errorString()));
}

RecoveryCopy RecoveryCopy::readFrom(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Could not read the recovery copy \u201c%1\u201d: %2").arg(path, file.errorString()));
    if (file.size() > maximumFileSize)
        throw RecoveryCopyError(QStringLiteral("The recovery copy is damaged."));
    return decode(file.readAll());
}

} // namespace tolvex

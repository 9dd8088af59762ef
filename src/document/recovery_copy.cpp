#include "document/recovery_copy.h"

#include "document/disk_file.h"
#include "document/file_limits.h"
#include "document/package_format.h"
#include "document/package_place.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>

#include <sys/stat.h>

namespace tolvex {

namespace {

// Layout, all integers big-endian:
//   magic (12 bytes) | u32 header length | header JSON | u32 node count
//   node: u8 kind ('D', 'F', 'L', 'R') | u32 path length | path (UTF-8, "/"-joined) | u64 data length | data
//   u32 CRC-32 of every byte before it
// A file the document left on disk is stored by reference ('R'): its data is the identity the
// file had when read (u64 device, inode, size, modification time in nanoseconds) and its path on
// disk. Only such a copy says version 2; every other copy is written as version 1, which the
// releases before references read too.
constexpr char kMagic[] = "TOLVEX-RCV1\n";
constexpr char kMagicWithReferences[] = "TOLVEX-RCV2\n";
constexpr qsizetype kMagicSize = sizeof(kMagic) - 1;
static_assert(sizeof(kMagicWithReferences) == sizeof(kMagic));
constexpr qsizetype kReferenceIdentitySize = 4 * 8;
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
    const bool references = std::any_of(nodes.begin(), nodes.end(), [](const auto &node) { return node.second->isOnDisk(); });

    QJsonObject header{
        {QStringLiteral("originalPath"), copy.originalPath},
        {QStringLiteral("displayName"), copy.displayName},
        {QStringLiteral("savedAt"), copy.savedAt.toUTC().toString(Qt::ISODateWithMs)},
    };
    // As text: JSON numbers do not hold every 64-bit device and inode number.
    if (copy.originalFolder) {
        header.insert(QStringLiteral("originalDevice"), QString::number(copy.originalFolder->device));
        header.insert(QStringLiteral("originalInode"), QString::number(copy.originalFolder->inode));
    }
    const QByteArray headerBytes = QJsonDocument(header).toJson(QJsonDocument::Compact);

    encoder.bytes(QByteArrayView(references ? kMagicWithReferences : kMagic, kMagicSize));
    encoder.u32(quint32(headerBytes.size()));
    encoder.bytes(headerBytes);
    encoder.u32(quint32(nodes.size()));
    // Held files whose bytes the copy keeps, kept well within what a restore reads: past that,
    // the copy names them as any other file left on disk.
    qint64 heldBytesLeft = RecoveryCopy::maximumFileSize / 2;
    for (const auto &[path, node] : nodes) {
        const QByteArray pathBytes = path.toUtf8();
        if (pathBytes.size() > qsizetype(kMaximumPathSize))
            throw RecoveryCopyError(QStringLiteral("A package path is too long to store."));
        const DiskFile *disk = node->diskFile();
        if (disk && disk->isHeld() && node->size() <= heldBytesLeft) {
            heldBytesLeft -= node->size();
            // Held aside by this session (a removed material an Undo put back, after the save that
            // left it out): its folder goes as the session ends, or is tidied away as a leftover
            // by the next save, so the copy keeps the bytes themselves.
            encoder.u8('F');
            encoder.u32(quint32(pathBytes.size()));
            encoder.bytes(pathBytes);
            encoder.u64(quint64(node->size()));
            disk->readPieces([&encoder](QByteArrayView piece) { encoder.bytes(piece); });
            continue;
        }
        if (disk) {
            // Named, not copied: a file the document left on disk may run to gigabytes, and it is
            // still there for the restore, which checks it is the file read.
            const DiskFile::Place place = disk->place();
            const QByteArray diskPath = QFile::encodeName(place.path);
            encoder.u8('R');
            encoder.u32(quint32(pathBytes.size()));
            encoder.bytes(pathBytes);
            encoder.u64(quint64(kReferenceIdentitySize + diskPath.size()));
            encoder.u64(place.identity.device);
            encoder.u64(place.identity.inode);
            encoder.u64(quint64(place.identity.size));
            encoder.u64(quint64(place.identity.modifiedNanoseconds));
            encoder.bytes(diskPath);
            continue;
        }
        encoder.u8(node->isDirectory() ? 'D' : node->isFile() ? 'F' : 'L');
        encoder.u32(quint32(pathBytes.size()));
        encoder.bytes(pathBytes);
        if (node->isFile()) {
            encoder.u64(quint64(node->size()));
            encoder.bytes(node->contents());
            continue;
        }
        const QByteArray linkTarget = node->isSymbolicLink() ? node->linkTarget().toUtf8() : QByteArray();
        encoder.u64(quint64(linkTarget.size()));
        encoder.bytes(linkTarget);
    }
    encoder.finish();
}

/// Reads forward through the bytes of a copy, in memory or in a file; every read is checked
/// against what is left. Read from a file, a file node's bytes go straight into the buffer the
/// document keeps, never through a second copy of the whole file.
class Decoder
{
public:
    explicit Decoder(QByteArrayView data) : m_data(data), m_size(data.size()) {}
    Decoder(QIODevice &file, qint64 size) : m_file(&file), m_size(size) {}

    [[nodiscard]] qint64 remaining() const { return m_size - m_position; }

    QByteArray take(quint64 count)
    {
        if (count > quint64(remaining()))
            throw damaged();
        QByteArray out = m_file ? m_file->read(qint64(count)) : m_data.sliced(qsizetype(m_position), qsizetype(count)).toByteArray();
        if (out.size() != qsizetype(count))
            throw damaged();
        m_position += qint64(count);
        return out;
    }
    quint8 u8() { return quint8(take(1)[0]); }
    quint32 u32() { return qFromBigEndian<quint32>(take(4).constData()); }
    quint64 u64() { return qFromBigEndian<quint64>(take(8).constData()); }

    static RecoveryCopyError damaged()
    {
        return RecoveryCopyError(QStringLiteral("The recovery copy is damaged."));
    }

private:
    QByteArrayView m_data;
    QIODevice *m_file = nullptr;
    qint64 m_size = 0;
    qint64 m_position = 0;
};

RecoveryCopyError notACopy()
{
    return RecoveryCopyError(QStringLiteral("The file is not a Tolvex recovery copy."));
}

/// Whether a copy starting with `magic` may name files on disk; throws for one that is no copy.
bool mayHoldReferences(QByteArrayView magic)
{
    if (magic == QByteArrayView(kMagicWithReferences, kMagicSize))
        return true;
    if (magic != QByteArrayView(kMagic, kMagicSize))
        throw notACopy();
    return false;
}

/// The file left on disk that a reference names; nothing when its data is not one.
std::optional<FileNode> referencedFile(QByteArrayView data)
{
    if (data.size() <= kReferenceIdentitySize)
        return std::nullopt;
    Decoder fields(data);
    DiskFileIdentity identity;
    identity.device = fields.u64();
    identity.inode = fields.u64();
    identity.size = qint64(fields.u64());
    identity.modifiedNanoseconds = qint64(fields.u64());
    const QByteArray pathBytes = fields.take(quint64(fields.remaining()));
    if (identity.size < 0 || !pathBytes.startsWith('/') || pathBytes.contains('\0'))
        return std::nullopt;
    return FileNode::fileOnDisk(QFile::decodeName(pathBytes), identity);
}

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

namespace {

/// The copy whose CRC was found right, read from its start.
RecoveryCopy decodeChecked(Decoder &decoder)
{
    const bool references = mayHoldReferences(decoder.take(quint64(kMagicSize)));
    const quint32 headerSize = decoder.u32();
    if (headerSize > kMaximumHeaderSize)
        throw Decoder::damaged();
    QJsonParseError parseError;
    const QJsonDocument header = QJsonDocument::fromJson(decoder.take(headerSize), &parseError);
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
    // Copies of earlier builds do not know the package's folder: they follow it nowhere.
    bool deviceRead = false;
    bool inodeRead = false;
    const quint64 device = fields.value(QStringLiteral("originalDevice")).toString().toULongLong(&deviceRead);
    const quint64 inode = fields.value(QStringLiteral("originalInode")).toString().toULongLong(&inodeRead);
    if (deviceRead && inodeRead && inode != 0)
        copy.originalFolder = FolderIdentity{device, inode};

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
        const QByteArray pathBytes = decoder.take(pathSize);
        const QString path = QString::fromUtf8(pathBytes);
        if (path.toUtf8() != pathBytes)   // not UTF-8: the name would change on the way in
            throw Decoder::damaged();
        QByteArray data = decoder.take(decoder.u64());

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
            parent->setEntry(name, FileNode::file(std::move(data)));
            break;
        case 'L':
            parent->setEntry(name, FileNode::symbolicLink(QString::fromUtf8(data)));
            break;
        case 'R': {
            std::optional<FileNode> file = references ? referencedFile(data) : std::nullopt;
            if (!file)
                throw Decoder::damaged();
            parent->setEntry(name, std::move(*file));
            break;
        }
        default:
            throw Decoder::damaged();
        }
    }
    if (decoder.remaining() != 0)
        throw Decoder::damaged();
    return copy;
}

constexpr qsizetype kSmallestCopy = kMagicSize + 4 + 4 + 4;

} // namespace

RecoveryCopy RecoveryCopy::decode(QByteArrayView bytes)
{
    if (bytes.size() < kSmallestCopy)
        throw notACopy();
    (void)mayHoldReferences(bytes.first(kMagicSize));
    const QByteArrayView body = bytes.first(bytes.size() - 4);
    const quint32 storedCrc = qFromBigEndian<quint32>(bytes.last(4).data());
    const uLong start = crc32_z(0, nullptr, 0);
    if (quint32(crc32_z(start, reinterpret_cast<const Bytef *>(body.data()), size_t(body.size()))) != storedCrc)
        throw Decoder::damaged();
    Decoder decoder(body);
    return decodeChecked(decoder);
}

namespace {

/// True when `path` names a file below the folder `package`, both as they resolve now.
bool liesInside(const QString &path, const QString &package)
{
    if (package.isEmpty())
        return false;
    const QString folder = QFileInfo(package).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    return !folder.isEmpty() && file.startsWith(folder + u'/');
}

/// Names every file of `directory` left on disk below the folder `was` at the same place below
/// `now`, as the file it was: its package was renamed or moved there.
void renameFilesBelow(FileNode &directory, const QString &was, const QString &now)
{
    std::vector<QString> names;
    for (const auto &[name, child] : directory.entries()) {
        if (child.isDirectory() || child.isOnDisk())
            names.push_back(name);
    }
    for (const QString &name : names) {
        FileNode &child = *directory.mutableEntry(name);
        if (child.isDirectory()) {
            renameFilesBelow(child, was, now);
            continue;
        }
        const DiskFile::Place place = child.diskFile()->place();
        if (place.path.startsWith(was + u'/'))
            child = FileNode::fileOnDisk(now + place.path.mid(was.size()), place.identity, name);
    }
}

void reattach(FileNode &directory, const QString &prefix, const QString &packagePath, QStringList &notes,
              QStringList *droppedMaterials)
{
    std::vector<QString> names;
    for (const auto &[name, child] : directory.entries()) {
        if (child.isDirectory() || child.isOnDisk())
            names.push_back(name);
    }
    for (const QString &name : names) {
        FileNode &child = *directory.mutableEntry(name);
        const QString inPackage = prefix.isEmpty() ? name : prefix + u'/' + name;
        if (child.isDirectory()) {
            reattach(child, inPackage, packagePath, notes, droppedMaterials);
            continue;
        }
        const DiskFile::Place was = child.diskFile()->place();
        struct stat info {};
        const bool regular = ::lstat(QFile::encodeName(was.path).constData(), &info) == 0 && S_ISREG(info.st_mode);
        if (regular && DiskFileIdentity::of(info) == was.identity)
            continue;
        const QString wasSize = FileLimits::sizeText(was.identity.size);
        if (regular && liesInside(was.path, packagePath)) {
            // The save of the restored document replaces that package: it keeps the file as it
            // is now rather than delete it with the folder it stands in.
            child = FileNode::fileOnDisk(was.path, DiskFileIdentity::of(info), name);
            // Only that it changed since it was read is known: the copy names the file as read, and
            // it may have changed before the copy was written as well as after.
            notes << QStringLiteral("\u201c%1\u201d (%2), which the document carries as \u201c%3\u201d, was changed by "
                                    "another program since Tolvex read it; the recovered document keeps it as it now "
                                    "stands (%4).")
                         .arg(was.path, wasSize, inPackage, FileLimits::sizeText(qint64(info.st_size)));
            continue;
        }
        directory.removeEntry(name);
        if (droppedMaterials && prefix == package::bundleName + u'/' + package::assetsFolderName)
            droppedMaterials->append(name);
        notes << QStringLiteral("\u201c%1\u201d (%2), which the document carried as \u201c%3\u201d, was removed or "
                                "changed by another program since Tolvex read it; the recovered document opened "
                                "without it.")
                     .arg(was.path, wasSize, inPackage);
    }
}

} // namespace

bool RecoveryCopy::originalMayHaveMoved() const
{
    // A package standing under its name, even one another program put in its place, is the one
    // the copy belongs to: only a name left empty is looked for elsewhere.
    return !originalPath.isEmpty() && originalFolder && !QFileInfo::exists(originalPath);
}

void RecoveryCopy::followOriginal()
{
    if (!originalMayHaveMoved())
        return;
    const QString was = QFileInfo(originalPath).absoluteFilePath();
    const std::optional<QString> now = FollowedFolder::find(was, *originalFolder);
    if (!now || *now == was)
        return;
    renameFilesBelow(package, was, *now);
    // Put in the trash: a save writes it again where it was, as a save made while it was open
    // does, its files carried from the trash.
    if (PackagePlace::isInTrash(*now))
        return;
    originalPath = *now;
}

QStringList RecoveryCopy::reattachFilesOnDisk(const QString &packagePath, QStringList *droppedMaterials)
{
    QStringList notes;
    reattach(package, QString(), packagePath, notes, droppedMaterials);
    return notes;
}

bool RecoveryCopy::writeTo(const QString &path, const std::atomic<bool> *stop) const
{
    /// Thrown out of the encoding when `stop` is set: the file is dropped unfinished.
    struct Stopped
    {
    };
    QSaveFile file(path);
    // Unbuffered, so that a short write (a full disk) shows at once as a failed write rather than
    // being committed as a cut copy.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw FileError(QStringLiteral("Could not write the recovery copy \u201c%1\u201d: %2").arg(path, file.errorString()));
    bool failed = false;
    const auto put = [&file, &failed, stop](QByteArrayView bytes) {
        if (stop && stop->load())
            throw Stopped{};
        // A short write (the disk filled up part way) is followed by another for the rest, which
        // fails with the system's reason ("No space left on device") for the message.
        qsizetype done = 0;
        while (!failed && done < bytes.size()) {
            const qint64 written = file.write(bytes.data() + done, bytes.size() - done);
            if (written <= 0)
                failed = true;
            else
                done += qsizetype(written);
        }
    };
    // Small pieces are gathered so that the unbuffered file sees few, large writes; a large one
    // (a material's bytes) goes straight from the document's buffer, never copied.
    constexpr qsizetype chunk = 1024 * 1024;
    QByteArray pending;
    const auto flush = [&pending, &put] {
        put(pending);
        pending.clear();
    };
    Encoder encoder([&pending, &flush, &put](QByteArrayView piece) {
        if (piece.size() >= chunk) {
            flush();
            put(piece);
            return;
        }
        pending.append(piece);
        if (pending.size() >= chunk)
            flush();
    });
    try {
        encodeInto(*this, encoder);
        flush();
    } catch (const Stopped &) {
        file.cancelWriting();   // the unfinished file goes with `file`; whatever was at `path` stays
        return false;
    }
    // Told to stop after the last piece: nothing is put in place of the copy before.
    if (stop && stop->load()) {
        file.cancelWriting();
        return false;
    }
    if (failed || !file.commit())
        throw FileError(QStringLiteral("Could not write the recovery copy \u201c%1\u201d: %2").arg(path, file.errorString()));
    return true;
}

RecoveryCopy RecoveryCopy::readFrom(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Could not read the recovery copy \u201c%1\u201d: %2").arg(path, file.errorString()));
    const qint64 size = file.size();
    if (size > maximumFileSize)
        throw Decoder::damaged();
    if (size < kSmallestCopy)
        throw notACopy();
    const auto unreadable = [&] {
        return FileError(QStringLiteral("Could not read the recovery copy \u201c%1\u201d: %2").arg(path, file.errorString()));
    };
    (void)mayHoldReferences(file.read(kMagicSize));
    // The CRC is checked first, a megabyte at a time, so that nothing of a damaged copy is built
    // and the copy is never held twice (its bytes, then the tree made of them).
    if (!file.seek(0))
        throw unreadable();
    uLong crc = crc32_z(0, nullptr, 0);
    for (qint64 left = size - 4; left > 0;) {
        const QByteArray piece = file.read(std::min<qint64>(left, 1024 * 1024));
        if (piece.isEmpty())
            throw unreadable();
        crc = crc32_z(crc, reinterpret_cast<const Bytef *>(piece.constData()), size_t(piece.size()));
        left -= piece.size();
    }
    const QByteArray stored = file.read(4);
    if (stored.size() != 4)
        throw unreadable();
    if (quint32(crc) != qFromBigEndian<quint32>(stored.constData()))
        throw Decoder::damaged();
    if (!file.seek(0))
        throw unreadable();
    Decoder decoder(file, size - 4);
    return decodeChecked(decoder);
}

} // namespace tolvex

// Any bytes as a recovery copy: a copy or the reader's typed error, never a crash, and never a
// tree holding a name that could leave its folder. A copy that reads is opened as a package.
// Each input is also tried with its checksum made right, so that the mutations reach the
// structure behind the checksum instead of stopping at it.
#include "document/recovery_copy.h"
#include "document/text_bundle_package.h"

#include <QtEndian>

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void checkNames(const tolvex::FileNode &node)
{
    for (const auto &[name, child] : node.entries()) {
        if (!tolvex::FileNode::isSafeEntryName(name))
            std::abort();
        checkNames(child);
    }
}

QByteArray withRightChecksum(QByteArray bytes)
{
    if (bytes.size() < 4)
        return bytes;
    bytes.chop(4);
    const uLong start = crc32_z(0, nullptr, 0);
    const quint32 crc = quint32(crc32_z(start, reinterpret_cast<const Bytef *>(bytes.constData()), size_t(bytes.size())));
    const quint32 big = qToBigEndian(crc);
    bytes.append(reinterpret_cast<const char *>(&big), 4);
    return bytes;
}

void check(const QByteArray &bytes)
{
    tolvex::RecoveryCopy copy;
    try {
        copy = tolvex::RecoveryCopy::decode(bytes);
    } catch (const tolvex::RecoveryCopyError &) {
        return;
    }
    checkNames(copy.package);
    if (!(tolvex::RecoveryCopy::decode(copy.encode()).package == copy.package))
        std::abort();
    try {
        (void)tolvex::TextBundlePackage::read(copy.package);
    } catch (const tolvex::DocumentError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    check(bytes);
    check(withRightChecksum(bytes));
    return 0;
}

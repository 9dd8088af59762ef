// Any bytes as a Highland file: a payload, or the importer's typed error; never a crash, and never
// a resource tree that could be written outside its folder.
#include "document/highland_importer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void checkNames(const tolvex::FileNode &node)
{
    for (const auto &[name, child] : node.entries()) {
        if (!tolvex::FileNode::isSafeEntryName(name) || name.contains(u'\\'))
            std::abort();
        checkNames(child);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const tolvex::ImportPayload payload =
            tolvex::HighlandImporter::importFile(tolvex::FileNode::file(bytes, QStringLiteral("Fuzz.highland")));
        for (const auto &[name, resources] : payload.importedResources)
            checkNames(resources);
    } catch (const tolvex::ImportError &) {
    }
    return 0;
}

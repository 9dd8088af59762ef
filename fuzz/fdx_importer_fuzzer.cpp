// Any bytes as a Final Draft file: a payload, or the importer's typed error; never a crash.
#include "core/fountain_parser.h"
#include "document/fdx_importer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const tolvex::ImportPayload payload =
            tolvex::FDXImporter::importFile(tolvex::FileNode::file(bytes, QStringLiteral("Fuzz.fdx")));
        (void)tolvex::FountainParser::parse(payload.scriptBody);
    } catch (const tolvex::ImportError &) {
    }
    return 0;
}

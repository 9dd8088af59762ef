// Any bytes as a Fountain file: the importer either refuses them with its typed error or gives a
// payload whose body the parser reads.
#include "core/fountain_parser.h"
#include "document/fountain_importer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const tolvex::ImportPayload payload =
            tolvex::FountainImporter::importFile(tolvex::FileNode::file(bytes, QStringLiteral("Fuzz.fountain")));
        (void)tolvex::FountainParser::parse(payload.scriptBody);
    } catch (const tolvex::ImportError &) {
    }
    return 0;
}

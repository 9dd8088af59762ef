#include "core/packed_texts.h"

#include <QArrayData>

#include <cstring>
#include <new>

namespace tolvex::PackedTexts {

namespace {

/// A text packing takes: one that owns its characters alone. A text another string shares
/// would be copied rather than freed, and an empty one holds no characters to pack.
bool packs(const QString &text)
{
    return !text.isEmpty() && text.isDetached();
}

} // namespace

void pack(std::vector<FountainElement> &elements)
{
    qsizetype total = 0;
    size_t packed = 0;
    for (const FountainElement &element : elements) {
        if (packs(element.text)) {
            total += element.text.size() + 1;
            ++packed;
        }
    }
    // A single text gains nothing from a block of its own.
    if (packed < 2)
        return;
    const auto [header, units] = QTypedArrayData<char16_t>::allocate(total);
    if (!header)
        throw std::bad_alloc();
    // Holds the block's first reference, which each packed text adds to and this lets go of.
    const QString::DataPointer block(header, units, 0);
    qsizetype at = 0;
    for (FountainElement &element : elements) {
        if (!packs(element.text))
            continue;
        const qsizetype size = element.text.size();
        char16_t *start = units + at;
        std::memcpy(start, element.text.utf16(), size_t(size) * sizeof(char16_t));
        start[size] = u'\0';
        header->ref();
        element.text = QString(QString::DataPointer(header, start, size));
        at += size + 1;
    }
}

} // namespace tolvex::PackedTexts

#include "core/fresh_uuid.h"

#include <QRandomGenerator>
#include <QSysInfo>

#include <cstring>

namespace tolvex {

QUuid freshUuid()
{
    // Each thread draws from its own generator (splitmix64), seeded once from the system's
    // randomness: pagination draws an id for every item on every page, and the shared
    // generator's lock and state cost more than the drawing.
    thread_local quint64 state = QRandomGenerator::system()->generate64();
    const auto next = [] {
        quint64 z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    const quint64 high = next();
    const quint64 low = next();
    // The id is put together in two 64-bit halves: written byte by byte, it would be read back
    // whole before the bytes reached memory, which stalls the processor on every id.
    const quint64 data3 = ((high >> 32) & 0x0fff) | 0x4000;   // version 4
    const quint64 first = (high & 0xffffffffull) | ((high >> 48) << 32) | (data3 << 48);
    const quint64 second = (low & ~quint64(0xff)) | ((low & 0x3f) | 0x80);   // RFC 4122 variant
    QUuid id;
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        static_assert(sizeof(QUuid) == 2 * sizeof(quint64));
        std::memcpy(static_cast<void *>(&id), &first, sizeof first);
        std::memcpy(reinterpret_cast<char *>(&id) + sizeof first, &second, sizeof second);
    } else {
        id.data1 = quint32(first);
        id.data2 = ushort(first >> 32);
        id.data3 = ushort(first >> 48);
        for (int i = 0; i < 8; ++i)
            id.data4[i] = uchar(second >> (8 * i));
    }
    return id;
}

} // namespace tolvex

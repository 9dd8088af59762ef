#include "core/fresh_uuid.h"

#include <QRandomGenerator>
#include <QtEndian>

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
    // Built whole from the two draws, its last eight bytes in one store: filling the id byte by
    // byte makes the processor wait for the byte stores on every element of a parse.
    QUuid id(uint(high), ushort(high >> 48), ushort(((high >> 32) & 0x0fff) | 0x4000),   // version 4
             0, 0, 0, 0, 0, 0, 0, 0);
    const quint64 tail = qToLittleEndian((low & ~quint64(0xc0)) | 0x80);   // RFC 4122 variant
    std::memcpy(id.data4, &tail, sizeof tail);
    return id;
}

} // namespace tolvex

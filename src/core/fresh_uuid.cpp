#include "core/fresh_uuid.h"

#include <QRandomGenerator>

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
    // Built whole from the two draws: filling the id byte by byte and then copying it out makes
    // the processor wait for the byte stores on every element of a parse.
    return QUuid(uint(high), ushort(high >> 48),
                 ushort(((high >> 32) & 0x0fff) | 0x4000),   // version 4
                 uchar((low & 0x3f) | 0x80),                  // RFC 4122 variant
                 uchar(low >> 8), uchar(low >> 16), uchar(low >> 24), uchar(low >> 32), uchar(low >> 40),
                 uchar(low >> 48), uchar(low >> 56));
}

} // namespace tolvex

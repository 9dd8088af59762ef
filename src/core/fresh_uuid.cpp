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
    const quint64 lowBits = next();
    const quint32 words[4] = {quint32(high), quint32(high >> 32), quint32(lowBits), quint32(lowBits >> 32)};
    QUuid id;
    id.data1 = words[0];
    id.data2 = ushort(words[1] >> 16);
    id.data3 = ushort((words[1] & 0x0fff) | 0x4000);   // version 4
    const quint32 low[2] = {words[2], words[3]};
    for (int i = 0; i < 8; ++i)
        id.data4[i] = uchar(low[i / 4] >> (8 * (i % 4)));
    id.data4[0] = uchar((id.data4[0] & 0x3f) | 0x80);   // RFC 4122 variant
    return id;
}

} // namespace tolvex

#include "core/fresh_uuid.h"

#include <QRandomGenerator>

namespace tolvex {

QUuid freshUuid()
{
    quint32 words[4];
    QRandomGenerator::global()->fillRange(words, 4);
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

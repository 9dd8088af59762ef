/*
 * Draws the random start and loads its last eight bytes as the counter.
 */
#include "core/uuid_sequence.h"

#include "core/fresh_uuid.h"

namespace tolvex {

UuidSequence::UuidSequence()
    : m_start(freshUuid())
{
    std::memcpy(&m_low, m_start.data4, sizeof m_low);
    m_low = qFromLittleEndian(m_low);
}

} // namespace tolvex

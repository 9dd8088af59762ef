// Fresh ids for the many values one call makes at once (the items of every page of a script).
#pragma once

#include <QUuid>
#include <QtEndian>

#include <cstring>

namespace tolvex {

/// Version-4 ids that share a random start drawn once (freshUuid) and differ in a counter: as
/// unique as ids drawn one by one, at the cost of an addition each rather than a draw. Ids are
/// told apart, never guessed at, so they need not look random.
class UuidSequence
{
public:
    UuidSequence();

    [[nodiscard]] QUuid next()
    {
        // The counter lives above the byte that carries the variant, so it never touches it.
        m_low += quint64(1) << 8;
        QUuid id = m_start;
        const quint64 tail = qToLittleEndian(m_low);
        std::memcpy(id.data4, &tail, sizeof tail);
        return id;
    }

    /// Sets `id` to the next id where it stands: made apart and copied there, its two halves
    /// were read back whole before they were written.
    void writeNext(QUuid &id)
    {
        m_low += quint64(1) << 8;
        id = m_start;
        const quint64 tail = qToLittleEndian(m_low);
        std::memcpy(id.data4, &tail, sizeof tail);
    }

private:
    QUuid m_start;
    quint64 m_low = 0;   ///< the last eight bytes of the last id, as a little-endian number
};

} // namespace tolvex

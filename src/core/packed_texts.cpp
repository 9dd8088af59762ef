#include "core/packed_texts.h"

#include <QArrayData>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace tolvex::PackedTexts {

namespace {

/// A text packing takes: one that owns its characters alone. A text another string shares
/// would be copied rather than freed, and an empty one holds no characters to pack.
bool packs(const QString &text)
{
    return !text.isEmpty() && text.isDetached();
}

void release(QTypedArrayData<char16_t> *header)
{
    if (header && !header->deref())
        QTypedArrayData<char16_t>::deallocate(header);
}

} // namespace

Writer::Writer(qsizetype units) : m_nextCapacity(std::max<qsizetype>(units, 1))
{
}

Writer::~Writer()
{
    letGo();
    release(m_header);
    for (QTypedArrayData<char16_t> *header : m_filled)
        release(header);
}

void Writer::letGo()
{
    if (!m_header)
        return;
    // The texts handed out hold their references; those never used go, and the writer's own
    // stays for `release`.
    m_header->ref_.fetchAndAddOrdered(-(m_reserved - m_handedOut));
    m_reserved = m_handedOut = 0;
}

char16_t *Writer::room(qsizetype size)
{
    if (m_used + size + 1 > m_capacity) {
        const qsizetype capacity = std::max(size + 1, m_nextCapacity);
        const auto [header, units] = QTypedArrayData<char16_t>::allocate(capacity);
        if (!header)
            throw std::bad_alloc();
        if (m_header) {
            letGo();
            m_filled.push_back(m_header);
        }
        // Every text takes a unit at least, its null, so the block hands out no more texts
        // than it has units. Nobody else sees the block yet: the count is set, not added to.
        m_reserved = int(std::min<qsizetype>(capacity, std::numeric_limits<int>::max() / 2));
        header->ref_.storeRelaxed(1 + m_reserved);
        m_handedOut = 0;
        m_header = header;
        m_units = units;
        m_used = 0;
        m_capacity = capacity;
        m_nextCapacity = std::max<qsizetype>(capacity / 4, 1024);
    }
    return m_units + m_used;
}

QString Writer::take(qsizetype size)
{
    if (size == 0)
        return QString(0, Qt::Uninitialized);
    char16_t *start = m_units + m_used;
    start[size] = u'\0';
    if (m_handedOut < m_reserved)
        ++m_handedOut;
    else
        m_header->ref();
    m_used += size + 1;
    return QString(QString::DataPointer(m_header, start, size));
}

QString Writer::copy(QStringView text)
{
    char16_t *out = room(text.size());
    std::memcpy(out, text.utf16(), size_t(text.size()) * sizeof(char16_t));
    return take(text.size());
}

void pack(std::vector<FountainElement> &elements, Writer &writer)
{
    for (FountainElement &element : elements) {
        if (packs(element.text))
            element.text = writer.copy(element.text);
    }
}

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
    Writer writer(total);
    pack(elements, writer);
}

} // namespace tolvex::PackedTexts

// The texts of a walk's elements set down together in blocks of memory they share.
#pragma once

#include "core/fountain_element.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace tolvex::PackedTexts {

/// Texts written one after another into blocks they share, each a string of its own ended by a
/// null like any other. A walk writes its elements' texts here as it reads them, so a long
/// script's parse allocates and frees a block per piece instead of a string per element, and
/// copies no text a second time. A text changed later copies itself out, as any shared string
/// does; a block goes once the last of its texts and its writer have.
class Writer
{
public:
    /// Room for `units` characters, nulls included, before a second block is needed.
    explicit Writer(qsizetype units);
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    /// Where a text of `size` characters goes: written there, it is handed out by `take`.
    [[nodiscard]] char16_t *room(qsizetype size);
    /// The `size` characters last written at `room` (no more than it was asked for), as a string.
    [[nodiscard]] QString take(qsizetype size);
    /// `text` written into the block.
    [[nodiscard]] QString copy(QStringView text);

private:
    /// Hands back the references the block holds for texts it never gave out.
    void letGo();

    QTypedArrayData<char16_t> *m_header = nullptr;
    /// References the block was given up front, so that a text takes one without a locked
    /// instruction waiting on the characters just written, and how many were handed out.
    int m_reserved = 0;
    int m_handedOut = 0;
    char16_t *m_units = nullptr;
    qsizetype m_used = 0;
    qsizetype m_capacity = 0;
    /// How large a further block is: texts that overflow the first are few.
    qsizetype m_nextCapacity;
    /// The blocks filled before this one, kept until the writer goes so that a text left alone
    /// in one of them is never taken for one of its own by `pack`.
    std::vector<QTypedArrayData<char16_t> *> m_filled;
};

/// Moves the texts of `elements` that are their own (shared with no other string) into
/// `writer`'s blocks. Texts already shared (written by the writer, the names over speeches)
/// stay as they are.
void pack(std::vector<FountainElement> &elements, Writer &writer);

/// Moves the texts of `elements` that are their own into one block of their own.
void pack(std::vector<FountainElement> &elements);

} // namespace tolvex::PackedTexts

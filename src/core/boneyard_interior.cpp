#include "core/boneyard_interior.h"

#include "core/line_break.h"

#include <algorithm>

namespace tolvex {

namespace {

constexpr bool isMarkCharacter(char16_t c)
{
    return c == u'/' || c == u'*';
}

/// Neither a line break nor a character a boneyard mark is made of.
bool isPlain(QStringView text)
{
    return std::none_of(text.utf16(), text.utf16() + text.size(),
                        [](char16_t c) { return isLineBreak(c) || isMarkCharacter(c); });
}

} // namespace

bool BoneyardInterior::takes(QStringView script, qsizetype editFrom, qsizetype editEnd, QStringView inserted) const
{
    // The edit's line ends before `to`, the last hidden line's start, as no break is touched.
    if (editFrom < from || editEnd >= to || editEnd > script.size())
        return false;
    if (!isPlain(script.sliced(editFrom, editEnd - editFrom)) || !isPlain(inserted))
        return false;
    // "/" and "*" on either side of the edit: taking out what parts them makes a mark, typing
    // between them breaks one.
    const bool markBefore = editFrom > 0 && isMarkCharacter(script[editFrom - 1].unicode());
    const bool markAfter = editEnd < script.size() && isMarkCharacter(script[editEnd].unicode());
    return !(markBefore && markAfter);
}

} // namespace tolvex

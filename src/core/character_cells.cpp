// The cells of the screenplay grid, read from Unicode properties only.
#include "core/character_cells.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace tolvex {

namespace {

constexpr std::uint8_t kCellsMask = 0x3;
constexpr std::uint8_t kAloneBit = 0x4;

int ruledCells(char32_t codePoint)
{
    if (codePoint == U'\t')
        return 1;
    const auto c = UChar32(codePoint);
    switch (u_charType(c)) {
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_COMBINING_SPACING_MARK:
    case U_FORMAT_CHAR:
    case U_CONTROL_CHAR:
        return 0;
    default:
        break;
    }
    if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
        return 0;
    const int eastAsian = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
    return (eastAsian == U_EA_WIDE || eastAsian == U_EA_FULLWIDTH) ? 2 : 1;
}

/// Cells and standing alone of every code unit of the Basic Multilingual Plane, worked out once:
/// the whole script is counted on every keystroke.
const std::array<std::uint8_t, 0x10000> &basicPlane()
{
    static const std::array<std::uint8_t, 0x10000> table = [] {
        std::array<std::uint8_t, 0x10000> units{};
        for (char32_t c = 0; c < 0x10000; ++c) {
            auto entry = std::uint8_t(ruledCells(c));
            const bool surrogate = c >= 0xd800 && c < 0xe000;
            // A unit outside every grapheme rule ("Other") never joins its neighbours; the tab is
            // a control but stands alone all the same.
            if (!surrogate
                && (c == U'\t'
                    || (c >= 0x20
                        && u_getIntPropertyValue(UChar32(c), UCHAR_GRAPHEME_CLUSTER_BREAK) == U_GCB_OTHER)))
                entry |= kAloneBit;
            units[c] = entry;
        }
        return units;
    }();
    return table;
}

} // namespace

int CharacterCells::cellsOf(char32_t codePoint)
{
    if (codePoint < 0x10000)
        return basicPlane()[codePoint] & kCellsMask;
    return ruledCells(codePoint);
}

int CharacterCells::cells(QStringView character)
{
    int most = 0;
    for (qsizetype i = 0; i < character.size(); ++i) {
        char32_t codePoint = character[i].unicode();
        if (QChar::isHighSurrogate(codePoint) && i + 1 < character.size()
            && character[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(character[i], character[i + 1]);
            ++i;
        }
        most = std::max(most, cellsOf(codePoint));
    }
    return most;
}

bool CharacterCells::isOneCell(char16_t c)
{
    // Printable ASCII first: nearly every character of a script.
    if (c >= 0x20 && c < 0x7f)
        return true;
    return basicPlane()[c] == (kAloneBit | 1);
}

bool CharacterCells::standsAlone(char16_t c)
{
    if (c >= 0x20 && c < 0x7f)
        return true;
    return (basicPlane()[c] & kAloneBit) != 0;
}

} // namespace tolvex

// The model's phoneme table and the fixed-length token encoding of one phoneme string.
#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace tolvex::KokoroPhonemeVocab {

/// Starts and ends every sequence and fills it up; not a key of the table.
inline constexpr std::int32_t padTokenId = 0;

/// Token ids of a phoneme string, padded to a fixed length, with its attention mask.
struct Encoding
{
    std::vector<std::int32_t> inputIds;        ///< exactly the requested length
    std::vector<std::int32_t> attentionMask;   ///< 1 for a real position, 0 for fill
    int tokenCount = 0;                        ///< real positions, both pads included

    friend bool operator==(const Encoding &, const Encoding &) = default;
};

/// Symbol (one grapheme cluster in canonical composition) to token id; 114 entries.
[[nodiscard]] const QHash<QString, std::int32_t> &vocab();

/// Encodes the symbols found in the table between two pads, dropping unknown symbols; nullopt
/// when the real tokens need more than `maxLength` positions.
[[nodiscard]] std::optional<Encoding> encode(const QString &phonemes, int maxLength);

} // namespace tolvex::KokoroPhonemeVocab

namespace tolvex::KokoroVocabulary {

/// The id of the space symbol.
inline constexpr std::int32_t spaceTokenId = 16;
/// The ids of the 13 punctuation symbols.
[[nodiscard]] bool isPunctuationTokenId(std::int32_t id);
[[nodiscard]] const std::vector<std::int32_t> &punctuationTokenIds();

} // namespace tolvex::KokoroVocabulary

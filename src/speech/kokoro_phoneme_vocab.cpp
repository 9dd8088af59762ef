// The fixed phoneme-to-id table of the speech model and its padded encoding.
#include "speech/kokoro_phoneme_vocab.h"

#include "core/text.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace tolvex::KokoroPhonemeVocab {

namespace {

struct SymbolId
{
    char32_t codePoint;
    std::int32_t id;
};

// The model's input ids; the gaps in the numbering are the model's, not ours.
constexpr SymbolId symbolIds[] = {
    {0x003B, 1},   {0x003A, 2},   {0x002C, 3},   {0x002E, 4},   {0x0021, 5},   {0x003F, 6},   {0x2014, 9},
    {0x2026, 10},  {0x0022, 11},  {0x0028, 12},  {0x0029, 13},  {0x201C, 14},  {0x201D, 15},  {0x0020, 16},
    {0x0303, 17},  {0x02A3, 18},  {0x02A5, 19},  {0x02A6, 20},  {0x02A8, 21},  {0x1D5D, 22},  {0xAB67, 23},
    {0x0041, 24},  {0x0049, 25},  {0x004F, 31},  {0x0051, 33},  {0x0053, 35},  {0x0054, 36},  {0x0057, 39},
    {0x0059, 41},  {0x1D4A, 42},  {0x0061, 43},  {0x0062, 44},  {0x0063, 45},  {0x0064, 46},  {0x0065, 47},
    {0x0066, 48},  {0x0068, 50},  {0x0069, 51},  {0x006A, 52},  {0x006B, 53},  {0x006C, 54},  {0x006D, 55},
    {0x006E, 56},  {0x006F, 57},  {0x0070, 58},  {0x0071, 59},  {0x0072, 60},  {0x0073, 61},  {0x0074, 62},
    {0x0075, 63},  {0x0076, 64},  {0x0077, 65},  {0x0078, 66},  {0x0079, 67},  {0x007A, 68},  {0x0251, 69},
    {0x0250, 70},  {0x0252, 71},  {0x00E6, 72},  {0x03B2, 75},  {0x0254, 76},  {0x0255, 77},  {0x00E7, 78},
    {0x0256, 80},  {0x00F0, 81},  {0x02A4, 82},  {0x0259, 83},  {0x025A, 85},  {0x025B, 86},  {0x025C, 87},
    {0x025F, 90},  {0x0261, 92},  {0x0265, 99},  {0x0268, 101}, {0x026A, 102}, {0x029D, 103}, {0x026F, 110},
    {0x0270, 111}, {0x014B, 112}, {0x0273, 113}, {0x0272, 114}, {0x0274, 115}, {0x00F8, 116}, {0x0278, 118},
    {0x03B8, 119}, {0x0153, 120}, {0x0279, 123}, {0x027E, 125}, {0x027B, 126}, {0x0281, 128}, {0x027D, 129},
    {0x0282, 130}, {0x0283, 131}, {0x0288, 132}, {0x02A7, 133}, {0x028A, 135}, {0x028B, 136}, {0x028C, 138},
    {0x0263, 139}, {0x0264, 140}, {0x03C7, 142}, {0x028E, 143}, {0x0292, 147}, {0x0294, 148}, {0x02C8, 156},
    {0x02CC, 157}, {0x02D0, 158}, {0x02B0, 162}, {0x02B2, 164}, {0x2193, 169}, {0x2192, 171}, {0x2197, 172},
    {0x2198, 173}, {0x1D7B, 177},
};

} // namespace

// The table is built on the first call and shared from then on. C++ guarantees that a static local
// is initialised once even when several threads arrive together, and the returned reference stays
// valid until the program ends.
const QHash<QString, std::int32_t> &vocab()
{
    static const QHash<QString, std::int32_t> table = [] {
        QHash<QString, std::int32_t> built;
        for (const SymbolId &entry : symbolIds) {
            const char32_t codePoint = entry.codePoint;
            // Keys are single code points, so a cluster made of several code points matches only
            // if composition turns it into one.
            built.insert(QString::fromUcs4(&codePoint, 1), entry.id);
        }
        return built;
    }();
    return table;
}

// Walks the string cluster by cluster, looks each one up in vocab() and pads the result. With
// maxLength 8, "a b" gives the ids 0, 43, 16, 44, 0 and then three zeros, the mask has five ones
// and three zeros, and tokenCount is 5. An empty string still yields the two pads, so tokenCount
// is then 2.
std::optional<Encoding> encode(const QString &phonemes, int maxLength)
{
    std::vector<std::int32_t> ids{padTokenId};
    const QHash<QString, std::int32_t> &table = vocab();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, phonemes);
    qsizetype start = 0;
    while (start < phonemes.size()) {
        qsizetype end = finder.toNextBoundary();
        // The finder answers -1 when it has no further boundary. Taking the rest of the string as
        // one piece then makes the loop advance on every pass, so it ends.
        if (end <= start)
            end = phonemes.size();
        // A decomposed letter and its precomposed form are the same symbol.
        const auto found = table.constFind(text::canonical(phonemes.mid(start, end - start)));
        // A dropped symbol takes no position and so does not count towards maxLength.
        if (found != table.constEnd())
            ids.push_back(*found);
        start = end;
    }
    ids.push_back(padTokenId);

    const int count = int(ids.size());
    // This test must come before the resizing below, which would otherwise cut off the closing
    // pad. It also stops a negative maxLength before the conversion to size_t, since count is at
    // least 2.
    if (count > maxLength)
        return std::nullopt;
    Encoding encoding;
    // The fill uses the same id as the two real pads, so only the mask tells them apart.
    encoding.attentionMask.assign(size_t(count), 1);
    encoding.attentionMask.resize(size_t(maxLength), 0);
    ids.resize(size_t(maxLength), padTokenId);
    encoding.inputIds = std::move(ids);
    encoding.tokenCount = count;
    return encoding;
}

} // namespace tolvex::KokoroPhonemeVocab

namespace tolvex::KokoroVocabulary {

const std::vector<std::int32_t> &punctuationTokenIds()
{
    // These are the table's ids below the space symbol's 16; 7 and 8 are gaps in the numbering.
    static const std::vector<std::int32_t> ids{1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15};
    return ids;
}

bool isPunctuationTokenId(std::int32_t id)
{
    const auto &ids = punctuationTokenIds();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace tolvex::KokoroVocabulary

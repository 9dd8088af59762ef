// A long script is parsed and paginated in pieces on several cores. Cut as finely as it can be,
// every real script and a body full of markup that reaches across scenes (boneyards over scene
// headings, marks closed scenes later, dual cues after a heading, caseless names that a scene far
// away backs as cues) must give the elements and pages of the walk on one thread.
#include "core/fountain_parser.h"
#include "core/pagination_engine.h"
#include "core/parallel_pieces.h"
#include "core/regex.h"

#include "corpus.h"

#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>
#include <random>
#include <thread>

namespace {

/// While set, an allocation by any thread but the one named fails as when memory runs out, if it
/// asks for at least `failingFrom` bytes.
std::atomic<bool> failingElsewhere{false};
std::atomic<std::size_t> failingFrom{0};
std::thread::id allocatingThread;
std::atomic<int> failedAllocations{0};

} // namespace

// The whole test program allocates through these; they differ from the library's only while a
// test has set failingElsewhere.
void *operator new(std::size_t size)
{
    if (failingElsewhere.load(std::memory_order_acquire) && std::this_thread::get_id() != allocatingThread
        && size >= failingFrom.load(std::memory_order_relaxed)) {
        failedAllocations.fetch_add(1);
        throw std::bad_alloc();
    }
    if (void *memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void *memory) noexcept
{
    std::free(memory);
}

void operator delete(void *memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace tolvex {
namespace {

void clearIds(std::vector<FountainElement> &elements)
{
    for (FountainElement &element : elements) {
        element.id = QUuid();
        if (element.left)
            clearIds(*element.left);
        if (element.right)
            clearIds(*element.right);
    }
}

std::vector<FountainElement> withoutIds(std::vector<FountainElement> elements)
{
    clearIds(elements);
    return elements;
}

std::vector<PaginatedPage> withoutIds(std::vector<PaginatedPage> pages)
{
    for (PaginatedPage &page : pages) {
        page.id = QUuid();
        for (PaginatedItem &item : page.items) {
            item.id = QUuid();
            item.element.id = QUuid();
            if (item.element.left)
                clearIds(*item.element.left);
            if (item.element.right)
                clearIds(*item.element.right);
        }
    }
    return pages;
}

/// Scenes drawn at random from shapes whose markup reaches over the lines between scenes.
QString crossingBody(int scenes, unsigned seed)
{
    const QStringList shapes{
        // Plain scene with speeches.
        u"INT. ROOM %1 - DAY\n\nShe waits.\n\nBOB\nHello there.\n\nMARY\n(softly)\nHi.\n\n"_qs,
        // A boneyard opened here hides the next scene's heading.
        u"INT. OPEN %1 - DAY\n\n/* cut from here\n\nINT. HIDDEN %1 - NIGHT\n\nNobody sees this.\n*/\n\nAfter it.\n\n"_qs,
        // A boneyard left open runs on over whole scenes until a later one closes it.
        u"EXT. FIELD %1 - DAY\n\nGrass. /* an aside\n\n"_qs,
        u"EXT. FENCE %1 - DAY\n\nthe aside ends */ here.\n\n"_qs,
        // Dual cues: after a speech, at the top of a scene, right under a heading.
        u"INT. DUO %1 - DAY\n\nBOB\nTogether?\n\nMARY ^\nTogether.\n\n"_qs,
        u"INT. CARET %1 - DAY\nMARY ^\nTop of the scene.\n\n"_qs,
        u"INT. CARET TOO %1 - DAY\n\nMARY ^\nFirst cue of the scene.\n\n"_qs,
        u"BOB\nSpeech %1 ends the scene above.\n\n"_qs,
        // Caseless names: marked once, read bare in other scenes.
        u"INT. 部屋 %1 - DAY\n\nジョン（声）\nもしもし。\n\n"_qs,
        u"INT. 駅 %1 - NIGHT\n\nジョン\nはい。\n\nさくら\nそうですか。\n\n"_qs,
        // Lyrics, notes over lines, a transition before the next heading.
        u"INT. STAGE %1 - NIGHT\n\n~La la la\n~la\n\n~Again\n\n[[a note\nover two lines]]\n\nCUT TO:\n\n"_qs,
        // Prose that opens like a heading, and a heading without a blank line under it.
        u"int. this is only prose %1\n\nEXT. ROAD %1 - DAY\nCars pass.\n\n"_qs,
        u"= a synopsis %1\n\n# Act %1\n\n===\n\n"_qs,
    };
    std::mt19937 random(seed);
    QString text = u"Title: Crossing\nAuthor: Test\n\n"_qs;
    for (int n = 0; n < scenes; ++n)
        text += shapes[std::uniform_int_distribution<qsizetype>(0, shapes.size() - 1)(random)].arg(n);
    // A boneyard never closed hides the end.
    return text + u"INT. LAST - DAY\n\n/* never closed\n\nINT. GONE - DAY\n"_qs;
}

TEST(ParallelParsePages, PiecesGiveTheOneThreadElementsAndPages)
{
    struct Script
    {
        QString name;
        QString text;
    };
    std::vector<Script> scripts;
    for (const QString &path : testsupport::corpusFiles(QString(), {u"*.fountain"_qs}))
        scripts.push_back({path, testsupport::corpusText(path)});
    for (unsigned seed = 1; seed <= 4; ++seed)
        scripts.push_back({u"crossing body %1"_qs.arg(seed), crossingBody(300, seed)});

    // Shared whatever the cores at hand.
    const ParallelSplit splits[] = {
        {0, 1, std::numeric_limits<size_t>::max(), 1},   // a piece at every possible cut
        {0, 1, 3, 1},
        {0, 1, 0, 1},   // a few pieces per core
    };
    for (const Script &script : scripts) {
        SCOPED_TRACE(script.name.toStdString());
        const ParsedFountain alone = FountainParser::parse(script.text, ParallelSplit::never());
        for (const ParallelSplit &split : splits) {
            SCOPED_TRACE(split.pieces);
            const ParsedFountain pieces = FountainParser::parse(script.text, split);
            ASSERT_EQ(pieces.titlePage, alone.titlePage);
            ASSERT_EQ(withoutIds(pieces.elements), withoutIds(alone.elements));
            for (const bool notes : {false, true}) {
                const auto onePass = PaginationEngine::paginate(alone.elements, alone.titlePage, PageGeometry{}, notes,
                                                                ParallelSplit::never());
                const auto measuredApart =
                    PaginationEngine::paginate(alone.elements, alone.titlePage, PageGeometry{}, notes, split);
                ASSERT_EQ(withoutIds(measuredApart), withoutIds(onePass)) << "notes " << notes;
            }
        }
    }
}

/// Helper threads whose allocations of `from` bytes or more fail (all of them by default), as when
/// memory runs out on them alone.
class HelpersOutOfMemory
{
public:
    explicit HelpersOutOfMemory(std::size_t from = 0)
    {
        allocatingThread = std::this_thread::get_id();
        failedAllocations.store(0);
        failingFrom.store(from, std::memory_order_relaxed);
        failingElsewhere.store(true, std::memory_order_release);
    }
    ~HelpersOutOfMemory() { failingElsewhere.store(false, std::memory_order_release); }
    HelpersOutOfMemory(const HelpersOutOfMemory &) = delete;
    HelpersOutOfMemory &operator=(const HelpersOutOfMemory &) = delete;
};

TEST(ParallelParsePages, APieceAHelperCannotFinishIsLeftToTheCaller)
{
    const QString text = crossingBody(300, 7);
    const ParallelSplit everyCut{0, 1, std::numeric_limits<size_t>::max(), 1};
    const ParsedFountain alone = FountainParser::parse(text, ParallelSplit::never());
    const auto onePass =
        withoutIds(PaginationEngine::paginate(alone.elements, alone.titlePage, PageGeometry{}, false, ParallelSplit::never()));
    const auto elements = withoutIds(alone.elements);
    // Helpers may be slow to wake and leave every piece to the caller: try until one has failed.
    int failed = 0;
    for (int attempt = 0; attempt < 50 && failed == 0; ++attempt) {
        std::vector<FountainElement> parsed;
        std::vector<PaginatedPage> pages;
        {
            const HelpersOutOfMemory outOfMemory;
            parsed = FountainParser::parse(text, everyCut).elements;
            pages = PaginationEngine::paginate(alone.elements, alone.titlePage, PageGeometry{}, false, everyCut);
            failed = failedAllocations.load();
        }
        ASSERT_EQ(withoutIds(std::move(parsed)), elements);
        ASSERT_EQ(withoutIds(std::move(pages)), onePass);
    }
    // On a single core there is no helper to fail.
    if (QThread::idealThreadCount() > 1 && parallelPieceCount(1000, everyCut) > 1) {
        EXPECT_GT(failed, 0) << "no helper ever took a piece";
    }
}

/// A long text of caseless lines (every block of it holds caseless units) and cased ones (blocks of
/// them hold none), some blank, some ending in "\r\n".
QString caselessAndCasedLines(int lines)
{
    QString text;
    for (int n = 0; n < lines; ++n) {
        switch (n % 7) {
        case 0: text += u"INT. 部屋 %1 - DAY\n"_qs.arg(n); break;
        case 1: text += u"\n"_qs; break;
        case 2: text += u"ジョン（声）はい、そうです。もしもし、聞こえますか。\r\n"_qs; break;
        default: text += u"Plain prose with letter case, long enough to fill a block of its own %1.\n"_qs.arg(n); break;
        }
    }
    return text;
}

// The lines of a long text are found on several cores, and each helper lists the blocks of its
// stretch that hold caseless units. A helper whose memory ran out partway through its list left
// the blocks it had listed, and the caller, working the stretch again, listed them a second time.
TEST(ParallelParsePages, BlocksOfALineSplitAHelperCouldNotFinishAreListedOnce)
{
    const QString text = caselessAndCasedLines(20'000);
    ASSERT_GT(text.size(), 256 * 1024);
    const auto isCaseless = [](QChar unit) { return unit.unicode() >= 0x0590; };
    qsizetype expectedEmpty = 0;
    const QStringList expectedLines = text.split(u'\n');
    for (const QString &line : expectedLines)
        expectedEmpty += line.isEmpty() ? 1 : 0;

    // A list of blocks grows by doubling: a helper fails once its list outgrows 32 blocks.
    constexpr std::size_t kFailingFrom = 32 * sizeof(qsizetype) + 1;
    int failed = 0;
    for (int attempt = 0; attempt < 50 && failed == 0; ++attempt) {
        FountainLineSplit split;
        {
            const HelpersOutOfMemory outOfMemory(kFailingFrom);
            split = FountainParser::splitLines(text);
            failed = failedAllocations.load();
        }
        ASSERT_EQ(split.lines.size(), expectedLines.size());
        ASSERT_EQ(split.emptyLines, expectedEmpty);
        // Each block listed once, in order, holding a caseless unit; every caseless unit in one.
        const std::vector<qsizetype> &blocks = split.caselessBlocks;
        for (size_t b = 0; b < blocks.size(); ++b) {
            if (b > 0)
                ASSERT_GT(blocks[b], blocks[b - 1]) << "a block listed twice, or out of order";
            const QStringView units = QStringView(text).mid(blocks[b], FountainLineSplit::kCaselessBlockUnits);
            ASSERT_TRUE(std::any_of(units.begin(), units.end(), isCaseless)) << "block at " << blocks[b];
        }
        for (qsizetype k = 0, b = 0; k < text.size(); ++k) {
            while (size_t(b) + 1 < blocks.size() && blocks[size_t(b) + 1] <= k)
                ++b;
            const bool inBlock =
                !blocks.empty() && blocks[size_t(b)] <= k && k < blocks[size_t(b)] + FountainLineSplit::kCaselessBlockUnits;
            ASSERT_TRUE(inBlock || !isCaseless(text[k])) << "caseless unit at " << k << " in no block";
        }
    }
    // On a single core there is no helper to fail.
    if (parallelPieceCount(std::size_t(text.size()), {64 * 1024, 8 * 1024, 0, 3}) > 1) {
        EXPECT_GT(failed, 0) << "no helper ever took a piece";
    }
}

// A matcher is handed back to its pattern as each match ends, and the pattern's list of them
// grew to take one more than it had held: a helper whose memory had run out ended the program
// there, where the piece it was on would have been left to the caller.
TEST(ParallelParsePages, AHelperOutOfMemoryHandsItsMatcherBackToThePattern)
{
    const Regex heading(u"^(INT|EXT)\\.");
    bool found = false;
    {
        const HelpersOutOfMemory outOfMemory;
        std::thread helper([&] { found = heading.contains(u"INT. HOUSE - DAY"); });
        helper.join();
    }
    EXPECT_TRUE(found);
    EXPECT_TRUE(heading.contains(u"EXT. YARD - NIGHT")) << "the matcher handed back serves the next call";
}

} // namespace
} // namespace tolvex

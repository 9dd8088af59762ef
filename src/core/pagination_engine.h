// Cuts a parsed screenplay into standard screenplay pages: 648-point bodies of 12-point lines,
// fixed columns, headings kept with what follows them, speeches split with "(MORE)" and a
// continued cue.
#pragma once

#include "core/fountain_element.h"
#include "core/fresh_uuid.h"
#include "core/page_geometry.h"
#include "core/parallel_pieces.h"
#include "core/printed_text.h"
#include "core/title_page_info.h"

#include <QStringView>
#include <QUuid>

#include <optional>
#include <vector>

namespace tolvex {

/// One element placed on a page.
struct PaginatedItem
{
    QUuid id = freshUuid();   ///< fresh for every item of every run
    FountainElement element;
    /// Scene headings only: the heading's 0-based number among all headings of the script.
    std::optional<int> sceneIndex;

    PaginatedItem() = default;
    /// Lets a page's list make an item in its place, where a built one would be moved there.
    PaginatedItem(QUuid id, const FountainElement &element, std::optional<int> sceneIndex)
        : id(id), element(element), sceneIndex(sceneIndex)
    {
    }
    PaginatedItem(QUuid id, FountainElement &&element, std::optional<int> sceneIndex)
        : id(id), element(std::move(element)), sceneIndex(sceneIndex)
    {
    }

    friend bool operator==(const PaginatedItem &, const PaginatedItem &) = default;
};

struct PaginatedPage
{
    QUuid id = freshUuid();   ///< fresh for every page of every run
    std::vector<PaginatedItem> items;  ///< top to bottom; empty on the title page
    std::optional<TitlePageInfo> titlePage;   ///< set on the title page only

    friend bool operator==(const PaginatedPage &, const PaginatedPage &) = default;
};

class PaginationEngine
{
public:
    static constexpr int pageWidth = 612;
    static constexpr int pageHeight = 792;
    static constexpr int verticalMargin = 72;
    static constexpr int bodyHeight = 648;
    static constexpr int lineHeight = 12;

    /// Pages of `elements` (the body of a parse). A non-empty title page comes first as a page
    /// without items. `note` elements are placed only with `includeNotes`; sections, synopses and
    /// boneyard never. No page is empty and none runs past the body: an element that no rule can
    /// place on one page (an action longer than a page, a speech taller than a page that its split
    /// rules cannot break, a dual-dialogue block taller than a page) goes on to the next page at a
    /// line boundary, so no text is lost. Pages are always cut for the standard 648-point body;
    /// `geometry` is accepted for the callers' sake and does not change the result.
    [[nodiscard]] static std::vector<PaginatedPage> paginate(const std::vector<FountainElement> &elements,
                                                             const std::optional<TitlePageInfo> &titlePage,
                                                             const PageGeometry &geometry,
                                                             bool includeNotes);
    /// The same pages, with the elements measured on several cores as `split` says.
    [[nodiscard]] static std::vector<PaginatedPage> paginate(const std::vector<FountainElement> &elements,
                                                             const std::optional<TitlePageInfo> &titlePage,
                                                             const PageGeometry &geometry, bool includeNotes,
                                                             const ParallelSplit &split);

    /// The height in points of the element's text in its kind's column, as the page prints it
    /// (`PrintedText::of`); no spacing included.
    [[nodiscard]] static int measuredHeight(const FountainElement &element);
    /// Whether the page sets this kind in capitals: scene headings, cues and transitions.
    [[nodiscard]] static bool isSetUppercased(FountainElementType type);
    /// The height of an element's text at `width` as the page prints it: in capitals where the
    /// kind is (capitals can take more room: "ß" becomes "SS"), without notes and emphasis
    /// markers, each character taking its cells of the screenplay grid. Notes are bracketed.
    [[nodiscard]] static int setTextHeight(FountainElementType type, const QString &text, int width);
    /// 12 points for every line of printed text at `width` points (ColumnLineBreaks).
    [[nodiscard]] static int printedHeight(const PrintedText &text, int width);
    /// The height of a dual-dialogue block: the taller of its two 209-point columns.
    [[nodiscard]] static int dualDialogueHeight(const FountainElement &element);

    /// 12 points for every line the text occupies at `width` points (see lineCount).
    [[nodiscard]] static int textHeight(QStringView text, int width);
    /// Lines of plain text in a column `width` points wide, set in the regular face of the
    /// monospaced body font with an advance of 0.6 em (7.2 points): 34 characters at 250, 19 at
    /// 137, 59 at 430. Every "\n" ends a line, an empty line counts, a final "\n" adds none; lines
    /// break at spaces and after hyphens, and a word longer than a line is broken between
    /// characters. Every character takes its cells of the screenplay grid (ColumnLineBreaks), two
    /// for East Asian wide characters, whatever font draws it, so that the lines are the same on
    /// every machine.
    [[nodiscard]] static int lineCount(QStringView text, int width);
    /// The end of the dialogue sentence that starts at `from`: the first run of ".", "?" or "!"
    /// after at least one character, with the white space after it (what the pattern
    /// "(.+?[.?!]+\s*)" matches, "." taking line breaks too). nullopt when no run follows, so
    /// text after the last run forms no sentence. A split speech breaks only after a sentence.
    [[nodiscard]] static std::optional<qsizetype> sentenceEnd(QStringView text, qsizetype from);
    /// Whole 7.2-point characters that fit in `width` points (at least 1).
    [[nodiscard]] static int charactersPerLine(int width);

    /// Pages that are not the title page: the count every page number rests on.
    [[nodiscard]] static int bodyPageCount(const std::vector<PaginatedPage> &pages);
};

} // namespace tolvex

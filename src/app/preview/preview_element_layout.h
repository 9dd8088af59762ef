// Where each element of a preview page goes: the text drawn, its font and case, its indent, how
// wide it may run and the space above it, computed without any widget.
#pragma once

#include "app/preview/preview_text_block.h"
#include "core/fountain_element.h"
#include "core/page_geometry.h"
#include "core/pagination_engine.h"

#include <QFont>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace tolvex::preview {

enum class PreviewTextKind {
    none,          ///< the element takes no space
    plain,         ///< the stored text as is
    styled,        ///< emphasis turned into runs, inline notes dropped
    note,          ///< "[[ " + text + " ]]" on a pale yellow box
    more,          ///< the literal "(MORE)"
    dualDialogue,  ///< two columns side by side
};

enum class PreviewFontRole { body, bold, italic, bodyItalicTrait };

enum class PreviewPlacement { indented, flushRight, centered };

/// How one element type is set on a preview page. Indent and width count from the left margin.
struct PreviewElementRule
{
    PreviewTextKind text = PreviewTextKind::none;
    PreviewFontRole font = PreviewFontRole::body;
    bool upperCase = false;
    double indent = 0;
    std::optional<double> maxWidth;   ///< indent included; none: up to the right margin
    double gap = 0;                   ///< space above the element
    PreviewPlacement placement = PreviewPlacement::indented;
};

[[nodiscard]] PreviewElementRule previewElementRule(FountainElementType type);

/// How an element is set inside one column of a dual-dialogue block; none for the types a column
/// does not draw.
struct DualColumnRule
{
    PreviewTextKind text = PreviewTextKind::plain;
    bool bold = false;
    bool italicTrait = false;
    bool upperCase = false;
    double indent = 0;
};

[[nodiscard]] std::optional<DualColumnRule> dualColumnRule(FountainElementType type);

inline constexpr double dualDialogueColumnSpacing = 24;
inline constexpr double sceneNumberInset = 36;
inline constexpr double pageNumberTop = 36;

/// The faces a preview page draws with, resolved once per geometry.
struct PreviewFonts
{
    QFont body;
    QFont bold;
    QFont italic;
    QFont bodyItalicTrait;
    QFont columnBody;   ///< dual-dialogue columns: "Courier Prime" 12, whatever the geometry
    QFont columnBold;   ///< "Courier Prime Bold" 12

    [[nodiscard]] static PreviewFonts of(const PageGeometry &geometry);
    [[nodiscard]] const QFont &font(PreviewFontRole role) const;
};

/// "scene-" and the index, for scene headings whose item has a scene index; none otherwise.
[[nodiscard]] std::optional<QString> sceneAnchor(const FountainElement &element, std::optional<int> sceneIndex);

/// One element laid out: x in page coordinates, y from the top of the element's gap.
struct PreviewElementLayout
{
    std::vector<PlacedText> texts;
    double height = 0;   ///< gap included
    std::optional<QString> anchor;
};

[[nodiscard]] PreviewElementLayout layoutPreviewElement(const FountainElement &element,
                                                        std::optional<int> sceneIndex,
                                                        const PageGeometry &geometry, const PreviewFonts &fonts);

/// A whole script page: its items stacked from the top margin and its number in the top right.
struct PreviewPageLayout
{
    std::vector<PlacedText> texts;
    PlacedText pageNumber;
    QHash<QString, double> anchors;   ///< anchor -> y of the top of its element's gap
};

[[nodiscard]] PreviewPageLayout layoutPreviewPage(const PaginatedPage &page, int pageNumber,
                                                  const PageGeometry &geometry);

} // namespace tolvex::preview

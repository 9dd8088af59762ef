// The sidebar's navigator rows: the scenes of the script in order, each followed by the inline
// notes written inside it.
#pragma once

#include "core/fountain_element.h"

#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace tolvex {

struct NavigatorEntry
{
    struct Scene
    {
        int sceneIndex = 0;   ///< position among the scene headings
        std::optional<QString> number;
        QString heading;
        friend bool operator==(const Scene &, const Scene &) = default;
    };
    struct Note
    {
        QString text;                          ///< content, trimmed
        qsizetype sourceLocation = 0;          ///< UTF-16 offset of its "[["
        std::optional<int> parentSceneIndex;   ///< none before the first heading
        friend bool operator==(const Note &, const Note &) = default;
    };

    std::variant<Scene, Note> kind;

    /// "s<sceneIndex>" or "n<sourceLocation>".
    [[nodiscard]] QString id() const;
    friend bool operator==(const NavigatorEntry &, const NavigatorEntry &) = default;
};

namespace ScreenplayNavigator {

/// Scene entries and inline-note entries in text order. `text` must be the text `parsed` was
/// parsed from: source ranges and note offsets are offsets into it.
[[nodiscard]] std::vector<NavigatorEntry> buildEntries(const ParsedFountain &parsed, const QString &text);

} // namespace ScreenplayNavigator
} // namespace tolvex

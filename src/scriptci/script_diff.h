// What changed between two versions of a script, line by line, grouped under scene headings.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <utility>
#include <vector>

namespace tolvex::ScriptDiff {

struct Line
{
    enum class Kind { added, removed };

    Kind kind = Kind::added;
    QString text;   ///< without its line feed

    friend bool operator==(const Line &, const Line &) = default;
};

/// The added and removed lines of one scene.
struct SceneChange
{
    int id = 0;                ///< 0 for the first change of a result, then counting up
    QString heading;           ///< the heading line without its "#n#" tag (as it now reads when it changed);
                               ///< "(front matter)" before the first
    QString sceneNumber;       ///< the tag's number; empty when the heading has none
    std::vector<Line> lines;   ///< in diff order: removed lines come before the lines replacing them

    [[nodiscard]] int added() const;
    [[nodiscard]] int removed() const;

    friend bool operator==(const SceneChange &, const SceneChange &) = default;
};

/// The kind of one entry of the line diff.
enum class EntryKind { context, added, removed };

struct Entry
{
    EntryKind kind = EntryKind::context;
    QString text;
    bool opensScene = false;   ///< the parser reads a scene heading on this line (on either side for context)

    friend bool operator==(const Entry &, const Entry &) = default;
};

/// The scene changes from the older text to the newer one. Lines are split at "\n" only (a carriage
/// return stays on its line). A scene opens at every line the parser reads as a scene heading in
/// its text, forced headings (".FLASHBACK") included, whether it is unchanged, added or removed.
/// Equal texts give an empty list. Memory stays linear in the two texts, however unrelated they are.
[[nodiscard]] std::vector<SceneChange> diff(const QString &older, const QString &newer);

/// Per line of `text` split at "\n": whether the parser reads a scene heading on it.
[[nodiscard]] std::vector<bool> headingLines(const QString &text);

/// Every line of both texts once, a line common to both once as context; removed lines come before
/// the added lines that replace them. An entry opens a scene when its line is marked in the heading
/// flags of its side (a context line: of either side); lines past the end of the flags open none.
[[nodiscard]] std::vector<Entry> lineDiff(const QStringList &olderLines, const QStringList &newerLines,
                                          const std::vector<bool> &olderHeadings = {},
                                          const std::vector<bool> &newerHeadings = {});

/// Groups added and removed entries under the scene-opening line above them, on their own side: a
/// removed line under the heading it had, an added line under the one it has. A heading removed
/// and one added in its place (renumbered, renamed) make one scene, named by the added one.
/// Scenes with no changed line are left out and take no id.
[[nodiscard]] std::vector<SceneChange> groupByScene(const std::vector<Entry> &entries);

/// The heading without a trailing "#n#" tag, trimmed.
[[nodiscard]] QString headingWithoutNumber(QStringView line);

/// The number of a trailing "#n#" tag, or empty.
[[nodiscard]] QString sceneNumber(QStringView line);

} // namespace tolvex::ScriptDiff

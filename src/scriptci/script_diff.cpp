#include "scriptci/script_diff.h"

#include "core/fountain_parser.h"
#include "core/regex.h"
#include "scriptci/script_text.h"
#include "scriptci/sequence_diff.h"

#include <QHash>

#include <algorithm>

namespace tolvex::ScriptDiff {

namespace {

bool flagged(const std::vector<bool> &flags, qsizetype index)
{
    return index < qsizetype(flags.size()) && flags[size_t(index)];
}

int countLines(const std::vector<Line> &lines, Line::Kind kind)
{
    int count = 0;
    for (const Line &line : lines)
        count += line.kind == kind ? 1 : 0;
    return count;
}

} // namespace

int SceneChange::added() const
{
    return countLines(lines, Line::Kind::added);
}

int SceneChange::removed() const
{
    return countLines(lines, Line::Kind::removed);
}

std::vector<SceneChange> diff(const QString &older, const QString &newer)
{
    const QStringList olderLines = older.split(u'\n');
    const QStringList newerLines = newer.split(u'\n');
    return groupByScene(lineDiff(olderLines, newerLines, headingLines(older), headingLines(newer)));
}

std::vector<bool> headingLines(const QString &text)
{
    std::vector<qsizetype> lineStarts{0};
    for (qsizetype at = text.indexOf(u'\n'); at >= 0; at = text.indexOf(u'\n', at + 1))
        lineStarts.push_back(at + 1);
    std::vector<bool> headings(lineStarts.size(), false);
    // Scenes are what the parser makes of the text: a forced ".FLASHBACK" is one, a line that
    // merely starts with "INT." under a line of action is not.
    for (const FountainElement &element : FountainParser::parse(text).elements) {
        if (element.type != FountainElementType::sceneHeading || !element.sourceRange)
            continue;
        const auto line = std::upper_bound(lineStarts.begin(), lineStarts.end(), element.sourceRange->start);
        headings[size_t(std::distance(lineStarts.begin(), line) - 1)] = true;
    }
    return headings;
}

std::vector<Entry> lineDiff(const QStringList &olderLines, const QStringList &newerLines,
                            const std::vector<bool> &olderHeadings, const std::vector<bool> &newerHeadings)
{
    // Lines become small integers so the search compares numbers, not strings.
    QHash<QStringView, int> symbols;
    symbols.reserve(olderLines.size() + newerLines.size());
    const auto intern = [&symbols](const QStringList &lines) {
        std::vector<int> ids;
        ids.reserve(size_t(lines.size()));
        for (const QString &line : lines) {
            auto it = symbols.constFind(QStringView(line));
            if (it == symbols.constEnd())
                it = symbols.insert(QStringView(line), int(symbols.size()));
            ids.push_back(*it);
        }
        return ids;
    };
    const std::vector<int> olderIds = intern(olderLines);
    const std::vector<int> newerIds = intern(newerLines);
    const detail::EditScript script = detail::shortestEditScript(olderIds, newerIds);

    std::vector<char> removed(olderIds.size(), 0), inserted(newerIds.size(), 0);
    for (qsizetype i : script.removals)
        removed[size_t(i)] = 1;
    for (qsizetype j : script.insertions)
        inserted[size_t(j)] = 1;

    std::vector<Entry> entries;
    entries.reserve(olderIds.size() + script.insertions.size());
    const qsizetype olderCount = olderLines.size();
    const qsizetype newerCount = newerLines.size();
    qsizetype i = 0, j = 0;
    while (true) {
        for (; i < olderCount && (removed[size_t(i)] || j >= newerCount); ++i)
            entries.push_back({EntryKind::removed, olderLines[i], flagged(olderHeadings, i)});
        if (j >= newerCount)
            break;
        if (i >= olderCount || inserted[size_t(j)]) {
            entries.push_back({EntryKind::added, newerLines[j], flagged(newerHeadings, j)});
            ++j;
            continue;
        }
        entries.push_back({EntryKind::context, olderLines[i], flagged(olderHeadings, i) || flagged(newerHeadings, j)});
        ++i;
        ++j;
    }
    return entries;
}

namespace {

bool isBlank(const Line &line)
{
    return line.text.trimmed().isEmpty();
}

/// The changed lines between two unchanged lines, taken apart at the headings among them: the
/// lines before the first heading of each side, then one part per removed heading and one per
/// added heading, each starting with its heading.
struct Hunk
{
    std::vector<Line> before;                  ///< removed lines above the first removed heading
    std::vector<std::vector<Line>> removed;    ///< from each removed heading to the next
    std::vector<std::vector<Line>> added;      ///< from each added heading to the next
    std::vector<Line> addedBefore;             ///< added lines above the first added heading

    void take(const Entry &entry)
    {
        const bool removal = entry.kind == EntryKind::removed;
        const Line line{removal ? Line::Kind::removed : Line::Kind::added, entry.text};
        auto &parts = removal ? removed : added;
        if (entry.opensScene)
            parts.emplace_back();
        if (!parts.empty())
            parts.back().push_back(line);
        else if (removal)
            before.push_back(line);
        else
            addedBefore.push_back(line);
    }

    [[nodiscard]] bool empty() const
    {
        return before.empty() && addedBefore.empty() && removed.empty() && added.empty();
    }
};

} // namespace

std::vector<SceneChange> groupByScene(const std::vector<Entry> &entries)
{
    std::vector<SceneChange> changes;
    SceneChange current;
    current.heading = QStringLiteral("(front matter)");
    const auto close = [&changes, &current] {
        if (!current.lines.empty()) {
            current.id = int(changes.size());
            changes.push_back(std::move(current));
        }
        current = SceneChange();
    };
    const auto open = [&current](QStringView headingLine) {
        current.heading = headingWithoutNumber(headingLine);
        current.sceneNumber = sceneNumber(headingLine);
    };
    Hunk hunk;
    // A heading that was added, removed or edited starts a scene of its own, like an unchanged
    // one: Add Scene Numbers changes every heading, and each scene must still be told apart. A
    // removed heading and the added heading in its place (a renumber, a rename) are one scene,
    // named as it reads now; the n-th of each in a run of changed lines are paired.
    const auto flush = [&] {
        if (hunk.empty())
            return;
        const size_t scenes = std::max(hunk.removed.size(), hunk.added.size());
        // Blank lines above a whole scene put in or taken out go with it, not with the scene
        // before, which would otherwise count as changed for a blank line the difference
        // happened to pair there.
        const bool carried = scenes > 0 && std::all_of(hunk.before.begin(), hunk.before.end(), isBlank)
                             && std::all_of(hunk.addedBefore.begin(), hunk.addedBefore.end(), isBlank);
        if (!carried) {
            current.lines.insert(current.lines.end(), hunk.before.begin(), hunk.before.end());
            current.lines.insert(current.lines.end(), hunk.addedBefore.begin(), hunk.addedBefore.end());
        }
        for (size_t k = 0; k < scenes; ++k) {
            close();
            const bool hasRemoved = k < hunk.removed.size();
            const bool hasAdded = k < hunk.added.size();
            open((hasAdded ? hunk.added[k] : hunk.removed[k]).front().text);
            if (carried && k == 0)
                current.lines.insert(current.lines.end(), hunk.before.begin(), hunk.before.end());
            if (hasRemoved)
                current.lines.insert(current.lines.end(), hunk.removed[k].begin(), hunk.removed[k].end());
            if (carried && k == 0)
                current.lines.insert(current.lines.end(), hunk.addedBefore.begin(), hunk.addedBefore.end());
            if (hasAdded)
                current.lines.insert(current.lines.end(), hunk.added[k].begin(), hunk.added[k].end());
        }
        hunk = Hunk();
    };
    for (const Entry &entry : entries) {
        if (entry.kind != EntryKind::context) {
            hunk.take(entry);
            continue;
        }
        flush();
        if (entry.opensScene) {
            close();
            open(entry.text);
        }
    }
    flush();
    close();
    return changes;
}

QString headingWithoutNumber(QStringView line)
{
    static const Regex tag(u"\\s*#[^#]+#\\s*$");
    const QStringView trimmed = detail::trimmedOfInlineBlanks(line);
    const auto match = tag.firstMatch(trimmed);
    if (!match)
        return trimmed.toString();
    const QString without = trimmed.left(match->start).toString() + trimmed.mid(match->end).toString();
    return detail::trimmedOfInlineBlanks(without).toString();
}

QString sceneNumber(QStringView line)
{
    static const Regex tag(u"#([^#]+)#\\s*$");
    const auto match = tag.firstMatch(line);
    if (!match)
        return QString();
    QStringView matched = line.mid(match->start, match->length());
    // The tail the pattern matched may hold any white space, a carriage return from a CRLF file
    // included; none of it belongs to the number.
    const auto isTrimmed = [](QChar c) { return c == u'#' || c.isSpace(); };
    while (!matched.isEmpty() && isTrimmed(matched.front()))
        matched = matched.mid(1);
    while (!matched.isEmpty() && isTrimmed(matched.back()))
        matched.chop(1);
    return matched.toString();
}

} // namespace tolvex::ScriptDiff

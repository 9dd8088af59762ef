#include "scriptci/script_diff.h"

#include "core/regex.h"
#include "core/text.h"
#include "scriptci/script_text.h"
#include "scriptci/sequence_diff.h"

#include <QHash>

namespace tolvex::ScriptDiff {

namespace {

bool opensScene(QStringView line)
{
    const QString upper = text::uppercased(detail::trimmedOfInlineBlanks(line).toString());
    for (const QString &prefix : headingPrefixes()) {
        if (upper.startsWith(prefix))
            return true;
    }
    return false;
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

const std::vector<QString> &headingPrefixes()
{
    static const std::vector<QString> prefixes{
        QStringLiteral("INT."), QStringLiteral("EXT."), QStringLiteral("EST."), QStringLiteral("I/E"),
        QStringLiteral("INT/EXT"), QStringLiteral("INT "), QStringLiteral("EXT "),
    };
    return prefixes;
}

std::vector<SceneChange> diff(const QString &older, const QString &newer)
{
    const QStringList olderLines = older.split(u'\n');
    const QStringList newerLines = newer.split(u'\n');
    return groupByScene(lineDiff(olderLines, newerLines));
}

std::vector<Entry> lineDiff(const QStringList &olderLines, const QStringList &newerLines)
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
        while (i < olderCount && (removed[size_t(i)] || j >= newerCount))
            entries.push_back({EntryKind::removed, olderLines[i++]});
        if (j >= newerCount)
            break;
        if (i >= olderCount || inserted[size_t(j)]) {
            entries.push_back({EntryKind::added, newerLines[j++]});
            continue;
        }
        entries.push_back({EntryKind::context, olderLines[i++]});
        ++j;
    }
    return entries;
}

std::vector<SceneChange> groupByScene(const std::vector<Entry> &entries)
{
    std::vector<SceneChange> changes;
    SceneChange current;
    current.heading = QStringLiteral("(front matter)");
    const auto close = [&changes, &current] {
        if (current.lines.empty())
            return;
        current.id = int(changes.size());
        changes.push_back(std::move(current));
        current = SceneChange();
    };
    for (const Entry &entry : entries) {
        switch (entry.kind) {
        case EntryKind::removed:
            current.lines.push_back({Line::Kind::removed, entry.text});
            break;
        case EntryKind::added:
            current.lines.push_back({Line::Kind::added, entry.text});
            break;
        case EntryKind::context:
            if (opensScene(entry.text)) {
                close();
                current.lines.clear();
                current.heading = headingWithoutNumber(entry.text);
                current.sceneNumber = sceneNumber(entry.text);
            }
            break;
        }
    }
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

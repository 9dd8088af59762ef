#include "scriptci/revision_marks.h"

#include "scriptci/sequence_diff.h"

#include <QHash>

namespace tolvex::RevisionMarks {

QSet<QUuid> changedElementIDs(const std::vector<FountainElement> &baseline,
                              const std::vector<FountainElement> &current)
{
    if (baseline.empty())
        return {};

    QHash<QString, int> symbols;
    const auto intern = [&symbols](const std::vector<FountainElement> &elements) {
        std::vector<int> ids;
        ids.reserve(elements.size());
        for (const FountainElement &element : elements) {
            const QString signature = rawValue(element.type) + QChar(0x0001) + element.text;
            auto it = symbols.constFind(signature);
            if (it == symbols.constEnd())
                it = symbols.insert(signature, int(symbols.size()));
            ids.push_back(*it);
        }
        return ids;
    };
    const std::vector<int> baselineIds = intern(baseline);
    const std::vector<int> currentIds = intern(current);
    const detail::EditScript script = detail::shortestEditScript(baselineIds, currentIds);

    // A removal and an insertion of the same signature pair up as a move only when that signature
    // is removed exactly once and inserted exactly once; anything more is ambiguous and stays marked.
    std::vector<int> removedCount(size_t(symbols.size()), 0);
    std::vector<int> insertedCount(size_t(symbols.size()), 0);
    for (qsizetype i : script.removals)
        ++removedCount[size_t(baselineIds[size_t(i)])];
    for (qsizetype j : script.insertions)
        ++insertedCount[size_t(currentIds[size_t(j)])];

    QSet<QUuid> changed;
    for (qsizetype j : script.insertions) {
        const int symbol = currentIds[size_t(j)];
        const bool moved = removedCount[size_t(symbol)] == 1 && insertedCount[size_t(symbol)] == 1;
        if (!moved)
            changed.insert(current[size_t(j)].id);
    }
    return changed;
}

} // namespace tolvex::RevisionMarks

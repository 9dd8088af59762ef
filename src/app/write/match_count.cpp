// Counting the matches of a query off the window's thread, a stretch at a time.
#include "app/write/match_count.h"

#include "app/kit/own_copy.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace tolvex {

namespace {

/// Characters searched between two looks at whether the count is still wanted: a count dropped
/// as the next letter is typed stops within a millisecond or two.
constexpr qsizetype stretch = 256 * 1024;

/// One thread of its own: a count never waits behind the restyle or the rebuild on the shared
/// pool, and a count dropped gives way to the next within a stretch.
QThreadPool &countingPool()
{
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool(QCoreApplication::instance());
        made->setMaxThreadCount(1);
        return made;
    }();
    return *pool;
}

/// TextSearch::position, a stretch at a time while `wanted` holds; nothing when it stops holding.
std::optional<std::pair<int, int>> positionWhile(QStringView text, QStringView query, FindOptions options,
                                                 qsizetype location, const std::function<bool()> &wanted)
{
    int count = 0;
    int current = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        if (!wanted())
            return std::nullopt;
        const qsizetype end = std::min(text.size(), at + stretch);
        for (std::optional<TextRange> found = TextSearch::firstMatchBetween(text, query, options, at, end); found;
             found = TextSearch::firstMatchBetween(text, query, options, at, end)) {
            ++count;
            if (found->location == location)
                current = count;
            at = found->end();
        }
        at = std::max(at, end);
    }
    return std::pair{count, current};
}

} // namespace

MatchCount::~MatchCount()
{
    drop();
}

void MatchCount::start(const QString &text, const QString &query, FindOptions options, qsizetype location)
{
    const quint64 round = ++*m_latest;
    if (query.isEmpty() || text.size() <= mostCountedHere) {
        m_counting = false;
        const auto [count, current] = TextSearch::position(text, query, options, location);
        emit counted(count, current);
        return;
    }
    m_counting = true;
    auto count = [guard = QPointer<MatchCount>(this), latest = m_latest, round, query, options,
                  location](QString own) {
        const auto position =
            positionWhile(own, query, options, location, [&] { return latest->load() == round; });
        if (!position)
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, latest, round, position = *position] {
                if (!guard || latest->load() != round)
                    return;
                guard->m_counting = false;
                emit guard->counted(position.first, position.second);
            },
            Qt::QueuedConnection);
    };
    runOnOwnCopy(text, std::move(count), &countingPool());
}

void MatchCount::drop()
{
    ++*m_latest;
    m_counting = false;
}

} // namespace tolvex

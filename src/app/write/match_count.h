// How many matches of the find bar's query a script holds, and which of them is shown: counted
// off the window's thread in a long script, so that typing in the find field never waits for it.
#pragma once

#include "app/write/text_search.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

namespace tolvex {

class MatchCount : public QObject
{
    Q_OBJECT

public:
    /// The most characters counted on the window's thread; a longer script is counted on a pool thread.
    static constexpr qsizetype mostCountedHere = 256 * 1024;

    using QObject::QObject;
    ~MatchCount() override;

    /// Counts the matches of `query` in `text` and finds which of them starts at `location`, as
    /// TextSearch::position does, and reports them in `counted`: before returning for a short
    /// script, on a later turn of the event loop for a long one. A count started drops the one
    /// under way, whose result is never reported.
    void start(const QString &text, const QString &query, FindOptions options, qsizetype location);
    /// Drops the count under way: nothing is reported for it.
    void drop();
    /// Whether a count is under way, its result not reported yet.
    [[nodiscard]] bool isCounting() const { return m_counting; }

signals:
    /// `count` matches; the one at the location asked about is the `current`th (0 when none is).
    void counted(int count, int current);

private:
    /// The count the pool works for: one it finds changed drops its work.
    std::shared_ptr<std::atomic<quint64>> m_latest = std::make_shared<std::atomic<quint64>>(0);
    bool m_counting = false;
};

} // namespace tolvex

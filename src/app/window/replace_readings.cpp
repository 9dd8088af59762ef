// Reading a long script twice held the window for a few hundred milliseconds after a Replace
// All had already held it to lay the script out: the pool reads both meanwhile.
#include "app/window/replace_readings.h"

#include "core/fountain_parser.h"

#include <QThreadPool>

#include <atomic>
#include <memory>
#include <utility>

namespace tolvex {

namespace {

[[nodiscard]] bool sameScript(const QString &one, const QString &other)
{
    // The script handed on is shared, not copied, from the Replace to the window: most often
    // the very same characters.
    return one.size() == other.size() && (one.constData() == other.constData() || one == other);
}

} // namespace

/// Read once, by whichever comes first: the pool, or the window that needs it before the pool
/// got to it (a pool busy with other work must not make the window wait for that work too).
struct ReplaceReadings::Reading
{
    std::atomic<bool> claimed = false;
    std::packaged_task<Readings()> read;

    void runUnlessClaimed()
    {
        if (!claimed.exchange(true))
            read();
    }
};

ReplaceReadings::ReplaceReadings() = default;
ReplaceReadings::~ReplaceReadings() = default;

void ReplaceReadings::begin(const QString &before, const QString &after)
{
    m_before = before;
    m_after = after;
    m_reading = std::make_shared<Reading>();
    m_reading->read = std::packaged_task<Readings()>([before, after] {
        return Readings{FountainParser::parseBody(before), FountainParser::parseBody(after)};
    });
    m_readings = m_reading->read.get_future();
    QThreadPool::globalInstance()->start([reading = m_reading] { reading->runUnlessClaimed(); });
}

ReplaceReadings::Readings ReplaceReadings::take(const QString &before, const QString &after)
{
    std::future<Readings> begun = std::exchange(m_readings, {});
    const std::shared_ptr<Reading> reading = std::exchange(m_reading, {});
    const bool forThese = begun.valid() && sameScript(m_before, before) && sameScript(m_after, after);
    m_before.clear();
    m_after.clear();
    if (!forThese)
        return Readings{FountainParser::parseBody(before), FountainParser::parseBody(after)};
    reading->runUnlessClaimed();
    return begun.get();
}

} // namespace tolvex

// The stages tolvex-bench times. Each stage file registers itself with a static Registration.
#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace tolvex::bench {

struct Stage
{
    QString name;
    int order = 0;   ///< stages print in this order
    /// Prepares everything the stage needs from the script text (untimed) and returns the work
    /// that is timed.
    std::function<std::function<void()>(const QString &script)> prepare;
    /// Instead of `prepare`, for work that needs untimed steps around each run (type a key, then
    /// time the restyle): returns one run, which times itself and gives its milliseconds.
    std::function<std::function<double()>(const QString &script)> prepareMeasured = {};
    /// What a measured run gives, printed after its median when it is not milliseconds.
    QString unit = {};
};

[[nodiscard]] std::vector<Stage> &stages();

/// Registers a stage at static-initialisation time: `static Registration r{{"parse", 10, ...}};`
struct Registration
{
    explicit Registration(Stage stage) { stages().push_back(std::move(stage)); }
};

/// Set by the stage that owns pagination: the body page count printed as "pages N".
[[nodiscard]] std::function<int(const QString &script)> &pageCounter();

} // namespace tolvex::bench

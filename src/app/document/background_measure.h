// The whole measure of a document's package (PackageMeasure), made on a pool thread from the
// open: at the largest documents it takes some tens of milliseconds, which the window's thread
// would otherwise pay at the first step that grows a document after it opened.
#pragma once

#include "document/package_measure.h"
#include "document/tolvex_document.h"

#include <QObject>

#include <memory>
#include <optional>

namespace tolvex {

class BackgroundMeasure : public QObject
{
    Q_OBJECT

public:
    explicit BackgroundMeasure(QObject *parent = nullptr);
    ~BackgroundMeasure() override;

    /// Starts measuring `value` whole on a pool thread, from a copy that shares its parts; one
    /// measure under way before is let go. landed() says when it is made.
    void start(const TolvexDocument &value);
    /// Whether a measure was started and not taken yet.
    [[nodiscard]] bool isUnderWay() const { return m_job != nullptr; }
    /// The measure started, of the value given to start(): waits for the pool thread while it
    /// measures, and measures here when no pool thread has taken the measure up yet (so that a
    /// busy pool never holds the caller longer than measuring would). Nothing once taken.
    [[nodiscard]] std::optional<PackageMeasure> take();

signals:
    /// The measure started is made: take() has it without waiting.
    void landed();

private:
    struct Job;
    std::shared_ptr<Job> m_job;
};

} // namespace tolvex

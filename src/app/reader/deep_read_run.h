// A deep read sent to the cloud, held by the window it was started over until its answer is in.
// The panel may be closed meanwhile (the request is paid for and runs on); a panel opened again
// over the same window follows the run instead of offering a second one.
#pragma once

#include "document/stored_analyses.h"
#include "grounding/claude_model.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace tolvex {

class UserPrompts;

class DeepReadRun : public QObject
{
    Q_OBJECT

public:
    DeepReadRun(QObject *home, ClaudeModel model, QDateTime startedAt);

    /// The run still waiting for its answer over `home`, if any.
    [[nodiscard]] static DeepReadRun *runningOver(const QObject *home);
    /// What is about to close and would take a running deep read with it.
    enum class Closing { window, application };
    /// Whether what is about to close (`homes`: the window going, or every window and the
    /// application) may take a running deep read with it: true when none runs over any of them,
    /// else the writer's answer to one question, worded for what `closing` ends. Its answer is
    /// paid for and cannot be fetched again.
    [[nodiscard]] static bool mayBeLost(const QList<const QObject *> &homes, Closing closing, UserPrompts &prompts);
    /// The failure of a run over `home` that no panel has shown yet, if any.
    [[nodiscard]] static DeepReadRun *unreportedFailureOver(const QObject *home);

    [[nodiscard]] ClaudeModel model() const { return m_model; }
    [[nodiscard]] const QDateTime &startedAt() const { return m_startedAt; }

    /// Hands the outcome to every panel following the run; the run is then over.
    void succeed(const StoredDeepCoverage &record);
    /// A failure that no shown panel took (see markReported) goes to `tellElsewhere`, which
    /// answers true once it has put it in front of the writer; else it is kept over the run's
    /// window until a panel opened there shows it.
    void fail(const QString &message, const std::function<bool(const QString &)> &tellElsewhere = {});
    /// Called by a shown panel that put the failure in front of the writer.
    void markReported() { m_reported = true; }
    [[nodiscard]] const QString &failureMessage() const { return m_failure; }

signals:
    void succeeded(const StoredDeepCoverage &record);
    void failed(const QString &message);

private:
    void end();

    ClaudeModel m_model;
    QDateTime m_startedAt;
    QString m_failure;
    bool m_reported = false;
};

} // namespace tolvex

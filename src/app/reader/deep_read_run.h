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

namespace tolvex {

class UserPrompts;

class DeepReadRun : public QObject
{
    Q_OBJECT

public:
    DeepReadRun(QObject *home, ClaudeModel model, QDateTime startedAt);

    /// The run still waiting for its answer over `home`, if any.
    [[nodiscard]] static DeepReadRun *runningOver(const QObject *home);
    /// Whether what is about to close (`homes`: the windows going, or the application) may take
    /// a running deep read with it: true when none runs over any of them, else the writer's
    /// answer to one question. Its answer is paid for and cannot be fetched again.
    [[nodiscard]] static bool mayBeLost(const QList<const QObject *> &homes, UserPrompts &prompts);

    [[nodiscard]] ClaudeModel model() const { return m_model; }
    [[nodiscard]] const QDateTime &startedAt() const { return m_startedAt; }

    /// Hands the outcome to every panel following the run; the run is then over.
    void succeed(const StoredDeepCoverage &record);
    void fail(const QString &message);

signals:
    void succeeded(const StoredDeepCoverage &record);
    void failed(const QString &message);

private:
    void end();

    ClaudeModel m_model;
    QDateTime m_startedAt;
};

} // namespace tolvex

// The two settings the cloud features share with the settings window: the opt-in switch and the
// chosen model, and one notifier so every open panel and the menu follow a change at once.
#pragma once

#include "grounding/claude_model.h"

#include <QObject>

namespace tolvex {

class AnalysisSettings : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *enabledKey = "claude.deepRead.enabled";
    static constexpr const char *modelKey = "claude.deepRead.model";

    [[nodiscard]] static AnalysisSettings &instance();

    /// Off unless the user switched the cloud features on.
    [[nodiscard]] static bool cloudEnabled();
    static void setCloudEnabled(bool enabled);
    /// The stored model text, "claude-sonnet-4-6" when none is stored.
    [[nodiscard]] static QString modelRaw();
    static void setModelRaw(const QString &raw);
    /// The chosen model; a text that names no model counts as Sonnet.
    [[nodiscard]] static ClaudeModel model();

signals:
    void changed();

private:
    AnalysisSettings() = default;
};

} // namespace tolvex

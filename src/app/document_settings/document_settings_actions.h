// File › Document Settings…: builds the settings sheet for the window's document and writes a
// saved working copy back as one undoable change.
#pragma once

#include "app/workspace/window_action_group.h"

#include <memory>

namespace tolvex {

class AuditionPlayer;
class SystemVoicePlatform;

class DocumentSettingsActions : public WindowActionGroup
{
    Q_OBJECT

public:
    explicit DocumentSettingsActions(WindowContext *window);
    /// Tests give their own voices.
    DocumentSettingsActions(WindowContext *window, std::unique_ptr<SystemVoicePlatform> voices);
    ~DocumentSettingsActions() override;

    /// Tests give their own player; it must outlive this group.
    void setAuditionPlayer(AuditionPlayer *player) { m_player = player; }

    [[nodiscard]] QStringList commands() const override;
    bool handleCommand(const QString &name) override;

private:
    void openSheet();
    [[nodiscard]] QString scriptName() const;
    /// The player of the narrator auditions, made on first use; neural voices are rendered by
    /// the window's live player.
    [[nodiscard]] AuditionPlayer *auditionPlayer();

    std::unique_ptr<SystemVoicePlatform> m_voices;
    AuditionPlayer *m_player = nullptr;
};

} // namespace tolvex

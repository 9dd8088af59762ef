// Hosts the cast tab in a document window and keeps it current: feeds it the window's character
// data and the document's profiles while it shows, and turns its edits into undoable changes.
#pragma once

#include "app/workspace/window_action_group.h"

#include <QPointer>

#include <memory>

namespace tolvex {

class AuditionPlayer;
class CastView;
class CastViewModel;
class CharacterReads;
class SystemVoicePlatform;
class VoiceListing;
struct CastProfile;

class CastTab : public WindowActionGroup
{
    Q_OBJECT

public:
    explicit CastTab(WindowContext *window);
    /// With the platform's voices (listed on a pool thread) and model replaced, for tests.
    CastTab(WindowContext *window, std::unique_ptr<SystemVoicePlatform> voices, AuditionPlayer *player,
            std::unique_ptr<CharacterReads> reads);
    ~CastTab() override;

    [[nodiscard]] QStringList commands() const override { return {}; }
    bool handleCommand(const QString &) override { return false; }

    /// The tab's view, built now if the tab has not shown yet.
    [[nodiscard]] CastView *view() const;
    [[nodiscard]] CastViewModel *viewModel() const { return m_viewModel; }

private:
    void buildView();
    void refresh();
    void storeProfile(const QString &name, const CastProfile &profile, const QString &actionName);
    void removeProfile(const QString &name);

    VoiceListing *m_voices = nullptr;
    std::unique_ptr<CharacterReads> m_reads;
    CastViewModel *m_viewModel = nullptr;
    AuditionPlayer *m_player = nullptr;
    // Guarded: a tab put in this one's place deletes its view, and the voices may land after.
    QPointer<CastView> m_view;
};

} // namespace tolvex

// The window's register commands: "Background Breakdown…", "Music Cues…" and "Production
// Flags…" open their entry sheets over the document's registers, and the sheets' exports open in
// the report and CSV previews, from which the user saves them.
#pragma once

#include "app/workspace/window_action_group.h"
#include "grounding/llm_backend.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace tolvex {

struct TolvexDocument;

class BackgroundEntrySheet;
class MusicCuesEntrySheet;
class ProductionFlagsEntrySheet;
enum class MusicCueExportFormat;
enum class ProductionFlagExportTarget;

class RegisterActions : public WindowActionGroup
{
    Q_OBJECT

public:
    using BackendFactory = std::function<std::unique_ptr<LLMBackend>()>;

    explicit RegisterActions(WindowContext *window);
    /// With the on-device model replaced, for tests.
    RegisterActions(WindowContext *window, BackendFactory backends);

    [[nodiscard]] QStringList commands() const override;
    bool handleCommand(const QString &name) override;
    [[nodiscard]] bool readsCaches(const QString &) const override { return true; }
    [[nodiscard]] QString sheetTitle(const QString &name) const override;

    /// The open sheets, if any.
    [[nodiscard]] BackgroundEntrySheet *backgroundSheet() const;
    [[nodiscard]] MusicCuesEntrySheet *musicSheet() const;
    [[nodiscard]] ProductionFlagsEntrySheet *flagsSheet() const;

    void exportBackground(bool groupByDay);
    void exportMusicCues(MusicCueExportFormat format);
    void exportFlags(ProductionFlagExportTarget target);

private:
    void openBackground();
    void openMusicCues();
    void openFlags();
    void refreshSheets();
    /// Writes a register's edit into the document, unless it would take it past a limit.
    /// Runs `run`, which opens what `title` names, once the window's caches are current
    /// (`WindowContext::openWhenDerivedCurrent`).
    void onCurrentCaches(const QString &key, const QString &title, std::function<void()> run);
    void store(const TolvexDocument &value, const QString &action);

    BackendFactory m_backends;
    QPointer<BackgroundEntrySheet> m_background;
    QPointer<MusicCuesEntrySheet> m_music;
    QPointer<ProductionFlagsEntrySheet> m_flags;
};

} // namespace tolvex

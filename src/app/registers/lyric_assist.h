// The on-device pass that finds lyrics sung inside dialogue, which the music cue detector (reading
// action only) misses: each scene's dialogue goes to the model, one scene at a time, and the sung
// lines come back as music cue candidates of kind lyric.
#pragma once

#include "core/fountain_element.h"
#include "grounding/llm_backend.h"
#include "production/music_cue_data.h"

#include <QList>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

namespace tolvex {

struct LyricScanScene
{
    SceneProse prose;
    QString sceneRef;
    friend bool operator==(const LyricScanScene &, const LyricScanScene &) = default;
};

namespace LyricAssist {

/// The scenes whose heading and dialogue (cues, dialogue, parentheticals) are both non-empty,
/// numbered by position among all headings; nothing before the first heading.
[[nodiscard]] QList<LyricScanScene> lyricScanScenes(const ParsedFountain &parsed);

/// Asks `backend` scene by scene, in order; stops before the next request once `cancelled`
/// reads true. A failed request adds nothing. Reports (0, n) first and (i + 1, n) after each
/// scene. Candidates are unique by id.
[[nodiscard]] QList<MusicCueCandidate> scan(const LLMBackend &backend, const QList<LyricScanScene> &scenes,
                                            const std::function<bool()> &cancelled,
                                            const std::function<void(int, int)> &progress);

} // namespace LyricAssist

/// One pass run off the interface thread, reporting on it.
class LyricAssistRun : public QObject
{
    Q_OBJECT

public:
    using BackendFactory = std::function<std::unique_ptr<LLMBackend>()>;

    LyricAssistRun(BackendFactory factory, QObject *parent = nullptr);
    ~LyricAssistRun() override;

    /// Starts a pass over `parsed`; without a backend it finishes at once with nothing.
    void start(const ParsedFountain &parsed);
    /// Asks the pass to stop after the request under way.
    void cancel();

signals:
    void progressed(int done, int total);
    void finished(const QList<tolvex::MusicCueCandidate> &candidates);

private:
    BackendFactory m_factory;
    std::shared_ptr<std::atomic_bool> m_cancelled;
};

} // namespace tolvex

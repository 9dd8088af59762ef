// What a keystroke in a long script would otherwise make on the window's thread, made on a pool
// thread in the pause before it:
// - a second copy of the script. A keystroke changes the document's script in place; while
//   anything else holds that script too (the value a typing step starts from, a save or a copy
//   under way), the change first copies all of it, tens of milliseconds at the longest scripts.
//   With the copy made in the pause, the keystroke changes that one instead.
// - the scenes of the script, when they were never read since the open: read whole on the
//   window's thread they cost the first key on a heading a quarter of a second or more.
// - the ceiling its lines set on its counts, which a key that makes or breaks a note's or a
//   boneyard's marks is judged by: read whole, tens of milliseconds, after every open or Undo.
//   With it, whether any of its lines is too long, which a Replace All is judged by besides.
// - the measure of its body (its bytes and lines), which the limits carry from one change to the
//   next: taken whole at the first change after an open or an Undo, it added a tenth of its cost
//   to a Replace All that came first.
#pragma once

#include "document/script_counts.h"
#include "document/script_measure.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace tolvex {

class SceneTracker;

class TypingPreparation : public QObject
{
    Q_OBJECT

public:
    /// Scripts shorter than this are copied or read at a keystroke's cost in a few milliseconds:
    /// nothing is made ahead for them.
    static constexpr qsizetype longScriptChars = 1'000'000;
    /// What a pause is: no write of the script for this long.
    static constexpr int defaultPauseMs = 400;

    /// What the preparation asks of the document when a pause comes: its script as it stands,
    /// the number of the script's writes so far, and whether its scenes were ever read (a
    /// tracker that read them follows any later script by the stretch that changed).
    struct Source
    {
        std::function<const QString &()> script;
        std::function<quint64()> writes;
        std::function<bool()> scenesKnown;
        /// Whether records wait for the scenes to be read (a key made or broke a mark).
        std::function<bool()> scenesAwaited = [] { return false; };
        /// Whether the limits carry the measure of the script as it stands (then it is not read).
        std::function<bool()> measureKnown = [] { return false; };
    };

    explicit TypingPreparation(Source source, QObject *parent = nullptr);
    ~TypingPreparation() override;

    /// The script was written: what was made for the script before is let go, and the work for
    /// this one waits for the next pause.
    void scriptWritten();
    /// A copy of the script of write `writes`, its own memory, when one was made for it.
    [[nodiscard]] std::optional<QString> takeSpare(quint64 writes);
    /// A tracker that knows the scenes of the script of write `writes`, when one was made for it.
    [[nodiscard]] std::unique_ptr<SceneTracker> takeTracker(quint64 writes);
    /// The lines' ceiling (ScriptCounts::ceiling) of the script of write `writes`, when read for it.
    [[nodiscard]] std::optional<ScriptCounts> ceiling(quint64 writes) const;
    /// Whether a line of the script of write `writes` is longer than a script's line may be,
    /// when read for it.
    [[nodiscard]] std::optional<bool> holdsLongLine(quint64 writes) const;
    /// The measure of the script of write `writes` as a body with nothing beside it
    /// (ScriptMeasure::of), when read for it.
    [[nodiscard]] std::optional<ScriptMeasure> bodyMeasure(quint64 writes) const;
    /// Whether what the script of write `writes` needs is made.
    [[nodiscard]] bool isPreparedFor(quint64 writes) const;
    /// Whether the copy of the script as it stands is made.
    [[nodiscard]] bool isPrepared() const { return isPreparedFor(m_source.writes()); }

    void setPauseMs(int ms) { m_pause.setInterval(ms); }

signals:
    /// All that a pause prepared has come back from the pool thread: the copy, and the scenes
    /// when they were read.
    void prepared();

private:
    struct Made;
    void start();
    /// Takes the copy in; `trackerFollows` when a read of the scenes is still to come.
    void keep(std::shared_ptr<Made> made, bool trackerFollows);
    void keepTracker(std::shared_ptr<Made> read);
    /// Frees what stands made on a pool thread: at the longest scripts, tens of megabytes.
    void letGo();

    Source m_source;
    QTimer m_pause;
    bool m_working = false;
    std::shared_ptr<Made> m_made;
};

} // namespace tolvex

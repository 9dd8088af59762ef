// Memory of a long script's length, written on a pool thread before a key needs it.
#pragma once

#include <QString>

#include <memory>

namespace tolvex {

/// A key that changes a script something else still holds (a recovery copy or a save under way,
/// a typing step's base, a read of the names) first copies all of it. Copied to fresh memory,
/// that is a tenth of a second or more of the window's thread at the longest scripts, nearly all
/// of it the pages touched for the first time; copied into memory written before, a millisecond
/// or two. A room is that memory, made ahead on a thread of its own.
class ScriptRoom
{
public:
    ScriptRoom();
    ~ScriptRoom();
    ScriptRoom(const ScriptRoom &) = delete;
    ScriptRoom &operator=(const ScriptRoom &) = delete;

    /// `script` copied into the room, with room to grow, when a room that takes it is made; the
    /// next room is then made for a script of that length. Null when none is ready: the caller
    /// copies as it would have.
    [[nodiscard]] QString copyOf(const QString &script);
    /// The room itself, empty, when the one held takes a script of `length` characters: a script
    /// put together in it lands in written pages. Null when none is ready; no next room is made
    /// until asked (prepare).
    [[nodiscard]] QString take(qsizetype length);
    /// Lets go of the room held, on the pool: tens of megabytes at the longest scripts.
    void release();
    /// Has a room made for a script of `length` characters, unless one that takes it is held or
    /// being made.
    void prepare(qsizetype length);
    /// Whether a room that takes a script of `length` characters is ready.
    [[nodiscard]] bool isReadyFor(qsizetype length) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace tolvex

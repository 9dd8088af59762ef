// Which process holds a folder, written into the folder as a small file rather than kept as an
// open descriptor: a descriptor kept the folder's disk busy for as long as the document was open,
// so that a USB drive holding it could not be unmounted.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>

namespace tolvex::HolderMark {

/// The process that holds a folder, and the folder it was written for.
struct Holder
{
    QByteArray machine;        ///< the machine's unique id
    QByteArray boot;           ///< the boot's unique id: a holder of an earlier boot is gone
    QByteArray pidNamespace;   ///< pids of another namespace (a container) say nothing here
    qint64 pid = 0;
    QByteArray started;        ///< the process's start time: a pid taken again is another process
    dev_t device = 0;          ///< the folder marked: a copy of the folder carries the mark
    ino_t inode = 0;           ///  along, and is held by no one

    friend bool operator==(const Holder &, const Holder &) = default;
};

enum class Liveness {
    live,       ///< the holder runs: the folder is in use
    gone,       ///< the holder ended (or the mark came along with a copy): the folder is left over
    unknown,    ///< a mark this process cannot judge (another machine, another container)
    unmarked,   ///< no mark: a folder of a build that locked its folders instead
};

/// This process as the holder of the folder at `folder`; nothing when the folder is not there.
[[nodiscard]] std::optional<Holder> thisProcess(const QString &folder);
/// Whether `holder` still holds the folder at `folder`.
[[nodiscard]] Liveness judge(const Holder &holder, const QString &folder);

/// Writes this process's mark into the folder at `folder` (whole or not at all); false when it
/// cannot. Nothing stays open.
bool put(const QString &folder);
/// Whether the holder the mark in `folder` names still holds it.
[[nodiscard]] Liveness of(const QString &folder);

/// The mark's text, and back; nothing when the text is not a whole mark.
[[nodiscard]] QByteArray encode(const Holder &holder);
[[nodiscard]] std::optional<Holder> decode(const QByteArray &text);

} // namespace tolvex::HolderMark

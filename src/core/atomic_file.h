// Replacing a file all at once: the new bytes go to a temporary file beside it, which takes the
// file's place only when every byte is on disk.
#pragma once

#include <QByteArray>
#include <QString>

class QSaveFile;

namespace tolvex {

/// Writes `bytes` to `path` atomically; false, with the system's reason in `errorString` when
/// given, when any byte could not be written, and then the file at `path` is as it was.
///
/// The write is unbuffered and its count checked: a buffered QSaveFile reports success for a
/// short write (a full disk, a file-size limit) and commits the cut file over the old one.
[[nodiscard]] bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *errorString = nullptr);

/// The second half of `writeFileAtomically`, for a caller that opens `file` early (with
/// QIODevice::WriteOnly | QIODevice::Unbuffered) to learn whether the destination can be written.
[[nodiscard]] bool writeAllAndCommit(QSaveFile &file, const QByteArray &bytes, QString *errorString = nullptr);

} // namespace tolvex

// Writing an export where the person chose: all or nothing, so a failed write leaves whatever
// file was there as it was.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace tolvex {

class Document;
class UserPrompts;

/// Writes `bytes` to `path` through a temporary file that replaces the target only once complete.
/// On failure shows "Could not save “<name>”." with the system's reason and returns false.
bool writeExportFile(UserPrompts &prompts, const QString &path, const QByteArray &bytes);

/// Makes the file's bytes with `make` (nothing writes an empty file) and writes them as
/// `writeExportFile` does: on a pool thread when `elsewhere`, for a script of megabytes takes a good
/// part of a second to turn into its file. `make` then runs on that thread and reads only what it
/// holds; once it is done, unless `guard` has gone, a failed write is told as a notice about
/// `exported` (standing over its window, wherever the writer has gone meanwhile), which takes
/// none of the keys the writer typed meanwhile, and `ended` is called either way.
/// When `make` gives nothing, the file is written empty, or, given `unmade`, left as it was and
/// the alert gives `unmade` as the reason.
void writeExportFile(QObject *guard, UserPrompts &prompts, const Document *exported, const QString &path,
                     bool elsewhere, std::function<std::optional<QByteArray>()> make, const QString &unmade = {},
                     std::function<void()> ended = {});

/// The alert for an export that could not be written, naming the file.
void showExportFailure(UserPrompts &prompts, const QString &path, const QString &reason = {});

} // namespace tolvex

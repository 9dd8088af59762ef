// Writing an export where the person chose: all or nothing, so a failed write leaves whatever
// file was there as it was.
#pragma once

#include <QByteArray>
#include <QString>

namespace tolvex {

class UserPrompts;

/// Writes `bytes` to `path` through a temporary file that replaces the target only once complete.
/// On failure shows "Could not save “<name>”." with the system's reason and returns false.
bool writeExportFile(UserPrompts &prompts, const QString &path, const QByteArray &bytes);

/// The alert for an export that could not be written, naming the file.
void showExportFailure(UserPrompts &prompts, const QString &path, const QString &reason = {});

} // namespace tolvex

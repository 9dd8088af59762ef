#pragma once

#include <QString>

/// The few system calls the package save makes by hand, where Qt's own would follow links or
/// replace a file in more than one step.
namespace tolvex::DiskCalls {

/// The system's words for an error number, fit to end a message.
[[nodiscard]] QString systemError(int code);

/// Makes the renames in `folder` durable; a file system that cannot sync folders is no error.
void syncFolder(const QString &folder);

/// Renames `from` to `to` in one step, replacing a file there; 0 or the error number.
[[nodiscard]] int renamed(const QString &from, const QString &to);

} // namespace tolvex::DiskCalls

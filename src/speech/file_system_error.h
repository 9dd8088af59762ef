// A failed file-system operation of the speech engine, with the path and the system's reason.
#pragma once

#include <QString>

#include <stdexcept>

namespace tolvex {

class FileSystemError : public std::runtime_error
{
public:
    FileSystemError(const QString &path, const QString &reason)
        : std::runtime_error((path + QStringLiteral(": ") + reason).toStdString()), m_path(path), m_reason(reason)
    {
    }

    [[nodiscard]] const QString &path() const { return m_path; }
    [[nodiscard]] const QString &reason() const { return m_reason; }

private:
    QString m_path;
    QString m_reason;
};

} // namespace tolvex

// The common base of the importers' typed errors, so that the import flow can catch them as one.
#pragma once

#include <QString>

#include <stdexcept>

namespace tolvex {

/// An import failed; `message()` is the text shown to the user.
class ImportError : public std::runtime_error
{
public:
    explicit ImportError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}

    [[nodiscard]] const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace tolvex

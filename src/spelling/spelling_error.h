// The typed error of the spelling library: a dictionary or word list that could not be read or
// written.
#pragma once

#include <QString>

#include <stdexcept>

namespace tolvex {

class SpellingError : public std::runtime_error
{
public:
    explicit SpellingError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}

    /// What the writer is told, naming the file.
    [[nodiscard]] const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace tolvex

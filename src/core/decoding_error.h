// The typed error every JSON decoder of stored values throws.
#pragma once

#include <QString>

#include <stdexcept>

namespace tolvex {

/// A stored value could not be read back: malformed JSON, a missing required key,
/// a value of the wrong type or an unknown enumeration text. Nothing is half-filled.
class DecodingError : public std::runtime_error
{
public:
    explicit DecodingError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}

    [[nodiscard]] const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace tolvex

// A failure to create, write, move or re-tag an audio file, with the reason as the platform or
// the media library gave it.
#pragma once

#include <QString>

#include <stdexcept>

namespace tolvex {

class AudioFileError : public std::runtime_error
{
public:
    explicit AudioFileError(const QString &description)
        : std::runtime_error(description.toStdString()), m_description(description)
    {
    }

    [[nodiscard]] const QString &description() const { return m_description; }

private:
    QString m_description;
};

} // namespace tolvex

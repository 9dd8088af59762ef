// The shapes the on-device model is asked to produce by guided generation: each property with
// its name, type and the guide description the model reads, and the strict reading of what the
// model generated.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <stdexcept>
#include <vector>

namespace tolvex {

/// Generated content that does not match its schema (a required property missing or of another
/// type). Fails the whole request: nothing partial is produced.
class GenerationError : public std::runtime_error
{
public:
    explicit GenerationError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    [[nodiscard]] const QString &message() const { return m_message; }

private:
    QString m_message;
};

struct GenerationSchema
{
    enum class Type { text, textList, objectList };

    struct Property
    {
        QString name;
        Type type = Type::text;
        QString description;
        const GenerationSchema *element = nullptr;   ///< the element shape of an object list
    };

    QString name;
    std::vector<Property> properties;   ///< every one required, in this order

    /// A JSON Schema object a model runtime can be given: "properties" with each type and
    /// description, "required" listing the names in property order, no extra properties.
    [[nodiscard]] QJsonObject jsonSchema() const;

    /// Checks that `content` holds every property with its type (recursively for object lists);
    /// throws GenerationError naming the first one that does not.
    void validate(const QJsonObject &content) const;
};

/// The ten shapes, built once and shared.
namespace GenerationSchemas {
[[nodiscard]] const GenerationSchema &coverage();     ///< GeneratedCoverage, nine properties
[[nodiscard]] const GenerationSchema &coverage27();   ///< GeneratedCoverage27: the nine plus comparables, positioning
[[nodiscard]] const GenerationSchema &proofread();    ///< GeneratedProofread: notes of GeneratedNote
[[nodiscard]] const GenerationSchema &note();
[[nodiscard]] const GenerationSchema &premise();
[[nodiscard]] const GenerationSchema &description();
[[nodiscard]] const GenerationSchema &gender();
[[nodiscard]] const GenerationSchema &lyrics();       ///< GeneratedLyrics: lyrics of GeneratedLyricLine
[[nodiscard]] const GenerationSchema &lyricLine();
[[nodiscard]] const GenerationSchema &voiceRead();
} // namespace GenerationSchemas

} // namespace tolvex

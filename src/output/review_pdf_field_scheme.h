// The names of the review copy's form fields and the scene labels beside them: what the writer of
// a review copy and its reader agree on, also across versions.
#pragma once

#include "production/scene_key.h"
#include "production/scene_likeness.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace tolvex {

namespace ReviewField {

/// One general question of the closing page: a short stable slug and the question as asked.
struct OverallPrompt
{
    QString slug;
    QString prompt;

    friend bool operator==(const OverallPrompt &, const OverallPrompt &) = default;
};

/// What a note field carries of its scene's text as the copy was made, by which the note finds
/// the scene again after the script was edited.
struct SceneTrace
{
    /// The digest of the scene's whole text: the same scene while it reads word for word the same.
    std::optional<quint64> digest;
    /// The sketch of its body's words and word pairs (SceneLikeness::sketchOf of bodyWordsOf): the
    /// scene most like it, once edited. Empty for an empty body; nothing in older copies.
    std::optional<SceneLikeness::WordPairs> bodySketch;
    /// What older copies carry instead: the sketch of its heading's and body's word pairs.
    SceneLikeness::WordPairs sketch;

    friend bool operator==(const SceneTrace &, const SceneTrace &) = default;
};

/// What a field name stands for.
struct Decoded
{
    enum class Kind { scene, overall, reviewer };

    Kind kind = Kind::reviewer;
    SceneKey sceneKey;   ///< `scene` only
    /// `scene` only: what the copy carries of the scene's text, where it carries anything.
    SceneTrace sceneTrace;
    QString slug;        ///< `overall` only
    QString prompt;      ///< `overall` only: the table's prompt, or the slug when it has none

    [[nodiscard]] static Decoded scene(const SceneKey &key, const SceneTrace &trace = {})
    {
        return {Kind::scene, key, trace, {}, {}};
    }
    [[nodiscard]] static Decoded overall(const QString &slug, const QString &prompt)
    {
        return {Kind::overall, {}, {}, slug, prompt};
    }
    [[nodiscard]] static Decoded reviewer() { return {}; }

    friend bool operator==(const Decoded &, const Decoded &) = default;
};

/// "tolvex.reviewer": the reader's name.
[[nodiscard]] QString reviewerName();
/// "tolvex.note." + encodeKey(key, trace).
[[nodiscard]] QString noteName(const SceneKey &key, const SceneTrace &trace = {});
/// "tolvex.overall." + the slug, unchanged.
[[nodiscard]] QString overallName(const QString &slug);

/// The key as compact JSON (members sorted, "/" escaped, other text as UTF-8), in URL-safe
/// Base64 without padding; with a text digest, the member "textDigest" holds it as 16 lower-case
/// hexadecimal digits, and with a sketch, "bodySketch" (and for the older kind, "textSketch")
/// holds its hashes as 4 big-endian bytes each in URL-safe Base64 (readers of keys ignore members
/// they do not know). Never fails.
[[nodiscard]] QString encodeKey(const SceneKey &key, const SceneTrace &trace = {});
/// Reverses encodeKey and also reads keys written with padding, any JSON whitespace, member order
/// or escaping. Nothing for text outside the alphabet (spaces and line breaks included) or bytes
/// that are not a JSON scene key.
[[nodiscard]] std::optional<SceneKey> decodeKey(const QString &encoded);
/// Reads a field name; nothing when it is not a review field, including a note name whose key
/// does not decode. Names are compared exactly, case included.
[[nodiscard]] std::optional<Decoded> decode(const QString &fieldName);

/// The four general questions in the order the review copy asks them.
[[nodiscard]] const QList<OverallPrompt> &overallPrompts();
/// The same questions looked up by slug.
[[nodiscard]] const QHash<QString, QString> &promptBySlug();

} // namespace ReviewField

namespace ReviewLabel {

/// "Sc. " + number + " — " + place: the number is the scene number when there is one (even an
/// empty one), else index + 1; the place is the upper-cased heading without its first
/// INT./EXT.-style prefix, cut at its first " - ", and at most 24 user-perceived characters (a
/// longer one keeps 23 and gets "…").
[[nodiscard]] QString label(const QString &heading, const std::optional<QString> &sceneNumber, int index);

} // namespace ReviewLabel

} // namespace tolvex

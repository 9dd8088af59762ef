// The document's history of earlier script versions: compressed snapshot entries and the pure
// operations that take, name and star them.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace tolvex {

/// One snapshot of the script text with the figures the caller supplied at the time.
struct DraftEntry
{
    QUuid id;
    QDateTime timestamp;
    std::optional<QString> name;   ///< absent for automatic snapshots
    bool starred = false;
    qint64 pageCount = 0;
    qint64 sceneCount = 0;
    QString runtimeBand;
    QByteArray compressed;   ///< raw DEFLATE of the UTF-8 text, or the plain UTF-8 as a fallback
    /// The text a restore replaced: an automatic entry that a later snapshot never refreshes in
    /// place (it is still trimmed with the automatic entries, oldest first).
    bool beforeRestore = false;

    /// The stored text; never fails (see DraftStore::decompress).
    [[nodiscard]] QString text() const;
    /// Named (a present, non-empty name, blanks included) or starred: never replaced or dropped
    /// by a snapshot.
    [[nodiscard]] bool isLandmark() const;

    /// "name" is written only when present, "beforeRestore" only when set.
    [[nodiscard]] QJsonObject toJson() const;
    /// Strict: every key but "name" required; throws DecodingError.
    [[nodiscard]] static DraftEntry fromJson(const QJsonValue &value);

    friend bool operator==(const DraftEntry &, const DraftEntry &);
};

/// Entries in the order they were made; the last one is the newest whatever the time stamps say.
struct DraftHistory
{
    std::vector<DraftEntry> entries;

    [[nodiscard]] static const DraftHistory &empty();

    [[nodiscard]] QJsonObject toJson() const;
    /// Strict: one bad entry fails the whole history.
    [[nodiscard]] static DraftHistory fromJson(const QJsonValue &value);

    friend bool operator==(const DraftHistory &, const DraftHistory &) = default;
};

/// Pure operations over a list of entries; callers write the result back into the document.
namespace DraftStore {

/// Snapshots closer together than this refresh the newest automatic entry in place.
inline constexpr double coalesceWindow = 180.0;
/// Automatic entries kept after every snapshot; landmarks do not count.
inline constexpr int maxAutomaticEntries = 50;

/// Raw DEFLATE (no zlib header or trailer) of the UTF-8 text; the plain UTF-8 if that fails.
[[nodiscard]] QByteArray compress(const QString &text);

/// Inflates and reads UTF-8; failing that, reads the bytes themselves as UTF-8 (text stored
/// uncompressed); failing that, the empty text. Output that would grow beyond any plausible
/// script is treated as a failed inflate rather than exhausting memory.
[[nodiscard]] QString decompress(const QByteArray &bytes);

/// The list after a snapshot of `text` taken at `date`, which the caller supplies (the clock is
/// the caller's, so retention is testable):
/// - the same text as the newest entry (canonically equal) returns the list unchanged;
/// - an automatic newest entry (not kept before a restore) no more than `window` seconds older than `date` (or newer) is
///   replaced by the new entry; otherwise the entry is appended;
/// - then the oldest automatic entries beyond maxAutomaticEntries are dropped.
[[nodiscard]] std::vector<DraftEntry> snapshot(const std::vector<DraftEntry> &entries, const QString &text,
                                               const QDateTime &date, qint64 pageCount, qint64 sceneCount,
                                               double window, const QString &runtimeBand);

/// The list after keeping `text` just before a restore replaces it: a snapshot as above whose
/// resulting newest entry (the one holding `text`) is marked `beforeRestore`, so the snapshot of
/// the restored text that follows is appended after it instead of replacing it.
[[nodiscard]] std::vector<DraftEntry> keepBeforeRestore(const std::vector<DraftEntry> &entries, const QString &text,
                                                        const QDateTime &date, qint64 pageCount, qint64 sceneCount,
                                                        double window, const QString &runtimeBand);

/// Names the first entry with `id`, trimmed of white space and line breaks; a blank name clears
/// it. An unknown id returns the list unchanged. Never trims the list.
[[nodiscard]] std::vector<DraftEntry> rename(const QUuid &id, const QString &name,
                                             const std::vector<DraftEntry> &entries);

/// Sets the star of the first entry with `id`; an unknown id returns the list unchanged.
[[nodiscard]] std::vector<DraftEntry> setStarred(const QUuid &id, bool starred,
                                                 const std::vector<DraftEntry> &entries);

} // namespace DraftStore

} // namespace tolvex

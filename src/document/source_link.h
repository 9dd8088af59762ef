// The link of a document to the Highland or Final Draft file it was imported from.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

namespace tolvex {

struct SourceLink
{
    QString format;                 ///< highlandFormat or fdxFormat
    QString originalFilename;       ///< the source's file name when the link was made; shown only
    QByteArray bookmark;            ///< finds the file again, also after a rename in its folder
    QString lastSyncedContentHash;  ///< contentHash of the script text last taken from the source

    [[nodiscard]] static const QString &highlandFormat();   ///< "highland"
    [[nodiscard]] static const QString &fdxFormat();        ///< "fdx"
    /// {"highland", "fdx"}, compared exactly: a link of any other format counts as no link.
    [[nodiscard]] static const QSet<QString> &supportedFormats();

    /// SHA-256 of the UTF-8 bytes of `text`, as 64 lower-case hexadecimal digits. The bytes are
    /// hashed as they are: line endings and trailing blanks count.
    [[nodiscard]] static QString contentHash(const QString &text);

    /// A link to the local file at `url`, or nothing when the file cannot be found (no bookmark
    /// can be made for it). The bookmark stores the absolute path with the file's device and
    /// inode numbers.
    [[nodiscard]] static std::optional<SourceLink> make(const QUrl &url, const QString &format,
                                                        const QString &scriptBody);

    /// Where the source is now: the stored path when a regular file is there; else the file in
    /// the same folder with the stored device and inode (the source was renamed); else nothing.
    /// A bookmark that cannot be read (for example one made on another system) resolves to nothing.
    [[nodiscard]] std::optional<QUrl> resolveURL() const;
    /// The absolute path the bookmark was made for, whether or not a file is still there; empty
    /// when the bookmark cannot be read.
    [[nodiscard]] QString storedPath() const;

    [[nodiscard]] QJsonObject toJson() const;
    /// All four keys are required; "bookmark" must be valid Base64. Throws DecodingError.
    [[nodiscard]] static SourceLink fromJson(const QJsonValue &value);

    friend bool operator==(const SourceLink &, const SourceLink &) = default;
};

} // namespace tolvex

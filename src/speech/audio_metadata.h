// The document's tags (title, artist, album, cover art) written into an exported ".m4a" file
// without re-encoding its audio.
#pragma once

#include "speech/audio_file_error.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace tolvex {

struct AudioMetadata
{
    QString title;    ///< empty: no title tag
    QString artist;   ///< empty: no artist tag
    QString album;    ///< empty: no album tag
    std::optional<QByteArray> artworkData;   ///< PNG or JPEG file bytes; absent: no artwork

    struct Item
    {
        enum class Key { title, artist, album, artwork };
        enum class DataType { text, pngImage, jpegImage };

        Key key = Key::title;
        std::variant<QString, QByteArray> value;
        DataType dataType = DataType::text;
        QString languageTag;   ///< "und" for texts, empty for artwork

        friend bool operator==(const Item &, const Item &) = default;
    };

    /// No text and no artwork; zero-length artwork still counts as artwork.
    [[nodiscard]] bool isEmpty() const;
    /// Title, artist, album, artwork, each only when present.
    [[nodiscard]] std::vector<Item> metadataItems() const;

    /// Appends a text item tagged "und"; nothing for an empty string (no trimming).
    static void addTextItem(Item::Key key, const QString &text, std::vector<Item> &items);
    /// The four-byte PNG signature; anything else, shorter data included, counts as JPEG.
    [[nodiscard]] static bool isPNG(const QByteArray &data);

    /// Tags the file in place: moves it to a staging file in the temporary folder and writes it
    /// back with the tags, the audio copied packet for packet. Empty metadata leaves the file
    /// untouched. When the first move fails, throws AudioFileError and nothing has changed;
    /// when tagging fails, the untagged file is put back and the tagging error thrown.
    static void apply(const AudioMetadata &metadata, const QString &m4aPath);

    friend bool operator==(const AudioMetadata &, const AudioMetadata &) = default;
};

} // namespace tolvex

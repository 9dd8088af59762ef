/*
 * Turns the filled-in tags into a list of typed items and hands the list, with the file's path, to
 * the media backend, which does the writing.
 */
#include "speech/audio_metadata.h"

#include "speech/media_backend.h"

namespace tolvex {

bool AudioMetadata::isEmpty() const
{
    return title.isEmpty() && artist.isEmpty() && album.isEmpty() && !artworkData;
}

void AudioMetadata::addTextItem(Item::Key key, const QString &text, std::vector<Item> &items)
{
    if (text.isEmpty())
        return;
    items.push_back({key, text, Item::DataType::text, QStringLiteral("und")});
}

bool AudioMetadata::isPNG(const QByteArray &data)
{
    return data.startsWith(QByteArray::fromHex("89504E47"));
}

std::vector<AudioMetadata::Item> AudioMetadata::metadataItems() const
{
    std::vector<Item> items;
    addTextItem(Item::Key::title, title, items);
    addTextItem(Item::Key::artist, artist, items);
    addTextItem(Item::Key::album, album, items);
    // Tests presence, not length, to agree with isEmpty: present but zero-length artwork still
    // yields an item, typed JPEG because it lacks the PNG signature.
    if (artworkData) {
        items.push_back({Item::Key::artwork, *artworkData,
                         isPNG(*artworkData) ? Item::DataType::pngImage : Item::DataType::jpegImage, QString()});
    }
    return items;
}

void AudioMetadata::apply(const AudioMetadata &metadata, const QString &m4aPath)
{
    // Checked before the backend is requested, so a call with nothing to write does not depend on
    // one.
    if (metadata.isEmpty())
        return;
    media::requireBackend().applyMetadata(metadata.metadataItems(), m4aPath);
}

} // namespace tolvex

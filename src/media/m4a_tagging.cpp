// Tags an M4A file by copying its streams into a new file that carries the tags.
#include "media/media_module.h"

#include "media/ffmpeg_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstdio>

namespace tolvex {

namespace {

// Artwork has no text tag, as remux() stores it as a stream. The last return covers values outside
// the enumeration.
const char *containerKey(AudioMetadata::Item::Key key)
{
    switch (key) {
    case AudioMetadata::Item::Key::title: return "title";
    case AudioMetadata::Item::Key::artist: return "artist";
    case AudioMetadata::Item::Key::album: return "album";
    case AudioMetadata::Item::Key::artwork: return "";
    }
    return "";
}

// Closes the source on every way out. The close call sets the pointer to null, so tagM4AFile() can
// close early and the destructor then does nothing.
struct InputFile
{
    AVFormatContext *context = nullptr;
    ~InputFile() { avformat_close_input(&context); }
};

// Closes the file before freeing the context, which would not close it. After a successful remux()
// `pb` is already null.
struct OutputFile
{
    AVFormatContext *context = nullptr;
    ~OutputFile()
    {
        if (!context)
            return;
        if (context->pb)
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};

// The allocation may fail and leave null, so remux() checks it before use.
struct Packet
{
    AVPacket *packet = av_packet_alloc();
    ~Packet() { av_packet_free(&packet); }
};

/// Copies every audio packet of `input` into a new ".m4a" at `outputPath` with the items as its
/// tags and the artwork as its cover.
void remux(AVFormatContext *input, const QString &outputPath, const std::vector<AudioMetadata::Item> &items)
{
    OutputFile output;
    ffmpeg::check(avformat_alloc_output_context2(&output.context, nullptr, "ipod", nullptr),
                  "Could not set up the tagged file");

    // Maps each input stream to its output stream, with -1 for a stream left out: a source with a
    // cover at 0 and audio at 1 gives {-1, 0}.
    std::vector<int> streamMap(input->nb_streams, -1);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream *source = input->streams[i];
        // Leaves out pictures and other streams, so a cover already in the source does not end up
        // beside the new one.
        if (source->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        AVStream *copy = avformat_new_stream(output.context, nullptr);
        if (!copy)
            throw AudioFileError(QStringLiteral("Out of memory."));
        ffmpeg::check(avcodec_parameters_copy(copy->codecpar, source->codecpar), "Could not copy the audio");
        // Zero lets the muxer choose its own tag; one taken from the source may not be valid in
        // this container.
        copy->codecpar->codec_tag = 0;
        // A wish, not a promise: the muxer may pick another time base when it writes the header,
        // so packets are rescaled below.
        copy->time_base = source->time_base;
        streamMap[i] = copy->index;
    }

    AVStream *cover = nullptr;
    const AudioMetadata::Item *artwork = nullptr;
    for (const AudioMetadata::Item &item : items) {
        if (item.key == AudioMetadata::Item::Key::artwork) {
            artwork = &item;
            cover = avformat_new_stream(output.context, nullptr);
            if (!cover)
                throw AudioFileError(QStringLiteral("Out of memory."));
            cover->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
            // Artwork not marked as PNG is declared as JPEG, which FFmpeg calls MJPEG.
            cover->codecpar->codec_id =
                item.dataType == AudioMetadata::Item::DataType::pngImage ? AV_CODEC_ID_PNG : AV_CODEC_ID_MJPEG;
            // Marks the stream as cover art; without it the muxer would treat the picture as a
            // video track.
            cover->disposition |= AV_DISPOSITION_ATTACHED_PIC;
            // The container stores only the image bytes; the muxer merely insists on a size.
            cover->codecpar->width = 1;
            cover->codecpar->height = 1;
            continue;
        }
        // Items other than artwork must hold a QString, since std::get throws on another type.
        const QByteArray text = std::get<QString>(item.value).toUtf8();
        // The dictionary copies key and value. With flags 0 a later item with the same key
        // replaces the earlier one.
        av_dict_set(&output.context->metadata, containerKey(item.key), text.constData(), 0);
    }

    const QByteArray outputName = QFile::encodeName(outputPath);
    output.context->url = av_strdup(outputName.constData());
    ffmpeg::check(avio_open(&output.context->pb, outputName.constData(), AVIO_FLAG_WRITE),
                  "Could not create the tagged file");
    // Streams and tags must all be in place by now, as the header fixes the stream list and time
    // bases.
    ffmpeg::check(avformat_write_header(output.context, nullptr), "Could not write the tagged file");

    Packet packet;
    if (!packet.packet)
        throw AudioFileError(QStringLiteral("Out of memory."));
    if (cover) {
        const QByteArray bytes = std::get<QByteArray>(artwork->value);
        // Allocates a buffer that the packet owns, into which the image bytes are copied.
        ffmpeg::check(av_new_packet(packet.packet, static_cast<int>(bytes.size())), "Out of memory");
        std::copy(bytes.begin(), bytes.end(), packet.packet->data);
        packet.packet->stream_index = cover->index;
        packet.packet->flags |= AV_PKT_FLAG_KEY;
        // Unlike the interleaved call used for audio, this one leaves the packet with the caller,
        // hence the unref below.
        ffmpeg::check(av_write_frame(output.context, packet.packet), "Could not write the cover art");
        av_packet_unref(packet.packet);
    }
    for (;;) {
        const int status = av_read_frame(input, packet.packet);
        if (status == AVERROR_EOF)
            break;
        ffmpeg::check(status, "Could not read the exported audio");
        const int target = streamMap[static_cast<size_t>(packet.packet->stream_index)];
        // A packet of a dropped stream still holds data and must be released before the next read.
        if (target < 0) {
            av_packet_unref(packet.packet);
            continue;
        }
        // Done before `stream_index` is overwritten, because the source's time base is looked up
        // through the old index.
        av_packet_rescale_ts(packet.packet, input->streams[packet.packet->stream_index]->time_base,
                             output.context->streams[target]->time_base);
        packet.packet->stream_index = target;
        // The byte position belonged to the source file and means nothing in the new one.
        packet.packet->pos = -1;
        // The muxer takes the data over, so the packet is blank again for the next read.
        ffmpeg::check(av_interleaved_write_frame(output.context, packet.packet), "Could not write the tagged file");
    }
    // The trailer completes the file's index; without it the copy could not be played.
    ffmpeg::check(av_write_trailer(output.context), "Could not write the tagged file");
    if (avio_closep(&output.context->pb) < 0)
        throw AudioFileError(QStringLiteral("Could not write the tagged file."));
}

} // namespace

// Replaces the file with a tagged copy of itself. It throws if the file is missing or the copy or
// rename fails, with the export untouched, and returns quietly if FFmpeg cannot read the file.
void tagM4AFile(const std::vector<AudioMetadata::Item> &items, const QString &m4aPath)
{
    // The tagged copy is written beside the export and then takes its name, so nothing goes
    // through the shared temporary folder and the export stays whole until the copy is done.
    if (!QFileInfo(m4aPath).isFile())
        throw AudioFileError(QStringLiteral("Could not move the exported file \"%1\" to tag it.").arg(m4aPath));

    InputFile input;
    const QByteArray inputName = QFile::encodeName(m4aPath);
    // A failed open frees the context and sets it to null, so the stream search is skipped and
    // InputFile has nothing left to close.
    if (avformat_open_input(&input.context, inputName.constData(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(input.context, nullptr) < 0) {
        // Nothing can re-tag this file: it stays as it was, and the export still counts.
        return;
    }

    const QFileInfo destination(m4aPath);
    const QString partial = destination.absolutePath() + QStringLiteral("/.") + destination.fileName() + u'.' +
                            QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".partial.m4a");
    try {
        remux(input.context, partial, items);
        // The source is closed before the rename puts the copy in its place.
        avformat_close_input(&input.context);
        const QByteArray from = QFile::encodeName(partial);
        if (std::rename(from.constData(), inputName.constData()) != 0)
            throw AudioFileError(QStringLiteral("Could not move the tagged file into place."));
    } catch (const AudioFileError &) {
        // Harmless if the try block closed it already, as the pointer is then null.
        avformat_close_input(&input.context);
        // Covers both a half-written copy and a complete one whose rename failed; if none was
        // created, nothing happens.
        QFile::remove(partial);
        throw;
    }
}

} // namespace tolvex

// Reads back what an ".m4a" file holds, straight through FFmpeg, so tests check the file itself
// rather than what the writer meant to put in it.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>

extern "C" {
#include <libavformat/avformat.h>
}

#include <optional>
#include <vector>

namespace tolvex::testing {

// The defaults mean "not found": a file that opens but has no audio stream gives codec NONE and
// zeros, not an empty result.
struct M4AProbe
{
    QMap<QString, QString> tags;
    std::optional<QByteArray> cover;
    AVCodecID coverCodec = AV_CODEC_ID_NONE;
    AVCodecID audioCodec = AV_CODEC_ID_NONE;
    int sampleRate = 0;
    int channels = 0;
    double seconds = 0;
    // Still encoded, in file order, from the first audio stream.
    std::vector<QByteArray> audioPackets;

    /// None when the file cannot be opened as media.
    static std::optional<M4AProbe> read(const QString &path)
    {
        AVFormatContext *context = nullptr;
        const QByteArray name = QFile::encodeName(path);
        // FFmpeg allocates the context here and frees it itself when opening fails, so the early
        // return leaks nothing.
        if (avformat_open_input(&context, name.constData(), nullptr, nullptr) < 0)
            return std::nullopt;
        M4AProbe probe;
        if (avformat_find_stream_info(context, nullptr) >= 0) {
            const AVDictionaryEntry *entry = nullptr;
            // Passing the previous entry resumes the search after it, and the prefix match lets
            // the loop walk the whole dictionary.
            while ((entry = av_dict_get(context->metadata, "", entry, AV_DICT_IGNORE_SUFFIX)))
                probe.tags.insert(QString::fromUtf8(entry->key), QString::fromUtf8(entry->value));
            int audio = -1;
            for (unsigned i = 0; i < context->nb_streams; ++i) {
                const AVStream *stream = context->streams[i];
                // A cover is stored as a stream of its own. Its bytes are copied because the
                // context that owns them is closed below.
                if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) {
                    probe.cover = QByteArray(reinterpret_cast<const char *>(stream->attached_pic.data),
                                             stream->attached_pic.size);
                    probe.coverCodec = stream->codecpar->codec_id;
                } else if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && audio < 0) {
                    audio = static_cast<int>(i);
                    probe.audioCodec = stream->codecpar->codec_id;
                    probe.sampleRate = stream->codecpar->sample_rate;
                    probe.channels = stream->codecpar->ch_layout.nb_channels;
                    // An unknown duration is a negative marker, so seconds stays 0. Otherwise it
                    // is ticks times the time base: 36000 ticks of 1/24000 make 1.5.
                    if (stream->duration > 0)
                        probe.seconds = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
                }
            }
            AVPacket *packet = av_packet_alloc();
            while (av_read_frame(context, packet) >= 0) {
                // Without an audio stream the index stays -1, which no packet carries, so the list
                // stays empty.
                if (packet->stream_index == audio)
                    probe.audioPackets.emplace_back(reinterpret_cast<const char *>(packet->data), packet->size);
                // Releases the data so the packet can serve the next read; the bytes kept above
                // are copies.
                av_packet_unref(packet);
            }
            av_packet_free(&packet);
        }
        avformat_close_input(&context);
        return probe;
    }
};

} // namespace tolvex::testing

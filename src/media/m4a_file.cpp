// AAC in M4A through FFmpeg, written under a staging name and moved into place when finished.
#include "media/media_module.h"

#include "media/ffmpeg_support.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <cstdio>
#include <vector>

namespace tolvex {

// Owns the FFmpeg objects of one encode and the samples waiting for it. Interleaved samples gather
// in `pending`, encode() turns one frame of them into planar data for the encoder, and
// drainPackets() moves what the encoder has ready into the staging file.
struct M4AFileState
{
    QString path;
    QString stagingPath;
    int sampleRate = 0;
    int channels = 0;
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    AVStream *stream = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *packet = nullptr;
    std::vector<float> pending;   ///< interleaved samples not yet a whole encoder frame
    // Counted in samples per channel, which matches the codec's time base of 1/sampleRate: at
    // 48000 Hz a value of 48000 means one second in.
    int64_t nextPts = 0;
    bool headerWritten = false;
    // Set after the rename has succeeded; until then the staging file is this object's to delete.
    bool finished = false;

    // Also runs when the M4AFile constructor throws, as the state is already built by then. The
    // file is closed before it is removed, and `stagingPath` is still empty if the format was
    // rejected at the start.
    ~M4AFileState()
    {
        release();
        if (!finished && !stagingPath.isEmpty())
            QFile::remove(stagingPath);
    }

    // May run twice, once from finish() and once from the destructor: each free call sets its
    // pointer to null and accepts null. The stream is freed with the format context that owns it.
    void release()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format) {
            // Freeing the context does not close the file. `pb` is null if setup failed before
            // avio_open() or if finish() has closed it already.
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
            format = nullptr;
        }
    }

    void drainPackets()
    {
        for (;;) {
            const int received = avcodec_receive_packet(codec, packet);
            // EAGAIN means the encoder wants more input, EOF that a flush has given up its last
            // packet; both are normal ends, not errors.
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return;
            ffmpeg::check(received, "Could not encode the audio");
            // Writing the header may change the stream's time base, so timestamps are converted
            // from the encoder's units to the stream's.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The muxer takes over the packet's data and leaves the packet blank, ready for the
            // next round without an unref.
            ffmpeg::check(av_interleaved_write_frame(format, packet), "Could not write the audio file");
        }
    }

    // Needs at least `frames * channels` samples in `pending`, and `frames` no larger than the
    // buffer allocated for the encoder's frame size.
    void encode(qsizetype frames)
    {
        // The encoder may still hold the buffer of the frame sent before; this gives the frame a
        // buffer of its own in that case, so old audio is not overwritten.
        ffmpeg::check(av_frame_make_writable(frame), "Could not encode the audio");
        frame->nb_samples = static_cast<int>(frames);
        for (int channel = 0; channel < channels; ++channel) {
            auto *plane = reinterpret_cast<float *>(frame->data[channel]);
            // Takes interleaved samples apart, one plane per channel: with two channels, sample 3
            // of channel 1 is at index 3 * 2 + 1 = 7.
            for (qsizetype i = 0; i < frames; ++i)
                plane[i] = pending[static_cast<size_t>(i * channels + channel)];
        }
        frame->pts = nextPts;
        nextPts += frames;
        ffmpeg::check(avcodec_send_frame(codec, frame), "Could not encode the audio");
        drainPackets();
        pending.erase(pending.begin(), pending.begin() + frames * channels);
    }

    void encodeWholeFrames()
    {
        const qsizetype frameSize = codec->frame_size;
        // With a frame size of 1024 and two channels a frame takes 2048 floats: 5000 pending
        // floats give two frames and leave 904 for later.
        while (static_cast<qsizetype>(pending.size()) >= frameSize * channels)
            encode(frameSize);
    }
};


// The encoder handed to the program. Call write() and writeSilence() in playing order, then
// finish(); an object destroyed without a successful finish() leaves nothing at the destination
// and removes its staging file.
class M4AFile final : public media::M4AEncoder
{
public:
    M4AFile(const QString &path, int sampleRate, int channels);
    void write(const float *interleaved, qsizetype frames) override;
    void writeSilence(qsizetype frames) override;
    void finish() override;

private:
    std::unique_ptr<M4AFileState> m_impl;
};

M4AFile::M4AFile(const QString &path, int sampleRate, int channels) : m_impl(std::make_unique<M4AFileState>())
{
    // Checked before any path is stored, so a rejected format has no file to clean up.
    if (sampleRate <= 0 || channels <= 0 || channels > 8)
        throw AudioFileError(QStringLiteral("Unsupported audio format."));
    M4AFileState &d = *m_impl;
    d.path = path;
    d.sampleRate = sampleRate;
    d.channels = channels;
    const QFileInfo destination(path);
    // The staging file sits in the destination's own folder, because rename() cannot cross file
    // systems. The UUID keeps two exports to the same name apart.
    d.stagingPath = destination.absolutePath() + QStringLiteral("/.") + destination.fileName() + u'.' +
                    QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".partial.m4a");

    const AVCodec *encoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!encoder)
        throw AudioFileError(QStringLiteral("No AAC encoder is available."));
    // "ipod" is FFmpeg's name for its M4A muxer.
    ffmpeg::check(avformat_alloc_output_context2(&d.format, nullptr, "ipod", nullptr),
                  "Could not set up the audio file");
    d.codec = avcodec_alloc_context3(encoder);
    d.frame = av_frame_alloc();
    d.packet = av_packet_alloc();
    if (!d.codec || !d.frame || !d.packet)
        throw AudioFileError(QStringLiteral("Out of memory."));
    // Planar floats: encode() relies on this when it writes each channel through its own `data`
    // pointer.
    d.codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    d.codec->sample_rate = sampleRate;
    av_channel_layout_default(&d.codec->ch_layout, channels);
    // 96 kbit/s for each channel, so stereo gets 192000.
    d.codec->bit_rate = 96000LL * channels;
    d.codec->time_base = AVRational{1, sampleRate};
    // Must be set before the encoder is opened: the container wants the codec's setup data in its
    // header instead of in the packets.
    if (d.format->oformat->flags & AVFMT_GLOBALHEADER)
        d.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    ffmpeg::check(avcodec_open2(d.codec, encoder, nullptr), "Could not set up the AAC encoder");

    d.stream = avformat_new_stream(d.format, nullptr);
    if (!d.stream)
        throw AudioFileError(QStringLiteral("Out of memory."));
    // Follows avcodec_open2(), which fills in the setup data copied here.
    ffmpeg::check(avcodec_parameters_from_context(d.stream->codecpar, d.codec), "Could not set up the audio file");
    d.stream->time_base = d.codec->time_base;

    d.frame->format = d.codec->sample_fmt;
    d.frame->sample_rate = sampleRate;
    ffmpeg::check(av_channel_layout_copy(&d.frame->ch_layout, &d.codec->ch_layout), "Out of memory");
    // The frame size is known once the encoder is open, so the reusable frame is allocated this
    // late.
    d.frame->nb_samples = d.codec->frame_size;
    ffmpeg::check(av_frame_get_buffer(d.frame, 0), "Out of memory");

    const QByteArray stagingName = QFile::encodeName(d.stagingPath);
    // The context owns this string and frees it, hence the copy made with FFmpeg's allocator.
    d.format->url = av_strdup(stagingName.constData());
    ffmpeg::check(avio_open(&d.format->pb, stagingName.constData(), AVIO_FLAG_WRITE),
                  "Could not create the audio file");
    ffmpeg::check(avformat_write_header(d.format, nullptr), "Could not write the audio file");
    d.headerWritten = true;
}

// `frames` counts samples per channel, so `interleaved` must hold `frames * channels` floats. What
// does not fill an encoder frame stays in `pending` for the next call.
void M4AFile::write(const float *interleaved, qsizetype frames)
{
    if (frames <= 0 || m_impl->finished)
        return;
    m_impl->pending.insert(m_impl->pending.end(), interleaved, interleaved + frames * m_impl->channels);
    m_impl->encodeWholeFrames();
}

void M4AFile::writeSilence(qsizetype frames)
{
    if (frames <= 0 || m_impl->finished)
        return;
    // In slices, so that a long silence never needs a buffer of its whole length.
    constexpr qsizetype slice = 65536;
    // For example, 150000 frames go in as 65536, 65536 and 18928.
    for (qsizetype left = frames; left > 0; left -= slice) {
        const qsizetype now = std::min(left, slice);
        m_impl->pending.insert(m_impl->pending.end(), static_cast<size_t>(now * m_impl->channels), 0.0f);
        m_impl->encodeWholeFrames();
    }
}

// The order matters: pad the tail, flush the encoder, write the trailer, close, then rename. Once
// it has succeeded, further calls do nothing.
void M4AFile::finish()
{
    M4AFileState &d = *m_impl;
    if (d.finished)
        return;
    if (!d.pending.empty()) {
        // The encoder takes whole frames only; the tail is padded with silence.
        const qsizetype frameSize = d.codec->frame_size;
        // Less than one frame can be left here, so the resize grows the buffer: 300 mono samples
        // with a frame size of 1024 get 724 zeros.
        d.pending.resize(static_cast<size_t>(frameSize * d.channels), 0.0f);
        d.encode(frameSize);
    }
    // A null frame tells the encoder that no more input comes; the drain then runs until EOF.
    ffmpeg::check(avcodec_send_frame(d.codec, nullptr), "Could not encode the audio");
    d.drainPackets();
    ffmpeg::check(av_write_trailer(d.format), "Could not write the audio file");
    // Closing writes out what is still buffered, so a full disk may show up here first and must
    // stop the rename.
    if (avio_closep(&d.format->pb) < 0)
        throw AudioFileError(QStringLiteral("Could not write the audio file."));
    d.release();
    const QByteArray from = QFile::encodeName(d.stagingPath);
    const QByteArray to = QFile::encodeName(d.path);
    // rename(2) replaces the destination in one step, so a reader never sees half a file.
    if (std::rename(from.constData(), to.constData()) != 0)
        throw AudioFileError(QStringLiteral("Could not move the audio file into place."));
    d.finished = true;
}

std::unique_ptr<media::M4AEncoder> openM4AFile(const QString &path, int sampleRate, int channels)
{
    return std::make_unique<M4AFile>(path, sampleRate, channels);
}

} // namespace tolvex

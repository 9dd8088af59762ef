// Turns FFmpeg's negative status codes into AudioFileError, for the files that use FFmpeg.
#pragma once

#include "speech/audio_file_error.h"

extern "C" {
#include <libavutil/error.h>
}

namespace tolvex::ffmpeg {

inline void check(int status, const char *what)
{
    if (status >= 0)
        return;
    char reason[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(status, reason, sizeof reason);
    throw AudioFileError(QString::fromUtf8(what) + QStringLiteral(": ") + QString::fromUtf8(reason) + u'.');
}

} // namespace tolvex::ffmpeg

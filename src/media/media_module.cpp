// The audio module's one entry point: the table of what it offers.
#include "media/media_module.h"

#include "speech/live_audio_output.h"
#include "speech/system_speech_queue.h"

// C linkage gives the function a plain symbol name to look up. The table is static, so the pointer
// stays valid after the call. Entries are filled by position and must follow the order of the
// fields in Backend.
extern "C" __attribute__((visibility("default"))) const tolvex::media::Backend *tolvexMediaBackend()
{
    static const tolvex::media::Backend backend{sizeof(tolvex::media::Backend),
                                                tolvex::openM4AFile,
                                                tolvex::tagM4AFile,
                                                tolvex::makeQtLiveAudioOutput,
                                                tolvex::makeQtOutputSink,
                                                tolvex::qtHasOutputDevice,
                                                tolvex::resampleToMono};
    return &backend;
}

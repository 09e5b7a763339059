// Fuzzes the WAVE stream source: the input is a file, opened from memory
// and from a disk-like file with a small ring, started and played through.
#include <cstdint>

#include "qmsl/stream/wave_source.h"
#include "stream_source_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmsl::IsWaveStream(data, static_cast<uint32_t>(size < 256 ? size : 256));
    fuzzrig::Voices& voices = fuzzrig::TheVoices();
    // Half a second at 48 kHz of 16-bit stereo, so that Start takes it.
    fuzzrig::RunBoth<qmsl::CQmslWaveSource>(data, size, &voices.pcm, 96000, 16);
    return 0;
}

// Fuzzes the Ogg Vorbis stream source: the input is a "QOVS" or plain Ogg
// file, opened (header, comments, masks), started and decoded a little from
// memory and through a ring.
#include <cstdint>

#include "qmsl/stream/vorbis_source.h"
#include "stream_source_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmsl::IsVorbisStream(data, static_cast<uint32_t>(size < 256 ? size : 256));
    fuzzrig::Voices& voices = fuzzrig::TheVoices();
    fuzzrig::RunBoth<qmsl::CQmslVorbisSource>(data, size, &voices.pcm, 32768, 4);
    return 0;
}

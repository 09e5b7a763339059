// Fuzzes the QMAC stream source: the input is a container whose header and
// packet table are checked, then fed to the platform's AAC decoders (the
// packets decoded for real), from memory and through a ring.
#include <cstdint>

#include "qmsl/stream/aac_decoder.h"
#include "qmsl/stream/aac_source.h"
#include "qmsl/stream/platform_aac_decoder.h"
#include "stream_source_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmsl::IsAacStream(data, static_cast<uint32_t>(size < 256 ? size : 256));
    qmsl::SetAacDecoderFactory(qmsl::PlatformAacDecoderFactory());
    fuzzrig::Voices& voices = fuzzrig::TheVoices();
    fuzzrig::RunBoth<qmsl::CQmslAacSource>(data, size, &voices.pcm, 65536, 16);
    return 0;
}

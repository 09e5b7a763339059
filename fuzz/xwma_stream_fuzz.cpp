// Fuzzes the XWMA stream source and the voice's decoding: the input is a
// file, opened from memory and from a disk-like file whose table and ring
// share a lent buffer, played on a voice of its format.
#include <cstdint>

#include "qmsl/stream/xwma_source.h"
#include "stream_source_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmsl::IsXwmaStream(data, static_cast<uint32_t>(size < 256 ? size : 256));
    // Made with the first input, as in every stream target.
    fuzzrig::TheVoices();
    // Each input plays on a voice of its own format, which decodes its packets.
    fuzzrig::RunBoth<qmsl::CQmslXwmaSource>(data, size, nullptr, 4096, 64);
    return 0;
}

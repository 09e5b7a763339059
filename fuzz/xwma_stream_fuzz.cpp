// Fuzzes the XWMA stream source: the input is a file, opened from memory
// and from a disk-like file whose table and ring share a lent buffer.
#include <cstdint>

#include "qmsl/stream/xwma_source.h"
#include "stream_source_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmsl::IsXwmaStream(data, static_cast<uint32_t>(size < 256 ? size : 256));
    fuzzrig::Voices& voices = fuzzrig::TheVoices();
    fuzzrig::RunBoth<qmsl::CQmslXwmaSource>(data, size, voices.wma, 4096, 64);
    return 0;
}

#include "qmgl/core/file/stream/input_stream.h"

namespace qmgl {

uint64_t CInputStream::Skip(uint64_t count)
{
    uint64_t skipped = 0;
    uint8_t scratch = 0;
    while (skipped < count && ReadByte(&scratch))
        ++skipped;
    return skipped;
}

uint64_t CInputStream::Read(void* buffer, uint64_t offset, uint64_t count)
{
    auto* bytes = static_cast<uint8_t*>(buffer) + offset;
    uint64_t done = 0;
    while (done < count && ReadByte(bytes + done))
        ++done;
    return done;
}

}  // namespace qmgl

#include "qmgl/core/file/stream/output_stream.h"

namespace qmgl {

uint64_t COutputStream::Write(const void* data, uint64_t offset, uint64_t count)
{
    const auto* bytes = static_cast<const uint8_t*>(data) + offset;
    uint64_t done = 0;
    while (done < count && WriteByte(bytes[done]))
        ++done;
    return done;
}

}  // namespace qmgl

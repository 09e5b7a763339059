#include "qmsl/stream/riff_walk.h"

#include <algorithm>

#include "qmsl/stream/str_file.h"
#include "qmsl/stream/stream_bytes.h"
#include "qmsl/stream/stream_source.h"

namespace qmsl {

host::audio::Result WalkRiffChunks(CQmslStrFile* file, uint64_t offset, const char* form,
                                   RiffVisitor visit, void* context)
{
    uint8_t header[kRiffHeaderBytes];
    if (file->Read(header, sizeof(header), offset, nullptr) != kStrFileOk)
        return host::audio::kErrorFail;
    if (!IsId(header, "RIFF") || !IsId(header + 8, form))
        return kErrorUnsupportedType;
    const uint32_t riffSize = ReadLe32(header + 4);
    if (riffSize <= 4)
        return host::audio::kErrorFail;
    // 32-bit sizes added in 64 bits cannot wrap back onto earlier chunks.
    const uint64_t end = std::min<uint64_t>(offset + riffSize + 8, file->GetSize());
    for (uint64_t at = offset + kRiffHeaderBytes; at + kChunkHeaderBytes <= end;) {
        uint8_t chunk[kChunkHeaderBytes];
        if (file->Read(chunk, sizeof(chunk), at, nullptr) != kStrFileOk)
            return host::audio::kErrorFail;
        const uint32_t size = ReadLe32(chunk + 4);
        const uint64_t payload = at + kChunkHeaderBytes;
        const host::audio::Result answer = visit(context, chunk, payload, size);
        if (answer < 0)
            return answer;
        if (answer == kRiffStop)
            break;
        at = payload + size + (size & 1u);
    }
    return host::audio::kOk;
}

}  // namespace qmsl

#include "qmgl/device/texture/parameter_records.h"

#include "qmgl/device/texture/texture.h"

namespace qmgl {
namespace {

constexpr uint32_t kMaxRecordWalk = 4096;

}  // namespace

const uint8_t* FindShaderParameterRecord(const uint8_t* list, uint16_t id, uint32_t* byteSize)
{
    const uint8_t* at = list;
    for (uint32_t n = 0; at != nullptr && n < kMaxRecordWalk; ++n) {
        const uint16_t recordId = static_cast<uint16_t>(at[0] | at[1] << 8);
        const uint32_t words = at[2];
        if (recordId == id) {
            if (byteSize != nullptr)
                *byteSize = words * 4;
            return at + 4;
        }
        if (at[3] != 0)
            break;
        at += 4 + words * 4;
    }
    if (byteSize != nullptr)
        *byteSize = 0;
    return nullptr;
}

const uint8_t* FindShaderParameterRecord(const S_TEXTURE* texture, uint16_t id, uint32_t* byteSize)
{
    return FindShaderParameterRecord(texture != nullptr ? texture->attributes : nullptr, id, byteSize);
}

}  // namespace qmgl

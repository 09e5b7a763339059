#include "qmx/data/block_header.h"

namespace qmx::data {
namespace {

// The version bytes sit at 8-11.
constexpr uint64_t kVersionBytesEnd = 12;

}  // namespace

bool IsValidBlock(const void* block, uint64_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(block);
    return bytes != nullptr && size >= kVersionBytesEnd && bytes[8] == 0 && bytes[10] == 1;
}

int32_t GetBlockVariant(const void* block, uint64_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(block);
    if (bytes == nullptr || size < kVersionBytesEnd || bytes[10] != 1)
        return 0;
    if (bytes[11] == 0)
        return 2;
    return bytes[11] == 1 ? 1 : 3;
}

}  // namespace qmx::data

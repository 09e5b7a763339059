#include "host/gpu/context/byte_block.h"

#include <cstring>
#include <new>

namespace host::gpu {

ByteBlock* ByteBlock::Create(size_t size, uint8_t fill)
{
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size == 0 ? 1 : size]);
    if (!bytes)
        return nullptr;
    std::memset(bytes.get(), fill, size);
    return new (std::nothrow) ByteBlock(std::move(bytes), size);
}

}  // namespace host::gpu

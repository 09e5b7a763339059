#include "qmgl/scl/container/array_storage.h"

#include <algorithm>
#include <cstring>

namespace qmgl::scl::prvt {

bool ArrayStorage::Resize(uint64_t newCapacity, uint64_t elementSize)
{
    if (elementSize != 0 && newCapacity > UINT64_MAX / elementSize)
        return false;
    void* block = allocator.Reallocate(data, newCapacity * elementSize);
    if (block == nullptr)
        return false;
    data = static_cast<unsigned char*>(block);
    capacity = newCapacity;
    count = std::min(count, capacity);
    return true;
}

bool ArrayStorage::MakeRoomForOne(uint64_t elementSize)
{
    if (count < capacity)
        return true;
    const uint64_t growth = std::max(kMinimumGrowth, capacity);
    if (capacity <= UINT64_MAX - growth && Resize(capacity + growth, elementSize))
        return true;
    // The shortfall plus one, rounded up to the granule: the granule itself
    // when the block is exactly full.
    const uint64_t shortfall = count - capacity + 1;
    const uint64_t retry = (shortfall + kRetryGrowthGranule - 1) / kRetryGrowthGranule * kRetryGrowthGranule;
    return capacity <= UINT64_MAX - retry && Resize(capacity + retry, elementSize);
}

void ArrayStorage::Free()
{
    allocator.Free(data);
    Forget();
}

void ArrayStorage::Forget()
{
    data = nullptr;
    count = 0;
    capacity = 0;
}

void ArrayStorage::SwapBytes(uint64_t a, uint64_t b, uint64_t elementSize)
{
    unsigned char* x = ElementAt(a, elementSize);
    unsigned char* y = ElementAt(b, elementSize);
    unsigned char buffer[64];
    for (uint64_t done = 0; done < elementSize; done += sizeof(buffer)) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(sizeof(buffer), elementSize - done));
        std::memcpy(buffer, x + done, n);
        std::memmove(x + done, y + done, n);
        std::memcpy(y + done, buffer, n);
    }
}

bool ArrayStorage::TakeLast(void* out, uint64_t elementSize)
{
    if (count == 0) {
        // Nothing to take: the caller's value is defined all the same.
        if (out != nullptr)
            std::memset(out, 0, static_cast<size_t>(elementSize));
        return false;
    }
    --count;
    if (out != nullptr)
        std::memcpy(out, ElementAt(count, elementSize), static_cast<size_t>(elementSize));
    return true;
}

bool ArrayStorage::TakeFirst(void* out, uint64_t elementSize)
{
    if (count == 0) {
        if (out != nullptr)
            std::memset(out, 0, static_cast<size_t>(elementSize));
        return false;
    }
    if (out != nullptr)
        std::memcpy(out, data, static_cast<size_t>(elementSize));
    --count;
    std::memmove(data, data + elementSize, static_cast<size_t>(count * elementSize));
    return true;
}

}  // namespace qmgl::scl::prvt

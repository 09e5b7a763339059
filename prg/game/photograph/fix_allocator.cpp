#include "game/photograph/fix_allocator.h"

#include "qmgl/core/memory_allocator.h"

namespace Game::Photograph {
namespace {

// The allocation tag of the photograph pools.
constexpr qmgl::S_ALLOCATION_TAG kPhotoPoolTag{48, 0};
constexpr int64_t kPoolStrideUnit = 16;

}  // namespace

bool FixAllocator::Initialize(int32_t count, int32_t size, int32_t alignment)
{
    Release();
    if (m_owner == nullptr || count <= 0 || size <= 0 || alignment <= 0)
        return false;
    const int64_t stride = (int64_t{size} + kPoolStrideUnit - 1) / kPoolStrideUnit * kPoolStrideUnit;
    const uint64_t bytes = static_cast<uint64_t>(stride) * static_cast<uint64_t>(count);
    m_block = static_cast<uint8_t*>(m_owner->AllocateAligned(bytes, static_cast<uint64_t>(alignment), &kPhotoPoolTag));
    if (m_block == nullptr)
        return false;
    m_stride = static_cast<int32_t>(stride);
    m_capacity = count;
    for (int32_t k = 0; k < count; ++k) {
        void* next = k + 1 < count ? m_block + static_cast<uint64_t>(k + 1) * m_stride : nullptr;
        *reinterpret_cast<void**>(m_block + static_cast<uint64_t>(k) * m_stride) = next;
    }
    m_head = m_block;
    m_freeCount = count;
    m_ready = 1;
    return true;
}

void* FixAllocator::Allocate()
{
    if (m_head == nullptr)
        return nullptr;
    void* block = m_head;
    m_head = *static_cast<void**>(block);
    --m_freeCount;
    return block;
}

void FixAllocator::Free(void* block)
{
    if (block == nullptr || !Owns(block))
        return;
    *static_cast<void**>(block) = m_head;
    m_head = block;
    ++m_freeCount;
}

void FixAllocator::Release()
{
    if (m_block != nullptr && m_owner != nullptr)
        m_owner->Free(m_block);
    m_block = nullptr;
    m_head = nullptr;
    m_stride = 0;
    m_capacity = 0;
    m_freeCount = 0;
    m_ready = 0;
}

bool FixAllocator::Owns(const void* block) const
{
    const uint8_t* at = static_cast<const uint8_t*>(block);
    return m_block != nullptr && at >= m_block && at < m_block + static_cast<uint64_t>(m_capacity) * m_stride &&
           (at - m_block) % m_stride == 0;
}

}  // namespace Game::Photograph

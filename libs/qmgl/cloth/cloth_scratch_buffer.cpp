#include "qmgl/cloth/cloth_scratch_buffer.h"

#include <algorithm>
#include <new>

#include "qmgl/cloth/cloth_tags.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {
namespace {

IMemoryAllocator* EngineAllocator()
{
    CEngineContext* context = GetEngineContext();
    return context != nullptr ? context->GetAllocator() : nullptr;
}

}  // namespace

ClothScratchBuffer::~ClothScratchBuffer()
{
    FreeBuffer();
}

ClothScratchBuffer* ClothScratchBuffer::GetInstance()
{
    // Built once under the language's guard and never destroyed: a buffer
    // still held at exit belongs to an allocator that may be gone by then.
    alignas(ClothScratchBuffer) static unsigned char storage[sizeof(ClothScratchBuffer)];
    static ClothScratchBuffer* const instance = new (storage) ClothScratchBuffer();
    if (instance->m_references.fetch_add(1, std::memory_order_acq_rel) == 0 && instance->m_allocator == nullptr)
        instance->m_allocator = EngineAllocator();
    return instance;
}

bool ClothScratchBuffer::SetInstanceAllocator(IMemoryAllocator* allocator, uint32_t bytes)
{
    ClothScratchBuffer* instance = GetInstance();
    const bool result = instance->SetAllocator(allocator, bytes);
    instance->Release();
    return result;
}

void ClothScratchBuffer::ReleaseInstance()
{
    ClothScratchBuffer* instance = GetInstance();
    instance->Release();
    instance->Release();
}

void ClothScratchBuffer::FreeBuffer()
{
    if (m_buffer != nullptr && m_allocator != nullptr)
        m_allocator->Free(m_buffer);
    m_buffer = nullptr;
    cursor = nullptr;
}

bool ClothScratchBuffer::EnsureCapacity(uint32_t bytes)
{
    if (m_buffer != nullptr && m_capacity >= bytes)
        return true;
    if (m_allocator == nullptr)
        return false;
    const uint32_t size = m_buffer != nullptr ? bytes : std::max(bytes, kMinimumCapacity);
    // The larger block comes first: when it cannot be had, every set keeps
    // pushing onto the old buffer instead of onto null.
    auto* block = static_cast<uint8_t*>(m_allocator->Allocate(size, &kClothTag));
    if (block == nullptr)
        return false;
    FreeBuffer();
    m_buffer = block;
    cursor = block;
    m_capacity = size;
    return true;
}

bool ClothScratchBuffer::SetAllocator(IMemoryAllocator* allocator, uint32_t bytes)
{
    if (allocator == m_allocator && (bytes == 0 || bytes == m_capacity))
        return true;
    FreeBuffer();
    if (bytes != 0)
        m_capacity = bytes;
    m_allocator = allocator;
    if (allocator == nullptr || m_capacity == 0)
        return true;
    m_buffer = static_cast<uint8_t*>(allocator->Allocate(m_capacity, &kClothTag));
    cursor = m_buffer;
    return m_buffer != nullptr;
}

void ClothScratchBuffer::Release()
{
    if (m_references.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    FreeBuffer();
    m_capacity = 0;
    m_allocator = nullptr;
}

}  // namespace qmgl

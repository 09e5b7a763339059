#include "system/allocator_holder.h"

#include "host/os/thread.h"

template <class T>
void AllocatorManager::AllocatorHolder<T>::ClaimForCurrentThread()
{
    // The arena keeps 32 bits of the id; nothing compares it.
    m_ownerThreadId = static_cast<uint32_t>(host::os::CurrentThreadId());
}

template <class T>
int64_t AllocatorManager::AllocatorHolder<T>::GetMaxFreeBlockSize()
{
    return m_allocator.GetMaxFreeBlockSize();
}

template <class T>
int64_t AllocatorManager::AllocatorHolder<T>::GetUsedSizeOfCategory(uint16_t category)
{
    return m_allocator.GetUsedSizeOfCategory(category);
}

template <class T>
int64_t AllocatorManager::AllocatorHolder<T>::GetUsedSize()
{
    return m_allocator.GetUsedSize();
}

template <class T>
int64_t AllocatorManager::AllocatorHolder<T>::GetTotalSize()
{
    return m_allocator.GetTotalSize();
}

template <class T>
void* AllocatorManager::AllocatorHolder<T>::Allocate(uint64_t size,
                                                     const qmgl::S_ALLOCATION_TAG* tag)
{
    return m_allocator.Allocate(size, tag);
}

template <class T>
void* AllocatorManager::AllocatorHolder<T>::AllocateCleared(uint64_t size,
                                                            const qmgl::S_ALLOCATION_TAG* tag)
{
    return m_allocator.AllocateCleared(size, tag);
}

template <class T>
void* AllocatorManager::AllocatorHolder<T>::AllocateAligned(uint64_t size, uint64_t alignment,
                                                            const qmgl::S_ALLOCATION_TAG* tag)
{
    return m_allocator.AllocateAligned(size, alignment, tag);
}

template <class T>
void* AllocatorManager::AllocatorHolder<T>::AllocateAlignedCleared(
    uint64_t size, uint64_t alignment, const qmgl::S_ALLOCATION_TAG* tag)
{
    return m_allocator.AllocateAlignedCleared(size, alignment, tag);
}

template <class T>
void* AllocatorManager::AllocatorHolder<T>::Reallocate(void* pointer, uint64_t size,
                                                       const qmgl::S_ALLOCATION_TAG* tag)
{
    return m_allocator.Reallocate(pointer, size, tag);
}

template <class T>
void* AllocatorManager::AllocatorHolder<T>::ReallocateAligned(void* pointer, uint64_t size,
                                                              uint64_t alignment,
                                                              const qmgl::S_ALLOCATION_TAG* tag)
{
    return m_allocator.ReallocateAligned(pointer, size, alignment, tag);
}

template <class T>
void AllocatorManager::AllocatorHolder<T>::Free(void* pointer)
{
    m_allocator.Free(pointer);
}

template <class T>
int32_t AllocatorManager::AllocatorHolder<T>::GetAllocationCount()
{
    return m_allocator.GetAllocationCount();
}

template <class T>
int64_t AllocatorManager::AllocatorHolder<T>::GetPeakUsedSize()
{
    return m_allocator.GetPeakUsedSize();
}

template <class T>
int64_t AllocatorManager::AllocatorHolder<T>::ResetPeakUsedSize()
{
    return m_allocator.ResetPeakUsedSize();
}

template <class T>
int64_t AllocatorManager::AllocatorHolder<T>::GetAllocationSize(void* pointer)
{
    return m_allocator.GetAllocationSize(pointer);
}

template <class T>
bool AllocatorManager::AllocatorHolder<T>::IsThreadSafe()
{
    return m_allocator.IsThreadSafe();
}

template <class T>
const qmgl::S_ALLOCATION_TAG* AllocatorManager::AllocatorHolder<T>::GetAllocationTag(
    void* pointer)
{
    return m_allocator.GetAllocationTag(pointer);
}

template <class T>
qmgl::CMemoryAllocator* AllocatorManager::AllocatorHolder<T>::GetMemoryAllocator()
{
    return m_allocator.GetMemoryAllocator();
}

template <class T>
void* AllocatorManager::AllocatorHolder<T>::AllocateAlignedDefault(uint64_t size,
                                                                   uint32_t alignment)
{
    return m_allocator.AllocateAligned(size, alignment, &qmgl::kDefaultTag);
}

template class AllocatorManager::AllocatorHolder<qmgl::CMemoryAllocator>;
template class AllocatorManager::AllocatorHolder<qmgl::CExclusiveSafeMemoryAllocator>;

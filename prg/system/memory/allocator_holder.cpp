#include "system/memory/allocator_holder.h"

#include <type_traits>

#include "host/os/thread.h"
#include "qmgl/core/debug_check.h"

namespace {

// The calling thread's id as an arena records it (32 bits), asked of the
// OS once per thread.
uint32_t CurrentThreadId32()
{
    thread_local const uint32_t id = static_cast<uint32_t>(host::os::CurrentThreadId());
    return id;
}

}  // namespace

template <class T>
void AllocatorManager::AllocatorHolder<T>::ClaimForCurrentThread()
{
    m_ownerThreadId.store(CurrentThreadId32(), std::memory_order_relaxed);
}

template <class T>
void AllocatorManager::AllocatorHolder<T>::CheckOwner() const
{
#if defined(QM_CHECKED)
    // A plain arena has no lock: a second thread in it corrupts its lists.
    if constexpr (std::is_same_v<T, qmgl::CMemoryAllocator>) {
        if (m_ownerThreadId.load(std::memory_order_relaxed) != CurrentThreadId32())
            QM_DEBUG_FAIL("plain arena used by a thread that does not own it");
    }
#endif
}

template <class T>
int64_t AllocatorManager::AllocatorHolder<T>::GetMaxFreeBlockSize()
{
    CheckOwner();
    return m_allocator.GetMaxFreeBlockSize();
}

template <class T>
int64_t AllocatorManager::AllocatorHolder<T>::GetUsedSizeOfCategory(uint16_t category)
{
    CheckOwner();
    return m_allocator.GetUsedSizeOfCategory(category);
}

template <class T>
int64_t AllocatorManager::AllocatorHolder<T>::GetUsedSize()
{
    CheckOwner();
    return m_allocator.GetUsedSize();
}

template <class T>
int64_t AllocatorManager::AllocatorHolder<T>::GetTotalSize()
{
    CheckOwner();
    return m_allocator.GetTotalSize();
}

template <class T>
void* AllocatorManager::AllocatorHolder<T>::Allocate(uint64_t size,
                                                     const qmgl::S_ALLOCATION_TAG* tag)
{
    CheckOwner();
    return m_allocator.Allocate(size, tag);
}

template <class T>
void* AllocatorManager::AllocatorHolder<T>::AllocateCleared(uint64_t size,
                                                            const qmgl::S_ALLOCATION_TAG* tag)
{
    CheckOwner();
    return m_allocator.AllocateCleared(size, tag);
}

template <class T>
void* AllocatorManager::AllocatorHolder<T>::AllocateAligned(uint64_t size, uint64_t alignment,
                                                            const qmgl::S_ALLOCATION_TAG* tag)
{
    CheckOwner();
    return m_allocator.AllocateAligned(size, alignment, tag);
}

template <class T>
void* AllocatorManager::AllocatorHolder<T>::AllocateAlignedCleared(
    uint64_t size, uint64_t alignment, const qmgl::S_ALLOCATION_TAG* tag)
{
    CheckOwner();
    return m_allocator.AllocateAlignedCleared(size, alignment, tag);
}

template <class T>
void* AllocatorManager::AllocatorHolder<T>::Reallocate(void* pointer, uint64_t size,
                                                       const qmgl::S_ALLOCATION_TAG* tag)
{
    CheckOwner();
    return m_allocator.Reallocate(pointer, size, tag);
}

template <class T>
void* AllocatorManager::AllocatorHolder<T>::ReallocateAligned(void* pointer, uint64_t size,
                                                              uint64_t alignment,
                                                              const qmgl::S_ALLOCATION_TAG* tag)
{
    CheckOwner();
    return m_allocator.ReallocateAligned(pointer, size, alignment, tag);
}

template <class T>
void AllocatorManager::AllocatorHolder<T>::Free(void* pointer)
{
    CheckOwner();
    m_allocator.Free(pointer);
}

template <class T>
int32_t AllocatorManager::AllocatorHolder<T>::GetAllocationCount()
{
    CheckOwner();
    return m_allocator.GetAllocationCount();
}

template <class T>
int64_t AllocatorManager::AllocatorHolder<T>::GetPeakUsedSize()
{
    CheckOwner();
    return m_allocator.GetPeakUsedSize();
}

template <class T>
int64_t AllocatorManager::AllocatorHolder<T>::ResetPeakUsedSize()
{
    CheckOwner();
    return m_allocator.ResetPeakUsedSize();
}

template <class T>
int64_t AllocatorManager::AllocatorHolder<T>::GetAllocationSize(void* pointer)
{
    CheckOwner();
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
    CheckOwner();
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
    CheckOwner();
    return m_allocator.AllocateAligned(size, alignment, &qmgl::kDefaultTag);
}

template class AllocatorManager::AllocatorHolder<qmgl::CMemoryAllocator>;
template class AllocatorManager::AllocatorHolder<qmgl::CExclusiveSafeMemoryAllocator>;

#include "qmgl/core/safe_memory_allocator.h"

#include "qmgl/core/engine_context.h"
#include "qmgl/core/thread_object.h"

namespace qmgl {
namespace {

class Guarded {
public:
    explicit Guarded(NativeCriticalSection& section) : m_section(section) { m_section.Enter(); }
    ~Guarded() { m_section.Leave(); }
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;

private:
    NativeCriticalSection& m_section;
};

NativeCriticalSection& OrphanLock()
{
    // Used only when a safe allocator outlives every engine context.
    static NativeCriticalSection* lock = new NativeCriticalSection;
    return *lock;
}

}  // namespace

void CGuardedMemoryAllocator::Initialize(void* base, uint64_t size, uint32_t alignmentShift,
                                         uint32_t minimumShift, uint32_t classCount)
{
    Guarded g(Guard());
    m_inner.Initialize(base, size, alignmentShift, minimumShift, classCount);
}

void CGuardedMemoryAllocator::Reset()
{
    Guarded g(Guard());
    m_inner.Reset();
}

void CGuardedMemoryAllocator::Finalize()
{
    Guarded g(Guard());
    m_inner.Finalize();
}

int64_t CGuardedMemoryAllocator::GetMaxFreeBlockSize()
{
    Guarded g(Guard());
    return m_inner.GetMaxFreeBlockSize();
}

int64_t CGuardedMemoryAllocator::GetUsedSizeOfCategory(uint16_t category)
{
    Guarded g(Guard());
    return m_inner.GetUsedSizeOfCategory(category);
}

int64_t CGuardedMemoryAllocator::GetUsedSize()
{
    Guarded g(Guard());
    return m_inner.GetUsedSize();
}

int64_t CGuardedMemoryAllocator::GetTotalSize()
{
    Guarded g(Guard());
    return m_inner.GetTotalSize();
}

void* CGuardedMemoryAllocator::Allocate(uint64_t size, const S_ALLOCATION_TAG* tag)
{
    Guarded g(Guard());
    return m_inner.Allocate(size, tag);
}

void* CGuardedMemoryAllocator::AllocateCleared(uint64_t size, const S_ALLOCATION_TAG* tag)
{
    Guarded g(Guard());
    return m_inner.AllocateCleared(size, tag);
}

void* CGuardedMemoryAllocator::AllocateAligned(uint64_t size, uint64_t alignment,
                                               const S_ALLOCATION_TAG* tag)
{
    Guarded g(Guard());
    return m_inner.AllocateAligned(size, alignment, tag);
}

void* CGuardedMemoryAllocator::AllocateAlignedCleared(uint64_t size, uint64_t alignment,
                                                      const S_ALLOCATION_TAG* tag)
{
    Guarded g(Guard());
    return m_inner.AllocateAlignedCleared(size, alignment, tag);
}

void* CGuardedMemoryAllocator::Reallocate(void* pointer, uint64_t size,
                                          const S_ALLOCATION_TAG* tag)
{
    Guarded g(Guard());
    return m_inner.Reallocate(pointer, size, tag);
}

void* CGuardedMemoryAllocator::ReallocateAligned(void* pointer, uint64_t size,
                                                 uint64_t alignment, const S_ALLOCATION_TAG* tag)
{
    Guarded g(Guard());
    return m_inner.ReallocateAligned(pointer, size, alignment, tag);
}

void CGuardedMemoryAllocator::Free(void* pointer)
{
    Guarded g(Guard());
    m_inner.Free(pointer);
}

int32_t CGuardedMemoryAllocator::GetAllocationCount()
{
    Guarded g(Guard());
    return m_inner.GetAllocationCount();
}

int64_t CGuardedMemoryAllocator::GetPeakUsedSize()
{
    Guarded g(Guard());
    return m_inner.GetPeakUsedSize();
}

int64_t CGuardedMemoryAllocator::ResetPeakUsedSize()
{
    Guarded g(Guard());
    return m_inner.ResetPeakUsedSize();
}

int64_t CGuardedMemoryAllocator::GetAllocationSize(void* pointer)
{
    Guarded g(Guard());
    return m_inner.GetAllocationSize(pointer);
}

const S_ALLOCATION_TAG* CGuardedMemoryAllocator::GetAllocationTag(void* pointer)
{
    Guarded g(Guard());
    return m_inner.GetAllocationTag(pointer);
}

NativeCriticalSection& CSafeMemoryAllocator::Guard()
{
    if (m_lock != nullptr)
        return *m_lock;
    CEngineContext* context = GetEngineContext();
    return context != nullptr ? context->GetAllocatorLock() : OrphanLock();
}

CExclusiveSafeMemoryAllocator::CExclusiveSafeMemoryAllocator(CCriticalSectionObject* lock)
    : m_lock(lock)
{
    if (m_lock != nullptr)
        CSafeResource::AddRef(m_lock);
}

CExclusiveSafeMemoryAllocator::~CExclusiveSafeMemoryAllocator()
{
    if (m_lock != nullptr)
        CSafeResource::Release(m_lock);
}

NativeCriticalSection& CExclusiveSafeMemoryAllocator::Guard()
{
    return m_lock != nullptr ? m_lock->Section() : OrphanLock();
}

}  // namespace qmgl

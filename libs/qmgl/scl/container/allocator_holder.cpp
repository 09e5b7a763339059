#include "qmgl/scl/container/allocator_holder.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "qmgl/core/free_list_allocator.h"

namespace qmgl::scl {
namespace {

// Pools align their blocks to 16 bytes and keep a single free list.
constexpr uint32_t kPoolAlignmentShift = 4;
constexpr uint32_t kPoolMinimumShift = 1;
constexpr uint32_t kPoolClassCount = 1;
constexpr uint64_t kPoolGranule = 16;

static_assert(sizeof(CAllocatorHolder) + sizeof(CMemoryAllocator) <= CAllocatorHolder::kPoolHeadSize,
              "the pool's allocator lives inside the 128-byte head");

// The process-wide fallback; owned by the layout system's thread.
CAllocatorHolder* g_globalAllocator = nullptr;

}  // namespace

CAllocatorHolder::CAllocatorHolder(IMemoryAllocator* owner, IMemoryAllocator* allocator)
    : m_owner(owner), m_allocator(allocator)
{
}

CAllocatorHolder::~CAllocatorHolder()
{
    m_allocator = nullptr;
}

CAllocatorHolder* CAllocatorHolder::Create(IMemoryAllocator* owner, IMemoryAllocator* allocator)
{
    if (owner == nullptr)
        return nullptr;
    void* memory = owner->AllocateCleared(sizeof(CAllocatorHolder), &kLayoutTag);
    if (memory == nullptr)
        return nullptr;
    auto* holder = new (memory) CAllocatorHolder(owner, allocator);
    holder->SetReferenceCount(1);
    return holder;
}

CAllocatorHolder* CAllocatorHolder::CreatePool(IMemoryAllocator* owner, uint64_t poolSize)
{
    if (owner == nullptr || poolSize > UINT64_MAX - kPoolHeadSize - kPoolGranule)
        return nullptr;
    const uint64_t rounded = (poolSize + kPoolGranule - 1) & ~(kPoolGranule - 1);
    void* memory = owner->AllocateCleared(kPoolHeadSize + rounded, &kLayoutTag);
    if (memory == nullptr)
        return nullptr;
    auto* bytes = static_cast<unsigned char*>(memory);
    auto* pool = new (bytes + sizeof(CAllocatorHolder)) CMemoryAllocator();
    pool->Initialize(bytes + kPoolHeadSize, rounded, kPoolAlignmentShift, kPoolMinimumShift, kPoolClassCount);
    auto* holder = new (memory) CAllocatorHolder(owner, pool);
    holder->SetReferenceCount(1);
    return holder;
}

void CAllocatorHolder::Destroy()
{
    IMemoryAllocator* owner = m_owner;
    // A pool's allocator sits in the same block, right behind the holder.
    auto* inPlace = reinterpret_cast<unsigned char*>(this) + sizeof(CAllocatorHolder);
    if (static_cast<void*>(m_allocator) == inPlace)
        static_cast<CMemoryAllocator*>(m_allocator)->~CMemoryAllocator();
    this->~CAllocatorHolder();
    owner->Free(this);
}

uint32_t CAllocatorHolder::ReleaseReference()
{
    return ReleaseReferenceAtomically();
}

void CAllocatorHolder::Retain(CAllocatorHolder* holder)
{
    if (holder != nullptr)
        holder->AddReferenceAtomically();
}

void CAllocatorHolder::Drop(CAllocatorHolder* holder)
{
    if (holder != nullptr)
        holder->ReleaseReference();
}

void SetGlobalAllocator(CAllocatorHolder* holder)
{
    CAllocatorHolder::Retain(holder);
    CAllocatorHolder* previous = g_globalAllocator;
    g_globalAllocator = holder;
    CAllocatorHolder::Drop(previous);
}

CAllocatorHolder* GetGlobalAllocator()
{
    return g_globalAllocator;
}

AllocatorRef::AllocatorRef(const AllocatorRef& other) : m_holder(other.m_holder), m_current(other.m_holder)
{
    // The copy holds no block yet, so its current holder is the preferred one.
    CAllocatorHolder::Retain(m_holder);
}

AllocatorRef::~AllocatorRef()
{
    SetCurrent(nullptr);
    CAllocatorHolder::Drop(m_holder);
}

void AllocatorRef::SetCurrent(CAllocatorHolder* holder)
{
    if (holder != m_holder)
        CAllocatorHolder::Retain(holder);
    if (m_current != m_holder)
        CAllocatorHolder::Drop(m_current);
    m_current = holder;
}

void AllocatorRef::Set(CAllocatorHolder* holder)
{
    CAllocatorHolder::Retain(holder);
    if (m_current != m_holder)
        CAllocatorHolder::Drop(m_current);
    CAllocatorHolder::Drop(m_holder);
    m_holder = holder;
    m_current = holder;
}

void AllocatorRef::Release()
{
    // A current holder other than the preferred one keeps its own count: a
    // block may still live there.
    if (m_current == m_holder)
        m_current = nullptr;
    CAllocatorHolder::Drop(m_holder);
    m_holder = nullptr;
}

IMemoryAllocator* AllocatorRef::GetAllocator() const
{
    return m_holder != nullptr ? m_holder->GetAllocator() : nullptr;
}

void AllocatorRef::Free(void* block)
{
    if (block == nullptr || m_current == nullptr)
        return;
    m_current->GetAllocator()->Free(block);
}

void* AllocatorRef::Reallocate(void* block, uint64_t size)
{
    CAllocatorHolder* preferred = m_holder;
    if (preferred == nullptr || preferred->GetAllocator() == nullptr)
        return nullptr;
    IMemoryAllocator* own = preferred->GetAllocator();
    CAllocatorHolder* current = m_current != nullptr ? m_current : preferred;
    void* result = nullptr;

    // Moves the old block's contents into `target`, at most `size` bytes,
    // and frees the old block where it lives.
    auto move = [&](void* target, IMemoryAllocator* from) {
        if (block == nullptr)
            return;
        const int64_t held = from->GetAllocationSize(block);
        std::memcpy(target, block, static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(std::max<int64_t>(held, 0)), size)));
        from->Free(block);
    };

    if (current == preferred) {
        result = own->Reallocate(block, size, &kLayoutTag);
        if (result == nullptr) {
            CAllocatorHolder* fallback = g_globalAllocator;
            if (fallback == nullptr || fallback == preferred || fallback->GetAllocator() == nullptr)
                return nullptr;
            result = fallback->GetAllocator()->Allocate(size, &kLayoutTag);
            if (result == nullptr)
                return nullptr;
            move(result, own);
            SetCurrent(fallback);
        }
    } else {
        IMemoryAllocator* held = current->GetAllocator();
        result = own->Allocate(size, &kLayoutTag);
        if (result != nullptr) {
            move(result, held);
            SetCurrent(preferred);
        } else {
            result = held->Reallocate(block, size, &kLayoutTag);
            if (result == nullptr)
                return nullptr;
        }
    }
    if (block == nullptr)
        std::memset(result, 0, static_cast<size_t>(size));
    return result;
}

}  // namespace qmgl::scl

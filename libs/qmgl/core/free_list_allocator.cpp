#include "qmgl/core/free_list_allocator.h"

#include <algorithm>
#include <cstring>

#include "host/os/virtual_memory.h"
#include "qmgl/core/debug_check.h"

// The list steps and the carve are a few instructions each on the paths of
// every Allocate and Free: as calls, the sizes they take would go through
// memory right after being stored, and the loads would wait on those stores.
#define QM_FREE_LIST_INLINE __attribute__((always_inline)) inline

namespace qmgl {

// Every block starts with this header; the payload follows at header size
// (32 rounded up to the alignment). A negative size marks a live block.
struct CMemoryAllocator::BlockHeader {
    BlockHeader* previous;  // previous block in address order, null for the first
    int64_t size;           // payload size: positive when free, negative when live
    union {
        struct {
            BlockHeader* listPrevious;  // neighbours in the size-class list
            BlockHeader* listNext;
        } free;
        S_ALLOCATION_TAG tag;  // live blocks only
    };
};
static_assert(sizeof(S_ALLOCATION_TAG) == 16);

namespace {

constexpr int64_t kBaseHeaderSize = 32;
// The smallest payload kept in the large list is 2^kLargeListShift (64 KiB),
// or the power of two at or above the last class's lower bound. A request of
// this size would walk past every smaller free block of the last class, and
// in a game's mix most free blocks are smaller.
constexpr int32_t kLargeListShift = 16;

uint64_t RoundUpTo(uint64_t value, uint64_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

}  // namespace

void CMemoryAllocator::Initialize(void* base, uint64_t size, uint32_t alignmentShift,
                                  uint32_t minimumShift, uint32_t classCount)
{
    m_alignment = uint64_t{1} << alignmentShift;
    m_headerSize = static_cast<int64_t>(RoundUpTo(kBaseHeaderSize, m_alignment));
    m_classShift = static_cast<int32_t>(std::max(alignmentShift, minimumShift));
    m_classCount = static_cast<int32_t>(std::max<uint32_t>(classCount, 1));
    m_used = 0;
    m_peakUsed = 0;
    m_topClass = 0;
    m_largeHead = nullptr;
    // The last class starts at (count - 1) << shift; no payload reaches 2^62.
    const uint32_t lastClass = static_cast<uint32_t>(m_classCount - 1);
    const int32_t lastClassBits = lastClass <= 1 ? 0 : 64 - __builtin_clzll(lastClass - 1);
    m_largeShift = std::min(62, std::max(kLargeListShift, m_classShift + lastClassBits));
    m_base = static_cast<unsigned char*>(base);

    const uintptr_t start = reinterpret_cast<uintptr_t>(base);
    const uintptr_t first = RoundUpTo(start + 8 * static_cast<uint64_t>(m_classCount), m_alignment);
    const uintptr_t limit = start + size;
    const uint64_t total = limit > first ? ((limit - first) & ~(m_alignment - 1)) : 0;
    m_firstBlock = reinterpret_cast<unsigned char*>(first);
    m_totalSize = static_cast<int64_t>(total);
    m_end = m_firstBlock + total;
    if (base == nullptr)
        return;
    if (m_totalSize <= m_headerSize) {
        // Too small to hold one block: stay unusable rather than write outside.
        m_base = nullptr;
        return;
    }

    // Blocks are carved from the highest class first, so use sweeps the
    // whole range and touches its pages one after another: on large pages
    // that sweep costs a fraction of the address-translation misses.
    host::os::AdviseLargePages(m_firstBlock, static_cast<uint64_t>(m_totalSize));

    for (int32_t k = 0; k < m_classCount; ++k)
        ClassHeads()[k] = nullptr;
    auto* block = reinterpret_cast<BlockHeader*>(m_firstBlock);
    block->previous = nullptr;
    block->size = m_totalSize - m_headerSize;
    block->free.listPrevious = nullptr;
    block->free.listNext = nullptr;
    PushFree(block, block->size);
}

void CMemoryAllocator::Reset()
{
    if (m_base == nullptr)
        return;
    Initialize(m_base, static_cast<uint64_t>(m_end - m_base),
               static_cast<uint32_t>(__builtin_ctzll(m_alignment)),
               static_cast<uint32_t>(m_classShift), static_cast<uint32_t>(m_classCount));
}

void CMemoryAllocator::Finalize()
{
    m_base = nullptr;
    m_firstBlock = nullptr;
    m_end = nullptr;
    m_totalSize = 0;
    m_used = 0;
    m_peakUsed = 0;
    m_topClass = 0;
    m_largeHead = nullptr;
}

int32_t CMemoryAllocator::ClassOf(int64_t payloadSize) const
{
    const int64_t k = payloadSize >> m_classShift;
    return static_cast<int32_t>(std::min<int64_t>(k, m_classCount - 1));
}

CMemoryAllocator::BlockHeader* CMemoryAllocator::NextBlock(BlockHeader* block) const
{
    const int64_t payload = block->size < 0 ? -block->size : block->size;
    unsigned char* next = reinterpret_cast<unsigned char*>(block) + m_headerSize + payload;
    return next < m_end ? reinterpret_cast<BlockHeader*>(next) : nullptr;
}

QM_FREE_LIST_INLINE void CMemoryAllocator::PushFree(BlockHeader* block, int64_t size)
{
    const int32_t k = ClassOf(size);
    BlockHeader** const heads = ClassHeads();
    BlockHeader* const first = heads[k];
    block->free.listPrevious = nullptr;
    block->free.listNext = first;
    if (first != nullptr)
        first->free.listPrevious = block;
    heads[k] = block;
    m_topClass = std::max(m_topClass, k);
    if (IsLarge(size)) {
        BlockHeader** const links = LargeLinks(block);
        links[0] = nullptr;
        links[1] = m_largeHead;
        if (m_largeHead != nullptr)
            LargeLinks(m_largeHead)[0] = block;
        m_largeHead = block;
    }
}

CMemoryAllocator::BlockHeader** CMemoryAllocator::LargeLinks(BlockHeader* block) const
{
    // A large block's payload is far above the 16 bytes of its two links.
    return reinterpret_cast<BlockHeader**>(reinterpret_cast<unsigned char*>(block) + m_headerSize);
}

QM_FREE_LIST_INLINE void CMemoryAllocator::Unlink(BlockHeader* block, int64_t size)
{
    // The block's own links are left as they are: every caller either makes
    // it live (the tag overwrites them), pushes it again or merges it away.
    BlockHeader* const before = block->free.listPrevious;
    BlockHeader* const after = block->free.listNext;
    if (before != nullptr)
        before->free.listNext = after;
    else
        ClassHeads()[ClassOf(size)] = after;
    if (after != nullptr)
        after->free.listPrevious = before;
    if (IsLarge(size)) {
        BlockHeader** const links = LargeLinks(block);
        if (links[0] != nullptr)
            LargeLinks(links[0])[1] = links[1];
        else
            m_largeHead = links[1];
        if (links[1] != nullptr)
            LargeLinks(links[1])[0] = links[0];
    }
}

CMemoryAllocator::BlockHeader* CMemoryAllocator::FirstCandidate(int32_t topClass, int64_t rounded) const
{
    // Every block that can hold a large request is in the large list, in
    // the order of the class list: its first fit is the class list's.
    if (IsLarge(rounded))
        return m_largeHead;
    return topClass >= 0 ? ClassHeads()[topClass] : nullptr;
}

CMemoryAllocator::BlockHeader* CMemoryAllocator::NextCandidate(BlockHeader* block, int64_t rounded) const
{
    return IsLarge(rounded) ? LargeLinks(block)[1] : block->free.listNext;
}

int32_t CMemoryAllocator::TopNonEmptyClass()
{
    while (m_topClass > 0 && ClassHeads()[m_topClass] == nullptr)
        --m_topClass;
    return ClassHeads()[m_topClass] != nullptr ? m_topClass : -1;
}

QM_FREE_LIST_INLINE void* CMemoryAllocator::TakeBlock(BlockHeader* block, int64_t payload, int64_t rounded,
                                                     const S_ALLOCATION_TAG* tag)
{
    // The block (of `payload` bytes) is already out of its list.
    const int64_t restSize = payload - m_headerSize - rounded;
    if (restSize > 0) {
        unsigned char* const restStart = reinterpret_cast<unsigned char*>(block) + m_headerSize + rounded;
        auto* rest = reinterpret_cast<BlockHeader*>(restStart);
        rest->previous = block;
        rest->size = restSize;
        payload = rounded;
        unsigned char* const after = restStart + m_headerSize + restSize;
        if (after < m_end)
            reinterpret_cast<BlockHeader*>(after)->previous = rest;
        PushFree(rest, restSize);
    }
    block->size = -payload;
    m_used += payload;
    m_peakUsed = std::max(m_peakUsed, m_used);
    if (tag != nullptr)
        block->tag = *tag;
    else
        block->tag = S_ALLOCATION_TAG{};
    return reinterpret_cast<unsigned char*>(block) + m_headerSize;
}

int64_t CMemoryAllocator::RoundedSize(uint64_t size) const
{
    if (size == 0)
        return static_cast<int64_t>(m_alignment);
    // Sizes beyond the range can never fit; keep the arithmetic in range.
    if (size > static_cast<uint64_t>(m_totalSize))
        return -1;
    return static_cast<int64_t>(RoundUpTo(size, m_alignment));
}

void* CMemoryAllocator::Allocate(uint64_t size, const S_ALLOCATION_TAG* tag)
{
    if (m_base != nullptr) {
        const int64_t rounded = RoundedSize(size);
        const int32_t k = rounded < 0 ? -1 : TopNonEmptyClass();
        for (BlockHeader* block = k >= 0 ? FirstCandidate(k, rounded) : nullptr; block != nullptr;
             block = NextCandidate(block, rounded)) {
            const int64_t payload = block->size;
            if (payload >= rounded) {
                Unlink(block, payload);
                return TakeBlock(block, payload, rounded, tag);
            }
        }
    }
    if (IAllocationFailureHandler* handler = FailureHandler())
        handler->OnAllocateFailed(size, tag, this);
    return nullptr;
}

void* CMemoryAllocator::AllocateAligned(uint64_t size, uint64_t alignment,
                                        const S_ALLOCATION_TAG* tag)
{
    if (m_base != nullptr && alignment <= m_alignment) {
        void* result = Allocate(size, tag);
        if (result == nullptr) {
            if (IAllocationFailureHandler* handler = FailureHandler())
                handler->OnAllocateAlignedFailed(size, alignment, tag);
        }
        return result;
    }
    if (m_base != nullptr && (alignment & (alignment - 1)) == 0) {
        const int64_t rounded = RoundedSize(size);
        const int32_t k = rounded < 0 ? -1 : TopNonEmptyClass();
        for (BlockHeader* block = k >= 0 ? FirstCandidate(k, rounded) : nullptr; block != nullptr;
             block = NextCandidate(block, rounded)) {
            const int64_t whole = block->size;
            if (whole < rounded)
                continue;
            const uintptr_t payload = reinterpret_cast<uintptr_t>(block) + m_headerSize;
            uintptr_t aligned = RoundUpTo(payload, alignment);
            int64_t gap = static_cast<int64_t>(aligned - payload);
            if (gap > 0 && gap <= m_headerSize) {
                // The gap must hold a free block of its own with a payload of
                // at least one unit: a gap of exactly one header would leave
                // a block of size 0, which reads as neither free nor live and
                // never merges again.
                aligned = RoundUpTo(payload + m_headerSize + m_alignment, alignment);
                gap = static_cast<int64_t>(aligned - payload);
            }
            if (whole - gap < m_headerSize + rounded)
                continue;
            // Out of its lists before the carved header is written: with an
            // 8-byte alignment that header can cover the large-list links.
            Unlink(block, whole);
            if (gap == 0)
                return TakeBlock(block, whole, rounded, tag);
            auto* carved = reinterpret_cast<BlockHeader*>(aligned - m_headerSize);
            carved->previous = block;
            carved->size = whole - gap;
            block->size = gap - m_headerSize;
            if (BlockHeader* after = NextBlock(carved))
                after->previous = carved;
            PushFree(block, gap - m_headerSize);
            return TakeBlock(carved, whole - gap, rounded, tag);
        }
    }
    if (IAllocationFailureHandler* handler = FailureHandler())
        handler->OnAllocateAlignedFailed(size, alignment, tag);
    return nullptr;
}

bool CMemoryAllocator::IsLiveBlock(const void* pointer) const
{
    if (m_base == nullptr || pointer == nullptr)
        return false;
    const auto* p = static_cast<const unsigned char*>(pointer);
    if (p < m_firstBlock + m_headerSize || p >= m_end)
        return false;
    if ((reinterpret_cast<uintptr_t>(p) & (m_alignment - 1)) != 0)
        return false;
#if defined(QM_CHECKED)
    // The test build walks the blocks: a pointer this allocator did not hand
    // out, or one already freed, is refused instead of corrupting the lists.
    for (auto* b = reinterpret_cast<BlockHeader*>(m_firstBlock); b != nullptr;
         b = NextBlock(b)) {
        const unsigned char* payload = reinterpret_cast<unsigned char*>(b) + m_headerSize;
        if (payload == p)
            return b->size < 0;
        if (payload > p)
            return false;
    }
    return false;
#else
    const auto* block = reinterpret_cast<const BlockHeader*>(p - m_headerSize);
    return block->size < 0;
#endif
}

void CMemoryAllocator::Free(void* pointer)
{
    if (pointer == nullptr || m_base == nullptr)
        return;
    if (!IsLiveBlock(pointer)) {
        QM_DEBUG_FAIL("CMemoryAllocator::Free: pointer not owned or already freed");
        return;
    }
    auto* block = reinterpret_cast<BlockHeader*>(static_cast<unsigned char*>(pointer) - m_headerSize);
    // Both neighbours' headers are read before either is written, so that
    // their cache misses overlap; sizes stay in locals until the one store.
    int64_t payload = -block->size;
    m_used -= payload;
    BlockHeader* const previous = block->previous;
    unsigned char* const nextStart = reinterpret_cast<unsigned char*>(block) + m_headerSize + payload;
    BlockHeader* const next = nextStart < m_end ? reinterpret_cast<BlockHeader*>(nextStart) : nullptr;
    const int64_t previousSize = previous != nullptr ? previous->size : 0;
    const int64_t nextSize = next != nullptr ? next->size : 0;

    if (previousSize > 0) {
        Unlink(previous, previousSize);
        payload += previousSize + m_headerSize;
        block = previous;
    }
    unsigned char* after = nextStart;
    if (nextSize > 0) {
        Unlink(next, nextSize);
        payload += m_headerSize + nextSize;
        after = nextStart + m_headerSize + nextSize;
    }
    block->size = payload;
    // The block after the merged one names it, when a merge moved its start
    // or swallowed the block it followed.
    if ((previousSize > 0 || nextSize > 0) && after < m_end)
        reinterpret_cast<BlockHeader*>(after)->previous = block;
    PushFree(block, payload);
}

void* CMemoryAllocator::Reallocate(void* pointer, uint64_t size, const S_ALLOCATION_TAG* tag)
{
    if (m_base == nullptr) {
        if (IAllocationFailureHandler* handler = FailureHandler())
            handler->OnReallocateFailed(pointer, size, tag);
        return nullptr;
    }
    if (pointer == nullptr) {
        void* result = Allocate(size, tag);
        if (result == nullptr) {
            if (IAllocationFailureHandler* handler = FailureHandler())
                handler->OnReallocateFailed(nullptr, size, tag);
        }
        return result;
    }
    if (!IsLiveBlock(pointer)) {
        QM_DEBUG_FAIL("CMemoryAllocator::Reallocate: pointer not owned or already freed");
        return nullptr;
    }
    auto* block = reinterpret_cast<BlockHeader*>(static_cast<unsigned char*>(pointer) - m_headerSize);
    const int64_t payload = -block->size;
    if (static_cast<uint64_t>(payload) >= size) {
        block->tag = tag != nullptr ? *tag : S_ALLOCATION_TAG{};
        return pointer;
    }
    void* grown = Allocate(size, tag);
    if (grown == nullptr) {
        if (IAllocationFailureHandler* handler = FailureHandler())
            handler->OnReallocateFailed(pointer, size, tag);
        return nullptr;
    }
    std::memcpy(grown, pointer, static_cast<size_t>(payload));
    Free(pointer);
    return grown;
}

void* CMemoryAllocator::ReallocateAligned(void* pointer, uint64_t size, uint64_t alignment,
                                          const S_ALLOCATION_TAG* tag)
{
    if (m_base == nullptr) {
        if (IAllocationFailureHandler* handler = FailureHandler())
            handler->OnReallocateAlignedFailed(pointer, size, alignment, tag);
        return nullptr;
    }
    if (pointer == nullptr) {
        void* result = AllocateAligned(size, alignment, tag);
        if (result == nullptr) {
            if (IAllocationFailureHandler* handler = FailureHandler())
                handler->OnReallocateAlignedFailed(nullptr, size, alignment, tag);
        }
        return result;
    }
    if (!IsLiveBlock(pointer)) {
        QM_DEBUG_FAIL("CMemoryAllocator::ReallocateAligned: pointer not owned or already freed");
        return nullptr;
    }
    auto* block = reinterpret_cast<BlockHeader*>(static_cast<unsigned char*>(pointer) - m_headerSize);
    const int64_t payload = -block->size;
    const bool aligned = (reinterpret_cast<uintptr_t>(pointer) & (alignment - 1)) == 0;
    if (aligned && static_cast<uint64_t>(payload) >= size) {
        block->tag = tag != nullptr ? *tag : S_ALLOCATION_TAG{};
        return pointer;
    }
    void* moved = AllocateAligned(size, alignment, tag);
    if (moved == nullptr) {
        if (IAllocationFailureHandler* handler = FailureHandler())
            handler->OnReallocateAlignedFailed(pointer, size, alignment, tag);
        return nullptr;
    }
    std::memcpy(moved, pointer, static_cast<size_t>(std::min<uint64_t>(size, payload)));
    Free(pointer);
    return moved;
}

int64_t CMemoryAllocator::GetMaxFreeBlockSize()
{
    if (m_base == nullptr)
        return 0;
    const int32_t k = TopNonEmptyClass();
    if (k < 0)
        return 0;
    // Any large block outweighs every other block, and all of them are in
    // the top list: when there are some, the largest is among them.
    const bool large = m_largeHead != nullptr;
    int64_t largest = 0;
    for (BlockHeader* block = large ? m_largeHead : ClassHeads()[k]; block != nullptr;
         block = large ? LargeLinks(block)[1] : block->free.listNext)
        largest = std::max(largest, block->size);
    return largest;
}

int64_t CMemoryAllocator::GetUsedSizeOfCategory(uint16_t category)
{
    if (m_base == nullptr)
        return 0;
    int64_t sum = 0;
    for (auto* b = reinterpret_cast<BlockHeader*>(m_firstBlock); b != nullptr; b = NextBlock(b)) {
        if (b->size < 0 && static_cast<uint16_t>(b->tag.category & 0xFFFF) == category)
            sum += -b->size;
    }
    return sum;
}

int64_t CMemoryAllocator::GetUsedSize()
{
    return m_base != nullptr ? m_used : 0;
}

int64_t CMemoryAllocator::GetTotalSize()
{
    return m_base != nullptr ? m_totalSize : 0;
}

int32_t CMemoryAllocator::GetAllocationCount()
{
    if (m_base == nullptr)
        return -1;
    int32_t count = 0;
    for (auto* b = reinterpret_cast<BlockHeader*>(m_firstBlock); b != nullptr; b = NextBlock(b))
        count += b->size < 0 ? 1 : 0;
    return count;
}

int64_t CMemoryAllocator::GetPeakUsedSize()
{
    return m_base != nullptr ? m_peakUsed : 0;
}

int64_t CMemoryAllocator::ResetPeakUsedSize()
{
    if (m_base == nullptr)
        return 0;
    m_peakUsed = m_used;
    return m_peakUsed;
}

int64_t CMemoryAllocator::GetAllocationSize(void* pointer)
{
    if (!IsLiveBlock(pointer))
        return 0;
    auto* block = reinterpret_cast<BlockHeader*>(static_cast<unsigned char*>(pointer) - m_headerSize);
    return -block->size;
}

const S_ALLOCATION_TAG* CMemoryAllocator::GetAllocationTag(void* pointer)
{
    if (!IsLiveBlock(pointer))
        return nullptr;
    auto* block = reinterpret_cast<BlockHeader*>(static_cast<unsigned char*>(pointer) - m_headerSize);
    return &block->tag;
}

bool CMemoryAllocator::Contains(const void* pointer)
{
    const auto* p = static_cast<const unsigned char*>(pointer);
    return p != nullptr && m_base != nullptr && p >= m_firstBlock && p < m_end;
}

IAllocationFailureHandler* CMemoryAllocator::FailureHandler()
{
    return SetAllocationFailureHandler(nullptr, true);
}

bool CMemoryAllocator::CheckConsistency()
{
    if (m_base == nullptr)
        return true;
    int64_t covered = 0;
    int64_t used = 0;
    int64_t freeBlocks = 0;
    BlockHeader* previous = nullptr;
    bool previousFree = false;
    for (auto* b = reinterpret_cast<BlockHeader*>(m_firstBlock); b != nullptr; b = NextBlock(b)) {
        if (b->previous != previous || b->size == 0)
            return false;
        const bool isFree = b->size > 0;
        if (isFree && previousFree)
            return false;  // neighbours must have merged
        covered += m_headerSize + (isFree ? b->size : -b->size);
        if (covered > m_totalSize)
            return false;
        if (isFree) {
            ++freeBlocks;
            if (ClassOf(b->size) > m_topClass)
                return false;
        } else {
            used += -b->size;
        }
        previous = b;
        previousFree = isFree;
    }
    if (covered != m_totalSize || used != m_used || m_used > m_peakUsed)
        return false;
    int64_t listed = 0;
    for (int32_t k = 0; k < m_classCount; ++k) {
        BlockHeader* listPrevious = nullptr;
        for (BlockHeader* b = ClassHeads()[k]; b != nullptr; b = b->free.listNext) {
            if (b->size <= 0 || ClassOf(b->size) != k || b->free.listPrevious != listPrevious)
                return false;
            if (k > m_topClass)
                return false;
            listPrevious = b;
            if (++listed > freeBlocks)
                return false;
        }
    }
    return listed == freeBlocks && CheckLargeList();
}

bool CMemoryAllocator::CheckLargeList()
{
    // The large list holds exactly the large blocks of the last class list,
    // in its order.
    BlockHeader* large = m_largeHead;
    BlockHeader* largePrevious = nullptr;
    for (BlockHeader* b = ClassHeads()[m_classCount - 1]; b != nullptr; b = b->free.listNext) {
        if (!IsLarge(b->size))
            continue;
        if (large != b || LargeLinks(b)[0] != largePrevious)
            return false;
        largePrevious = b;
        large = LargeLinks(b)[1];
    }
    return large == nullptr;
}

}  // namespace qmgl

#undef QM_FREE_LIST_INLINE

// The countdown allocators: one per arena index, forwarding to the arena
// that was published when the countdown was first armed.
#include "system/memory/arena_failure_countdown.h"

#include "qmgl/core/memory_allocator.h"

namespace System {
namespace {

class CountdownAllocator final : public qmgl::IMemoryAllocator {
public:
    qmgl::IMemoryAllocator* inner = nullptr;
    int32_t remaining = -1;  // allocations before the failing one; -1 disarmed
    int32_t asked = 0;
    bool fired = false;

    int64_t GetMaxFreeBlockSize() override { return inner->GetMaxFreeBlockSize(); }
    int64_t GetUsedSizeOfCategory(uint16_t category) override { return inner->GetUsedSizeOfCategory(category); }
    int64_t GetUsedSize() override { return inner->GetUsedSize(); }
    int64_t GetTotalSize() override { return inner->GetTotalSize(); }
    void* Allocate(uint64_t size, const qmgl::S_ALLOCATION_TAG* tag) override
    {
        return Passes() ? inner->Allocate(size, tag) : nullptr;
    }
    void* AllocateAligned(uint64_t size, uint64_t alignment, const qmgl::S_ALLOCATION_TAG* tag) override
    {
        return Passes() ? inner->AllocateAligned(size, alignment, tag) : nullptr;
    }
    void* Reallocate(void* pointer, uint64_t size, const qmgl::S_ALLOCATION_TAG* tag) override
    {
        return Passes() ? inner->Reallocate(pointer, size, tag) : nullptr;
    }
    void* ReallocateAligned(void* pointer, uint64_t size, uint64_t alignment,
                            const qmgl::S_ALLOCATION_TAG* tag) override
    {
        return Passes() ? inner->ReallocateAligned(pointer, size, alignment, tag) : nullptr;
    }
    void Free(void* pointer) override { inner->Free(pointer); }
    int32_t GetAllocationCount() override { return inner->GetAllocationCount(); }
    int64_t GetPeakUsedSize() override { return inner->GetPeakUsedSize(); }
    int64_t ResetPeakUsedSize() override { return inner->ResetPeakUsedSize(); }
    int64_t GetAllocationSize(void* pointer) override { return inner->GetAllocationSize(pointer); }
    bool IsThreadSafe() override { return inner->IsThreadSafe(); }
    const qmgl::S_ALLOCATION_TAG* GetAllocationTag(void* pointer) override { return inner->GetAllocationTag(pointer); }
    qmgl::CMemoryAllocator* GetMemoryAllocator() override { return inner->GetMemoryAllocator(); }
    bool SupportsContains() override { return inner->SupportsContains(); }
    bool Contains(const void* pointer) override { return inner->Contains(pointer); }

private:
    // Counts the allocation; false for the armed one.
    bool Passes()
    {
        ++asked;
        if (remaining < 0)
            return true;
        if (remaining-- > 0)
            return true;
        fired = true;
        return false;
    }
};

CountdownAllocator g_countdowns[kArenaCount];

CountdownAllocator* CountdownOf(ArenaIndex index)
{
    return index >= 0 && index < kArenaCount ? &g_countdowns[index] : nullptr;
}

}  // namespace

bool SetArenaFailureCountdown(ArenaIndex index, int32_t k)
{
    CountdownAllocator* countdown = CountdownOf(index);
    if (countdown == nullptr)
        return false;
    qmgl::IMemoryAllocator* published = GetArena(index);
    if (published == nullptr)
        return false;
    if (published != countdown) {
        countdown->inner = published;
        ReplaceArena(index, countdown);
    }
    countdown->remaining = k < 0 ? -1 : k;
    countdown->asked = 0;
    countdown->fired = false;
    return true;
}

bool HasArenaFailureFired(ArenaIndex index)
{
    const CountdownAllocator* countdown = CountdownOf(index);
    return countdown != nullptr && countdown->fired;
}

int32_t GetArenaCountdownAllocations(ArenaIndex index)
{
    const CountdownAllocator* countdown = CountdownOf(index);
    return countdown != nullptr ? countdown->asked : 0;
}

}  // namespace System

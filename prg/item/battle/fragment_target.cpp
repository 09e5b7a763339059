#include "item/battle/fragment_target.h"

#include <new>

#include "game/finder/target_circle/fragment_target_circle.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"

namespace Item {

FragmentTarget* FragmentTarget::Create(qmgl::IMemoryAllocator* allocator)
{
    void* memory = allocator != nullptr
                       ? allocator->AllocateAligned(sizeof(FragmentTarget), alignof(FragmentTarget), &qmgl::kDefaultTag)
                       : nullptr;
    return memory != nullptr ? ::new (memory) FragmentTarget() : nullptr;
}

void FragmentTarget::Release(FragmentTarget* record, qmgl::IMemoryAllocator* allocator)
{
    if (record == nullptr)
        return;
    Game::Player::ReleaseFragmentCircles(record);
    record->~FragmentTarget();
    if (allocator != nullptr)
        allocator->Free(record);
}

}  // namespace Item

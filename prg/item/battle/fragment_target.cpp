#include "item/battle/fragment_target.h"

#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"

namespace Item {
namespace {

FragmentCircleRelease g_circleRelease = nullptr;

}  // namespace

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
    if (g_circleRelease != nullptr)
        g_circleRelease(record);
    record->normalCircle = nullptr;
    record->slowCircle = nullptr;
    record->~FragmentTarget();
    if (allocator != nullptr)
        allocator->Free(record);
}

void SetFragmentCircleRelease(FragmentCircleRelease release)
{
    g_circleRelease = release;
}

}  // namespace Item

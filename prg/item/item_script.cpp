#include "item/item_script.h"

#include <new>

#include "item/item_object.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"

namespace Item {

void ItemScript::PullTargetPose()
{
    if (m_item != nullptr)
        m_pose = m_item->world;
}

bool ItemScript::Start(const char* entry, int32_t argument)
{
    if (m_image == nullptr || m_size == 0 || entry == nullptr)
        return false;
    m_entry = entry;
    m_argument = argument;
    m_clock = 0.0f;
    m_active = true;
    return true;
}

void ItemScript::Update(float dt)
{
    if (m_active)
        m_clock += dt;
}

ItemScript* CreateItemScript(qmgl::IMemoryAllocator* allocator, const void* image, uint64_t size)
{
    if (allocator == nullptr || image == nullptr)
        return nullptr;
    void* memory = allocator->AllocateAligned(sizeof(ItemScript), alignof(ItemScript), &qmgl::kDefaultTag);
    return memory != nullptr ? ::new (memory) ItemScript(image, size) : nullptr;
}

void DestroyItemScript(ItemScript* script, qmgl::IMemoryAllocator* allocator)
{
    if (script == nullptr)
        return;
    script->~ItemScript();
    if (allocator != nullptr)
        allocator->Free(script);
}

}  // namespace Item

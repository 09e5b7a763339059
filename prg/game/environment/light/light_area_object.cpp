#include "game/environment/light/light_area_object.h"

#include <new>

#include "game/environment/light/light_area_blend.h"
#include "qmgl/core/allocation_tag.h"
#include "system/memory/arenas.h"

namespace Game::LightArea {

LightAreaObject* LightAreaObject::Create()
{
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    void* memory = arena != nullptr ? arena->AllocateAligned(sizeof(LightAreaObject), alignof(LightAreaObject),
                                                             &qmgl::kDefaultTag)
                                    : nullptr;
    return memory != nullptr ? ::new (memory) LightAreaObject() : nullptr;
}

void LightAreaObject::Destroy()
{
    this->~LightAreaObject();
    if (qmgl::IMemoryAllocator* arena = System::get_game_allocator())
        arena->Free(this);
}

void AssignArea(LightAreaObject*& slot, LightAreaObject* area)
{
    if (slot == area)
        return;
    if (area != nullptr)
        area->AddReference();
    LightAreaObject* old = slot;
    slot = area;
    if (old != nullptr)
        old->ReleaseReference();
}

void LightAreaBlend::Init()
{
    ambient = Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    from = nullptr;
    target = nullptr;
    pending = nullptr;
    weight = 0.0f;
}

void LightAreaBlend::Release()
{
    AssignArea(pending, nullptr);
    AssignArea(target, nullptr);
    AssignArea(from, nullptr);
}

}  // namespace Game::LightArea

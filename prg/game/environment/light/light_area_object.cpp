#include "game/environment/light/light_area_object.h"

#include <new>

#include "character/environment/area_references.h"
#include "character/environment/light_area_blend.h"
#include "qmgl/core/allocation_tag.h"
#include "system/memory/arenas.h"

namespace Game::LightArea {

namespace {

Math::Vector4 AmbientOf(const LightAreaObject& area) { return area.ambient; }

}  // namespace

LightAreaObject* LightAreaObject::Create()
{
    // The characters' records of the areas they stand in count their
    // references through the game from the first area on.
    Character::SetLightAreaReferences(&AssignArea, &AmbientOf);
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

}  // namespace Game::LightArea

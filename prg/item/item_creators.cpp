#include "item/item_creators.h"

#include "item/player_items.h"

namespace Item {

const WorkTypeTag kDummyItemTag{"DummyItem"};
const WorkTypeTag kPutItemTag{"PutItem"};

ItemObject* CreateDummyItemObject(WorkHolder* holder, int32_t kind, int16_t id, Character::CharacterObject* owner)
{
    return CreateItemObject(holder, kDummyItemTag, kind, id, owner);
}

ItemObject* CreatePutItemObject(WorkHolder* holder, int32_t kind, int16_t id, Character::CharacterObject* owner)
{
    return CreateItemObject(holder, kPutItemTag, kind, id, owner);
}

ItemObject* CreateFlashLightObject(WorkHolder* holder, int32_t kind, int16_t id, Character::CharacterObject* owner)
{
    return CreateItemObject(holder, FlashLight::kTypeTag, kind, id, owner);
}

ItemObject* CreateSpiritualCameraObject(WorkHolder* holder, int32_t kind, int16_t id,
                                        Character::CharacterObject* owner)
{
    return CreateItemObject(holder, SpiritualCamera::kTypeTag, kind, id, owner);
}

ItemObject* CreateSpiritualLightObject(WorkHolder* holder, int32_t kind, int16_t id,
                                       Character::CharacterObject* owner)
{
    return CreateItemObject(holder, SpiritualLight::kTypeTag, kind, id, owner);
}

void MakeSpiritualCameraWork(WorkHolder* holder, qmgl::IMemoryAllocator* allocator)
{
    MakeWork<SpiritualCamera>(holder, allocator);
}

}  // namespace Item

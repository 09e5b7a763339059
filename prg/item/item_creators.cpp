#include "item/item_creators.h"

#include "item/put/dummy_item.h"
#include "item/equipment/player_items.h"
#include "item/put/put_item.h"

namespace Item {

ItemObject* CreateDummyItemObject(WorkHolder* holder, int32_t kind, int16_t id, Character::CharacterObject* owner)
{
    return CreateItemObject(holder, DummyItem::kTypeTag, kind, id, owner);
}

ItemObject* CreatePutItemObject(WorkHolder* holder, int32_t kind, int16_t id, Character::CharacterObject* owner)
{
    return CreateItemObject(holder, PutItem::kTypeTag, kind, id, owner);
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

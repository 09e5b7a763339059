// The creators of item objects, one per work class that is looked up by
// type: each files a new item of `kind` and `id` around the holder's work
// under `owner`, tagged with its class's work type tag, with the record
// counted under the default category (48). Null when the holder is empty
// or the record cannot be allocated (the work is then released). The
// equipment form is Character::CreateEquipmentObject.
//
// The holder's work must be of the creator's class: the tag is what typed
// look-ups (GetTypedWork) trust.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "item/item_object.h"

namespace Item {

ItemObject* CreateDummyItemObject(WorkHolder* holder, int32_t kind, int16_t id, Character::CharacterObject* owner);
ItemObject* CreatePutItemObject(WorkHolder* holder, int32_t kind, int16_t id, Character::CharacterObject* owner);
ItemObject* CreateFlashLightObject(WorkHolder* holder, int32_t kind, int16_t id, Character::CharacterObject* owner);
ItemObject* CreateSpiritualCameraObject(WorkHolder* holder, int32_t kind, int16_t id,
                                        Character::CharacterObject* owner);
ItemObject* CreateSpiritualLightObject(WorkHolder* holder, int32_t kind, int16_t id,
                                       Character::CharacterObject* owner);

// A new spiritual camera from `allocator` in the holder; the holder is
// empty when the allocation fails.
void MakeSpiritualCameraWork(WorkHolder* holder, qmgl::IMemoryAllocator* allocator);

}  // namespace Item

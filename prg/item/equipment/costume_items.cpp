#include "item/equipment/costume_items.h"

#include <cstring>
#include <string>

#include "character/character_manager.h"
#include "character/model/character_model_data.h"
#include "item/equipment/character_props.h"
#include "item/equipment/costume_data.h"
#include "item/item_creators.h"
#include "item/item_manager.h"
#include "item/equipment/player_items.h"
#include "qmgl/core/math/math_constants.h"

namespace Item {
namespace {

// The hand bones the lights and the camera hang on.
constexpr int32_t kLightBone = 21;
constexpr int32_t kCameraBone = 22;
constexpr int32_t kFirstCameraKind = 33;
constexpr int32_t kLastCameraKind = 35;
// The accessory kinds: 48-59 and 61-74.
constexpr int32_t kFirstAccessoryKind = 48;
constexpr int32_t kLastAccessoryKindLow = 59;
constexpr int32_t kFirstAccessoryKindHigh = 61;
constexpr int32_t kLastAccessoryKind = 74;

// Files the holder's work as an item under the character.
ItemObject* FileUnder(WorkHolder* holder, const WorkTypeTag& tag, int32_t kind, int16_t number,
                      Character::CharacterObject* character)
{
    ItemObject* item = CreateItemObject(holder, tag, kind, number, nullptr);
    if (item != nullptr)
        SetItemOwner(item, character);
    return item;
}

template <class T>
void EquipAs(ItemObject* item, int32_t bone)
{
    if (T* work = GetTypedWork<T>(item))
        work->Equip(bone, Math::IdentityMatrix());
}

void HideSuffixPart(const char* suffix, size_t capacity, Character::CharacterObject* character)
{
    const auto* data = static_cast<const Character::CharacterModelData*>(character->modelData);
    if (suffix == nullptr || suffix[0] == '\0' || data == nullptr || character->modelVariant < 0)
        return;
    qmx::data::Name prefix;
    qmx::data::Name rest;
    if (!qmx::data::NameIndexTable::GetEntryName(data->partNameStrings,
                                                 static_cast<uint64_t>(character->modelVariant), &prefix, &rest))
        return;
    std::string name(prefix.characters, prefix.length);
    name.append(rest.characters, rest.length);
    name.append(suffix, strnlen(suffix, capacity));
    // FindPartIndex answers -1 for a number outside the part flags, which
    // would otherwise be written.
    const int64_t part = character->FindPartIndex(name.data(), name.size());
    if (part >= 0)
        character->partVisible[static_cast<size_t>(part)] = 0;
}

}  // namespace

bool IsAccessoryKind(int32_t kind)
{
    return (kind >= kFirstAccessoryKind && kind <= kLastAccessoryKindLow) ||
           (kind >= kFirstAccessoryKindHigh && kind <= kLastAccessoryKind);
}

ItemObject* AttachCharacterItem(int32_t kind, int32_t attachPoint, int16_t number,
                                Character::CharacterObject* character, const char* suffix, size_t suffixCapacity,
                                qmgl::IMemoryAllocator* allocator)
{
    if (character == nullptr)
        return nullptr;
    WorkHolder holder;
    ItemObject* item = nullptr;
    if (kind == kItemKindFlashLight) {
        MakeWork<FlashLight>(&holder, allocator);
        item = FileUnder(&holder, FlashLight::kTypeTag, kind, number, character);
        EquipAs<FlashLight>(item, kLightBone);
    } else if (kind >= kFirstCameraKind && kind <= kLastCameraKind) {
        MakeSpiritualCameraWork(&holder, allocator);
        item = FileUnder(&holder, SpiritualCamera::kTypeTag, kind, number, character);
        EquipAs<SpiritualCamera>(item, kCameraBone);
    } else if (kind == kItemKindSpiritualLight) {
        MakeWork<SpiritualLight>(&holder, allocator);
        item = FileUnder(&holder, SpiritualLight::kTypeTag, kind, number, character);
        EquipAs<SpiritualLight>(item, kLightBone);
    } else {
        MakeWork<CharacterEquipment>(&holder, allocator);
        item = Character::CreateEquipmentObject(&holder, kind, static_cast<uint16_t>(number), nullptr);
        if (item != nullptr)
            SetItemOwner(item, character);
        EquipAs<CharacterEquipment>(item, attachPoint);
    }
    HideSuffixPart(suffix, suffixCapacity, character);
    return item;
}

ItemObject* AttachCostumeItem(const ::CostumePart& part, Character::CharacterObject* character,
                              qmgl::IMemoryAllocator* allocator)
{
    if (character == nullptr)
        return nullptr;
    const int32_t kind = part.itemId;
    // A part of another kind makes no item but still hides its model part.
    const bool makesItem = kind == kItemKindFlashLight || (kind >= kFirstCameraKind && kind <= kLastCameraKind) ||
                           kind == kItemKindSpiritualLight || IsAccessoryKind(kind);
    if (!makesItem) {
        HideSuffixPart(part.name, sizeof(part.name), character);
        return nullptr;
    }
    return AttachCharacterItem(kind, part.attachCode, static_cast<int16_t>(character->GetKey().id), character,
                               part.name, sizeof(part.name), allocator);
}

}  // namespace Item

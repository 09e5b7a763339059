#include "game/environment/light/local_light_data.h"

#include <new>

#include "game/environment/light/local_light_loading.h"
#include "system/string_less.h"

namespace Game::Light {
namespace {

}  // namespace

bool LocalLightPresetLess::operator()(std::string_view a, std::string_view b) const { return System::StringLess(a, b); }

LocalLightDataResource::LocalLightDataResource(const char* path, qmgl::IMemoryAllocator* allocator)
    : FileBackedResource(path, allocator)
{
    nulTerminate = true;
}

LocalLightDataResource::~LocalLightDataResource()
{
    for (uint32_t i = kItemSlotCount; i-- > 0;)
        Free(m_items[i]);
    for (uint32_t i = kCharacterSlotCount; i-- > 0;)
        Free(m_characters[i]);
    FreeImage();
}

LocalLightKindRecord* LocalLightDataResource::Renew(Slot& slot)
{
    Free(slot);
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    void* memory = arena != nullptr ? arena->AllocateAligned(sizeof(LocalLightKindRecord), alignof(LocalLightKindRecord),
                                                             &qmgl::kDefaultTag)
                                    : nullptr;
    if (memory == nullptr) {
        System::OnAllocationFailure();
        return nullptr;
    }
    slot.record = ::new (memory) LocalLightKindRecord();
    slot.allocator = arena;
    return slot.record;
}

void LocalLightDataResource::Free(Slot& slot)
{
    if (slot.record == nullptr)
        return;
    slot.record->~LocalLightKindRecord();
    if (slot.allocator != nullptr)
        slot.allocator->Free(slot.record);
    slot = Slot{};
}

const LocalLightEntry* LocalLightDataResource::Find(const Slot& slot, const char* preset)
{
    if (slot.record == nullptr)
        return nullptr;
    if (preset != nullptr) {
        const auto found = slot.record->presets.find(std::string_view(preset));
        if (found != slot.record->presets.end())
            return &found->second;
    }
    return &slot.record->entry;
}

const LocalLightEntry* LocalLightDataResource::FindCharacterEntry(uint32_t type, const char* preset) const
{
    return type < kCharacterSlotCount ? Find(m_characters[type], preset) : nullptr;
}

const LocalLightEntry* LocalLightDataResource::FindItemEntry(uint32_t type, const char* preset) const
{
    return type < kItemSlotCount ? Find(m_items[type], preset) : nullptr;
}

const LocalLightKindRecord* LocalLightDataResource::GetCharacterRecord(uint32_t type) const
{
    return type < kCharacterSlotCount ? m_characters[type].record : nullptr;
}

const LocalLightKindRecord* LocalLightDataResource::GetItemRecord(uint32_t type) const
{
    return type < kItemSlotCount ? m_items[type].record : nullptr;
}

const LocalLightEntry* LocalLightDataResource::FindOrDefault(uint32_t type, const char* preset)
{
    const LocalLightDataResource* data = GetLocalLightData();
    const LocalLightEntry* entry = data != nullptr ? data->FindCharacterEntry(type, preset) : nullptr;
    return entry != nullptr ? entry : &GetCharacterLocalLightDefault();
}

const LocalLightEntry* LocalLightDataResource::FindItemOrDefault(uint32_t type, const char* preset)
{
    const LocalLightDataResource* data = GetLocalLightData();
    const LocalLightEntry* entry = data != nullptr ? data->FindItemEntry(type, preset) : nullptr;
    return entry != nullptr ? entry : &GetItemLocalLightDefault();
}

const LocalLightEntry& LocalLightDataResource::GetCharacterDefault() { return GetCharacterLocalLightDefault(); }

const LocalLightEntry& LocalLightDataResource::GetItemDefault() { return GetItemLocalLightDefault(); }

}  // namespace Game::Light

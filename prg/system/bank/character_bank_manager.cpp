#include "system/bank/character_bank_manager.h"

#include <new>

#include "system/bank/bank_game_services.h"
#include "system/bank/load_groups.h"
#include "system/loadset/load_set_id_helper.h"

namespace Game {

CharacterBankManager* CharacterBankManager::GetInstance()
{
    return System::SingletonPtr<CharacterBankManager>::GetInstance();
}

void CharacterBankManager::Initialize(uint64_t slotSize, uint64_t budget, int32_t slotCount)
{
    BankManager::Initialize(slotSize, budget, slotCount);
    try {
        m_slotRecords.assign(static_cast<size_t>(GetSlotCount()), CharacterSlotRecord{});
    } catch (const std::bad_alloc&) {
        m_slotRecords.clear();
    }
    m_ghostSetLoadCommand = 0;
    m_ghostLoadCommand = 0;
}

void CharacterBankManager::ReleaseAll()
{
    BankManager::ReleaseAll();
    m_slotRecords.clear();
    m_ghostSetLoadCommand = 0;
    m_ghostLoadCommand = 0;
}

const CharacterSlotRecord* CharacterBankManager::Record(int32_t slot) const
{
    return slot >= 0 && slot < GetRecordCount() ? &m_slotRecords[static_cast<size_t>(slot)] : nullptr;
}

CharacterSlotRecord* CharacterBankManager::Record(int32_t slot)
{
    return slot >= 0 && slot < GetRecordCount() ? &m_slotRecords[static_cast<size_t>(slot)] : nullptr;
}

int32_t CharacterBankManager::GetGhostSet(int32_t slot) const
{
    const CharacterSlotRecord* record = Record(slot);
    return record != nullptr ? record->ghostSet : 0;
}

void CharacterBankManager::SetGhostSet(int32_t slot, int32_t value)
{
    if (CharacterSlotRecord* record = Record(slot))
        record->ghostSet = value;
}

bool CharacterBankManager::IsGhostSlot(int32_t slot) const
{
    const CharacterSlotRecord* record = Record(slot);
    return record != nullptr && record->ghostSlot != 0;
}

void CharacterBankManager::SetGhostSlot(int32_t slot, bool on)
{
    if (CharacterSlotRecord* record = Record(slot))
        record->ghostSlot = on ? 1 : 0;
}

bool CharacterBankManager::IsEventSlot(int32_t slot) const
{
    const CharacterSlotRecord* record = Record(slot);
    return record != nullptr && record->eventSlot != 0;
}

void CharacterBankManager::SetEventSlot(int32_t slot, bool on)
{
    if (CharacterSlotRecord* record = Record(slot))
        record->eventSlot = on ? 1 : 0;
}

bool CharacterBankManager::IsUsable(int32_t slot, uint32_t instance) const
{
    return instance == kGhostInstance ? IsGhostSlot(slot) : HasGhostSet(slot);
}

uint32_t CharacterBankManager::PlaceGhostLoad(const System::LoadsetList& list, int32_t slotCount,
                                              uint32_t instance)
{
    if (slotCount < 1)
        return 0;
    for (int32_t i = 0; i < m_slotCount; i += GroupStep(m_requestedSlots, i)) {
        bool fits = true;
        for (int32_t k = 0; k < slotCount && fits; ++k) {
            const int32_t slot = i + k;
            fits = slot < m_slotCount && m_requestedSlots[static_cast<size_t>(slot)].IsFree() &&
                   IsUsable(slot, instance);
        }
        if (fits)
            return LoadLoadsetListToSlot(list, i, slotCount, instance);
    }
    return 0;
}

uint32_t CharacterBankManager::LoadGhostCharacter(int32_t characterType)
{
    const System::LoadSetIdHelper* ids = System::LoadSetIdHelper::GetInstance();
    const int32_t set = ids->FindCharacterLoadSet(characterType);
    uint32_t number = 0;
    try {
        number = PlaceGhostLoad(System::LoadsetList{set}, ids->GetSlotCount(set), kGhostInstance);
    } catch (const std::bad_alloc&) {
    }
    m_ghostLoadCommand = number;
    return number;
}

uint32_t CharacterBankManager::LoadGhostSetCharacter(int32_t characterType)
{
    const System::LoadSetIdHelper* ids = System::LoadSetIdHelper::GetInstance();
    const int32_t set = ids->FindCharacterLoadSet(characterType);
    uint32_t number = 0;
    try {
        number = PlaceGhostLoad(System::LoadsetList{set}, ids->GetSlotCount(set), kGhostSetInstance);
    } catch (const std::bad_alloc&) {
    }
    m_ghostSetLoadCommand = number;
    return number;
}

uint32_t CharacterBankManager::LoadGhostGroup(int32_t group)
{
    System::LoadsetList list;
    const int32_t slotCount = System::AppendLoadsetGroup(group, list);
    m_ghostLoadCommand = PlaceGhostLoad(list, slotCount, kGhostInstance);
    return m_ghostLoadCommand;
}

uint32_t CharacterBankManager::LoadGhostSetGroup(int32_t group)
{
    System::LoadsetList list;
    const int32_t slotCount = System::AppendLoadsetGroup(group, list);
    m_ghostSetLoadCommand = PlaceGhostLoad(list, slotCount, kGhostSetInstance);
    return m_ghostSetLoadCommand;
}

uint32_t CharacterBankManager::ReleaseMarkedSlots(bool (*test)(const CharacterBankManager&, int32_t slot))
{
    uint32_t last = 0;
    for (int32_t i = 0; i < m_slotCount; i += GroupStep(m_requestedSlots, i)) {
        if (m_requestedSlots[static_cast<size_t>(i)].IsFree() || !test(*this, i))
            continue;
        if (const uint32_t number = ReleaseSlot(i))
            last = number;
    }
    return last;
}

uint32_t CharacterBankManager::ReleaseGhostSlots()
{
    RemoveZoneGhosts();
    m_ghostLoadCommand = 0;
    return ReleaseMarkedSlots(
        [](const CharacterBankManager& bank, int32_t slot) { return bank.IsGhostSlot(slot); });
}

uint32_t CharacterBankManager::ReleaseGhostSetSlots()
{
    RemoveEncounterGhosts();
    m_ghostSetLoadCommand = 0;
    return ReleaseMarkedSlots(
        [](const CharacterBankManager& bank, int32_t slot) { return bank.HasGhostSet(slot); });
}

}  // namespace Game

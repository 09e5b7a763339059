#include "system/bank/bank_game_services.h"

namespace Game {
namespace {

BankGameServices g_bankServices;

}  // namespace

void SetBankGameServices(const BankGameServices& services)
{
    g_bankServices = services;
}

const BankGameServices& GetBankGameServices()
{
    return g_bankServices;
}

void RemapCostumeSets(System::LoadsetList& ids)
{
    if (g_bankServices.remapCostumeSets != nullptr)
        g_bankServices.remapCostumeSets(ids);
}

void SetGhostEncounterTable(int32_t ghostSet)
{
    if (g_bankServices.setGhostEncounterTable != nullptr)
        g_bankServices.setGhostEncounterTable(ghostSet);
}

void RemoveZoneGhosts()
{
    if (g_bankServices.removeZoneGhosts != nullptr)
        g_bankServices.removeZoneGhosts();
}

void RemoveEncounterGhosts()
{
    if (g_bankServices.removeEncounterGhosts != nullptr)
        g_bankServices.removeEncounterGhosts();
}

void ReleaseBankCharacters(int32_t type, int32_t instance)
{
    if (g_bankServices.releaseCharacters != nullptr)
        g_bankServices.releaseCharacters(type, instance);
}

bool HasBankCharacter(int32_t type, int32_t instance)
{
    return g_bankServices.hasCharacter != nullptr && g_bankServices.hasCharacter(type, instance);
}

void BindCommonCharacterTable(const void* image, uint64_t size)
{
    if (g_bankServices.bindCharacterParamTable != nullptr)
        g_bankServices.bindCharacterParamTable(image, size);
}

void BindCommonItemTable(const void* image, uint64_t size)
{
    if (g_bankServices.bindItemKindData != nullptr)
        g_bankServices.bindItemKindData(image, size);
}

bool EventHoldsStageSlot(int32_t slot)
{
    return g_bankServices.eventHoldsStageSlot != nullptr && g_bankServices.eventHoldsStageSlot(slot);
}

int32_t CurrentBankEventId()
{
    return g_bankServices.currentEventId != nullptr ? g_bankServices.currentEventId() : kNoBankEvent;
}

void SetEventStageSlotCount(int32_t count)
{
    if (g_bankServices.setEventStageSlotCount != nullptr)
        g_bankServices.setEventStageSlotCount(count);
}

void RequestBankEvent(int32_t eventId)
{
    if (g_bankServices.requestEvent != nullptr)
        g_bankServices.requestEvent(eventId);
}

void ClearEventCharacterSlots()
{
    if (g_bankServices.clearEventCharacterSlots != nullptr)
        g_bankServices.clearEventCharacterSlots();
}

void AddEventCharacterSlots(int32_t firstSlot, int32_t length)
{
    if (g_bankServices.addEventCharacterSlots != nullptr)
        g_bankServices.addEventCharacterSlots(firstSlot, length);
}

}  // namespace Game

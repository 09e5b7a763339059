#include "app/hookup/game_system_hookup.h"

#include "app/scene/cutscene/ingame_prerender_manager.h"
#include "app/scene/cutscene/ingame_rtm_manager.h"
#include "character/character_load_set_resources.h"
#include "character/character_manager.h"
#include "character/character_types.h"
#include "effect/data/effect_data_load_set.h"
#include "game/game_load_set_resources.h"
#include "game/ghost/ghost_manager.h"
#include "item/equipment/costume_data.h"
#include "item/item_kinds.h"
#include "layout/message/msg_load_set.h"
#include "menu/option_stage_textures.h"
#include "rtm/rtm_load_set_resources.h"
#include "sound/se/se_bank_load_set.h"
#include "system/bank/bank_game_services.h"

namespace Game {
namespace {

static_assert(IngameRtmManager::kNoEvent == kNoBankEvent, "the banks save the event manager's own none");

void RemapCostumeSetsForBanks(System::LoadsetList& ids)
{
    CostumeData::GetInstance()->RemapIdList(ids);
}

void SetEncounterTableForBanks(int32_t ghostSet)
{
    Ghost::GhostManager::GetInstance()->SetEncounterTable(ghostSet);
}

// Only the ghosts go: a zone ghost whose load is ready keeps its row and
// state, and one the zone part is about to load again keeps the row it
// found (the zone part resets itself before it asks for that release).
void RemoveZoneGhostsForBanks()
{
    Ghost::GhostManager::GetInstance()->RemoveInstanceOneCharacters();
}

void RemoveEncounterGhostsForBanks()
{
    Ghost::GhostManager* ghosts = Ghost::GhostManager::GetInstance();
    ghosts->RemoveAllGhosts();
    ghosts->CancelEncounter(0);
}

void ReleaseCharactersForBanks(int32_t type, int32_t instance)
{
    Character::ReleaseCharactersIf([type, instance](const Character::CharacterObject& c) {
        return c.GetType() == type && c.GetResourceInstance() == instance;
    });
}

bool HasCharacterForBanks(int32_t type, int32_t instance)
{
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    bool found = false;
    for (Character::CharacterObject* c = walk.Next(); c != nullptr && !found; c = walk.Next())
        found = c->GetType() == type && c->GetResourceInstance() == instance;
    walk.End();
    return found;
}

void BindCharacterTableForBanks(const void* image, uint64_t size)
{
    Character::BindCharacterParamTable(image, size);
}

void BindItemKindDataForBanks(const void* image, uint64_t size)
{
    Item::BindItemKindData(image, size);
}

bool EventHoldsStageSlotForBanks(int32_t slot)
{
    return IngameRtmManager::GetInstance()->HasStageSlot(slot);
}

int32_t CurrentEventForBanks()
{
    return IngameRtmManager::GetInstance()->GetEventId();
}

void SetEventStageSlotsForBanks(int32_t count)
{
    IngameRtmManager::GetInstance()->SetStageSlotCount(count);
}

void ClearEventCharacterSlotsForBanks()
{
    IngameRtmManager::GetInstance()->ClearCharacterSlots();
}

void AddEventCharacterSlotsForBanks(int32_t firstSlot, int32_t length)
{
    IngameRtmManager::GetInstance()->AddCharacterSlot(firstSlot, static_cast<uint32_t>(length));
}

// A saved event plays again as a cutscene, or as the pre-rendered movie
// that stands for it.
void RequestEventForBanks(int32_t eventId)
{
    if (IngamePrerenderManager::GetMovieFlag(eventId) != 0)
        IngameRtmManager::GetInstance()->RequestEvent(eventId);
    else
        IngamePrerenderManager::GetInstance()->PushRequest(eventId);
}

}  // namespace

void InstallGameLoadSetServices()
{
    Effect::RegisterLoadSetResources();
    Character::RegisterLoadSetResources();
    Sound::RegisterLoadSetResources();
    Message::RegisterLoadSetResources();
    Game::RegisterLoadSetResources();
    Rtm::RegisterLoadSetResources();
    Menu::InstallStageTextureOption();
}

void InstallGameBankServices()
{
    BankGameServices services;
    services.remapCostumeSets = &RemapCostumeSetsForBanks;
    services.setGhostEncounterTable = &SetEncounterTableForBanks;
    services.removeZoneGhosts = &RemoveZoneGhostsForBanks;
    services.removeEncounterGhosts = &RemoveEncounterGhostsForBanks;
    services.releaseCharacters = &ReleaseCharactersForBanks;
    services.hasCharacter = &HasCharacterForBanks;
    services.bindCharacterParamTable = &BindCharacterTableForBanks;
    services.bindItemKindData = &BindItemKindDataForBanks;
    services.eventHoldsStageSlot = &EventHoldsStageSlotForBanks;
    services.currentEventId = &CurrentEventForBanks;
    services.setEventStageSlotCount = &SetEventStageSlotsForBanks;
    services.requestEvent = &RequestEventForBanks;
    services.clearEventCharacterSlots = &ClearEventCharacterSlotsForBanks;
    services.addEventCharacterSlots = &AddEventCharacterSlotsForBanks;
    SetBankGameServices(services);
}

}  // namespace Game

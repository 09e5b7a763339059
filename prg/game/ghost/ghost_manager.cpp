#include "game/ghost/ghost_manager.h"

#include <new>

#include "app/singleton_ptr.h"
#include "character/character_manager.h"
#include "game/ghost/ghost_encounter.h"
#include "game/ghost/ghost_spawns.h"
#include "game/ghost/zone_ghost.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/allocation_failure.h"
#include "system/memory/arenas.h"

namespace Game::Ghost {
namespace {

template <class Part>
Part* NewPart()
{
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    void* memory = arena != nullptr ? arena->Allocate(sizeof(Part), &qmgl::kDefaultTag) : nullptr;
    if (memory == nullptr) {
        System::OnAllocationFailure();
        return nullptr;
    }
    return ::new (memory) Part();
}

template <class Part>
void DeletePart(Part*& part)
{
    if (part == nullptr)
        return;
    part->~Part();
    if (qmgl::IMemoryAllocator* arena = System::get_game_allocator())
        arena->Free(part);
    part = nullptr;
}

}  // namespace

GhostManager* GhostManager::GetInstance()
{
    return System::SingletonPtr<GhostManager>::GetInstance();
}

GhostManager::GhostManager()
{
    CreateParts();
}

GhostManager::~GhostManager()
{
    if (m_created)
        Dispose();
}

void GhostManager::CreateParts()
{
    m_zoneGhost = NewPart<ZoneGhost>();
    m_encounter = NewPart<GhostEncounter>();
    m_created = true;
}

void GhostManager::Dispose()
{
    m_created = false;
    m_spawnSlotFilled = false;
    if (m_zoneGhost != nullptr)
        m_zoneGhost->Release();
    DeletePart(m_zoneGhost);
    DeletePart(m_encounter);
}

void GhostManager::Reset()
{
    if (m_created)
        Dispose();
    CreateParts();
}

void GhostManager::Update(float step)
{
    if (step == 0.0f)
        return;
    if (m_zoneGhost != nullptr)
        m_zoneGhost->Update();
    if (m_encounter != nullptr)
        m_encounter->Update(step);
}

void GhostManager::RemoveAllGhosts()
{
    if (m_encounter != nullptr)
        ReleaseGhostsByHandle(kEncounterSpawn);
}

void GhostManager::SetZoneGhostEnabled(uint8_t flag)
{
    if (m_zoneGhost != nullptr)
        m_zoneGhost->enabled = flag;
}

void GhostManager::ResetZoneGhost()
{
    if (m_zoneGhost != nullptr)
        m_zoneGhost->Reset();
}

void GhostManager::RemoveInstanceOneCharacters()
{
    if (m_zoneGhost != nullptr)
        ReleaseSpawnedGhosts(kZoneGhostSpawn);
}

void GhostManager::SetEncountersEnabled(uint8_t flag)
{
    if (m_encounter != nullptr)
        m_encounter->enabled = flag;
}

void GhostManager::CancelEncounter(uint8_t reselect)
{
    if (m_encounter != nullptr)
        m_encounter->Cancel(reselect);
}

void GhostManager::SetEncounterTable(int32_t tableIndex)
{
    if (m_encounter != nullptr)
        m_encounter->SetTable(tableIndex);
}

int32_t GhostManager::GetEncounterPresence() const
{
    return m_encounter != nullptr ? m_encounter->presence : 0;
}

bool GhostManager::IsEncounterGhost(const Character::CharacterObject* character) const
{
    return m_encounter != nullptr && character != nullptr && character->GetResourceInstance() == kEncounterSpawn;
}

Character::CharacterObject* GhostManager::SpawnScriptedEncounter(int32_t mode)
{
    return m_encounter != nullptr ? m_encounter->SpawnScripted(mode) : nullptr;
}

Character::CharacterObject* GhostManager::SpawnTouchGhost(int32_t mode)
{
    if (!m_touchGhostArmed)
        return SpawnScriptedEncounter(mode);
    m_touchGhostArmed = false;
    return Character::CharacterManager::CreateCharacter(m_touchGhostType, m_touchGhostId, 0);
}

void GhostManager::FillSpawnSlot(int32_t type, uint16_t id)
{
    m_spawnSlotFilled = true;
    m_spawnSlotType = type;
    m_spawnSlotId = id;
}

void GhostManager::ReleaseSpawnSlot()
{
    if (!m_spawnSlotFilled)
        return;
    m_spawnSlotFilled = false;
    // Gone already (released with its part): nothing left to release.
    if (Character::CharacterObject* spawned = Character::CharacterManager::Find(m_spawnSlotType, m_spawnSlotId))
        Character::CharacterManager::ReleaseCharacter(spawned);
}

}  // namespace Game::Ghost

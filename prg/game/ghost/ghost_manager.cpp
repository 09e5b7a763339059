#include "game/ghost/ghost_manager.h"

#include <new>

#include "app/singleton_ptr.h"
#include "character/character_manager.h"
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

void ReleaseSpawned(int32_t spawnParameter)
{
    Character::ReleaseCharactersIf([spawnParameter](const Character::CharacterObject& c) {
        return c.GetResourceInstance() == spawnParameter;
    });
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
    DeletePart(m_zoneGhost);
    DeletePart(m_encounter);
}

void GhostManager::Reset()
{
    if (m_created)
        Dispose();
    CreateParts();
}

void GhostManager::ResetZoneGhost()
{
    if (m_zoneGhost == nullptr)
        return;
    ReleaseSpawned(kZoneGhostSpawn);
    m_zoneGhost->row = -1;
    m_zoneGhost->spawned = 0;
    if (m_zoneGhost->state != 3) {
        m_zoneGhost->loadCommand = 0;
        m_zoneGhost->loadSet = 0xFFFF;
        m_zoneGhost->state = 0;
    }
}

void GhostManager::RemoveAllGhosts()
{
    if (m_encounter != nullptr)
        ReleaseSpawned(kEncounterSpawn);
}

bool GhostManager::IsEncounterGhost(const Character::CharacterObject* character) const
{
    return m_encounter != nullptr && character != nullptr && character->GetResourceInstance() == kEncounterSpawn;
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

Character::CharacterObject* GhostManager::SpawnTouchGhost(int32_t /*mark*/)
{
    if (!m_touchGhostArmed)
        return nullptr;
    m_touchGhostArmed = false;
    return Character::CharacterManager::CreateCharacter(m_touchGhostType, m_touchGhostId, 0);
}

void GhostManager::CancelEncounter(uint8_t reselect)
{
    if (m_encounter == nullptr)
        return;
    // Without an active group there is nobody to send away: only the wish
    // for a new choice is kept.
    if (m_encounter->activeGroup < 0) {
        m_encounter->reselectPending |= reselect;
    } else if (m_encounter->dismissing == 0) {
        m_encounter->dismissing = 1;
        m_encounter->reselectPending = reselect;
    }
    m_encounter->loadState = 0;
}

void GhostManager::SetEncounterTable(int32_t tableIndex)
{
    if (m_encounter == nullptr || m_encounter->tableIndex == tableIndex)
        return;
    m_encounter->tableIndex = tableIndex;
    m_encounter->reselect = 1;
}

}  // namespace Game::Ghost

#include "game/ghost/ghost_manager.h"

#include <cstring>
#include <new>

#include "system/milestone_report.h"
#include "system/singleton_ptr.h"
#include "character/character_manager.h"
#include "character/services/stage_facts.h"
#include "game/ghost/ghost_guide_point.h"
#include "game/ghost/ghost_encounter.h"
#include "game/ghost/ghost_spawns.h"
#include "game/ghost/ghost_trace.h"
#include "game/ghost/zone_ghost.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/allocation_failure.h"
#include "system/memory/arenas.h"
#include "system/memory/game_arena_objects.h"
#include "system/save/save_image.h"

namespace Game::Ghost {
namespace {

template <class Part>
Part* NewPart()
{
    return System::NewInGameArena<Part>(&qmgl::kDefaultTag);
}

template <class Part>
void DeletePart(Part*& part)
{
    System::DeleteInGameArena(part);
    part = nullptr;
}

static_assert(GhostManager::kSaveSize == GhostTrace::kSaveBytes, "the save block is the trace's route ids");
static_assert(GhostManager::kSaveOffset == System::kGhostWordsOffset && GhostManager::kSaveSize == System::kGhostWordsSize,
              "the save image's ghost region");

}  // namespace

GhostManager* GhostManager::GetInstance()
{
    return System::SingletonPtr<GhostManager>::GetInstance();
}

GhostManager::GhostManager()
{
    // The guide turns to the trace point from now on.
    Character::SetGuidePointSource(&GetGuidePoint);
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
    m_trace = NewPart<GhostTrace>();
    m_created = true;
}

void GhostManager::Dispose()
{
    m_created = false;
    if (m_zoneGhost != nullptr)
        m_zoneGhost->Release();
    if (m_trace != nullptr)
        m_trace->ReleaseGhost();
    DeletePart(m_zoneGhost);
    DeletePart(m_encounter);
    DeletePart(m_trace);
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
    if (m_trace != nullptr)
        m_trace->Update();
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

void GhostManager::ReleaseZoneGhosts()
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
    if (m_touchGhostArmed) {
        m_touchGhostArmed = false;
        Character::CharacterObject* ghost =
            Character::CharacterManager::CreateCharacter(m_touchGhostType, m_touchGhostId, 0);
        if (ghost != nullptr)
            System::ReportMilestone("ghost: appeared, type %d, id %u", m_touchGhostType,
                                    static_cast<unsigned>(m_touchGhostId));
        return ghost;
    }
    return m_encounter != nullptr ? m_encounter->SpawnScripted(mode) : nullptr;
}

void GhostManager::ReleaseSpawnSlot()
{
    if (m_trace != nullptr)
        m_trace->ReleaseHeldGhost();
}

bool GhostManager::GetTracePoint(Math::Vector4* out)
{
    return m_trace != nullptr && m_trace->GetTracePoint(out);
}

void GhostManager::SetTraceRoute(int32_t stage, int32_t routeId)
{
    if (m_trace != nullptr)
        m_trace->SetRoute(stage, routeId);
}

int32_t GhostManager::GetTraceRoute(int32_t stage) const
{
    return m_trace != nullptr ? m_trace->GetRoute(stage) : -1;
}

void GhostManager::ClearTraceRoutes()
{
    if (m_trace != nullptr)
        m_trace->ClearRoutes();
}

void GhostManager::SetTraceForced(uint8_t flag)
{
    if (m_trace != nullptr)
        m_trace->SetForced(flag);
}

uint8_t GhostManager::IsTraceForced() const
{
    return m_trace != nullptr ? m_trace->IsForced() : 0;
}

void GhostManager::SetTraceSpawnFlag(uint8_t flag)
{
    if (m_trace != nullptr)
        m_trace->SetSpawnFlag(flag);
}

const RouteSearch::CharPath* GhostManager::GetCurrentTraceRoute() const
{
    return m_trace != nullptr ? m_trace->GetCurrentRoute() : nullptr;
}

void GhostManager::OnRouteGraphCleared()
{
    if (m_trace != nullptr)
        m_trace->OnRouteGraphCleared();
}

void GhostManager::ReadSave(const uint8_t* gameData)
{
    if (m_trace != nullptr && gameData != nullptr)
        m_trace->ReadSave(gameData + kSaveOffset);
}

bool GhostManager::IsSaveReadable(const uint8_t* gameData)
{
    for (int32_t stage = 0; stage < GhostTrace::kStageCount; ++stage)
        if (System::ReadI32(gameData + kSaveOffset + 4 * stage) < -1)
            return false;
    return true;
}

void GhostManager::WriteSave(uint8_t* gameData) const
{
    if (m_trace != nullptr && gameData != nullptr)
        m_trace->WriteSave(gameData + kSaveOffset);
}

void GhostManager::InitSaveBlock(uint8_t* gameData)
{
    if (gameData != nullptr)
        std::memset(gameData + kSaveOffset, 0xFF, kSaveSize);
}

}  // namespace Game::Ghost

#include "game/ghost/ghost_encounter.h"

#include <iterator>

#include "character/character_manager.h"
#include "game/ghost/ghost_bank.h"
#include "game/ghost/ghost_spawns.h"
#include "system/input/input_actions.h"
#include "system/milestone_report.h"

namespace Game::Ghost {
namespace {

// Character flags the encounter reads and writes.
constexpr uint32_t kFlagLeaving = 0x100;
constexpr uint32_t kFlagHeld = 0x400;
constexpr uint32_t kFlagEncounterBound = 0x10000;
// The act that makes a ghost leave, and how it fades.
constexpr int32_t kLeaveAct = 5;
constexpr float kLeaveFadeLength = 2.0f;
constexpr int32_t kLeavePresentation = static_cast<int32_t>(0x80000002u);
constexpr float kLeavePresentationValue = 0.4f;
// Act modes in which a ghost is engaged with the player.
constexpr int32_t kEngagedModeA = 2;
constexpr int32_t kEngagedModeB = 3;

bool IsEngaged(const Character::CharacterObject& c)
{
    return c.sneakMode == kEngagedModeA || c.sneakMode == kEngagedModeB;
}

bool IsEngagedGhost(const Character::CharacterObject& c)
{
    return c.GetResourceInstance() == kEncounterSpawn && IsEngaged(c);
}

}  // namespace

uint32_t GetEncounterGroupFlags(int32_t type)
{
    static constexpr uint32_t kFlags[] = {0x10000,  0x1000000, 0x20000000, 0x40000000, 0x1001, 0x3002,
                                          0x3004,   0x3008,    0x3010,     0x2020,     0x3040, 0x3080};
    return type >= 0 && type < static_cast<int32_t>(std::size(kFlags)) ? kFlags[type] : 0;
}

void GhostEncounter::Update(float step)
{
    UpdateInput();
    UpdateZone();
    if (dismissing == 0 && activeGroup >= 0) {
        if (inputLocked != 0 && inputLockedBefore == 0)
            Dismiss(1);
        else if (ClassifyBattle() != 1)
            Dismiss(1);
    }
    if (dismissing != 0)
        Sweep();
    SelectGroup();
    if (enabled != 0 && GetGhostBank().IsBankSetSettled() && (loadState == 1 || loadState == 2))
        UpdateLoad();
    if (inputLocked == 0) {
        UpdateEngagement(step);
        if (const int32_t d = Decide())
            SpawnGroup(d != 2);
        UpdateCounters(step);
    }
    UpdatePresence();
}

void GhostEncounter::UpdateInput()
{
    inputLockedBefore = inputLocked;
    inputLocked = System::Input::IsScriptInputLocked() || System::Input::IsDirectionInputLocked();
    anyInputLocked =
        inputLocked != 0 || System::Input::IsLayoutInputLocked() || System::Input::IsTouchModeInputLocked();
}

void GhostEncounter::UpdateZone()
{
    int32_t now = zone;
    if (!GetPlayerZone(&now) || now == zone)
        return;
    const bool stageChanged = now / kZoneIdsPerStage != zone / kZoneIdsPerStage;
    zone = now;
    OnZoneChanged(stageChanged);
}

void GhostEncounter::OnZoneChanged(bool force)
{
    const int32_t found = FindEncounterWeightRow(tableIndex, zone);
    reselect = (found != weightRow || force) ? 1 : 0;
    if (found == weightRow)
        return;
    weightRow = found;
    const EncounterWeightRow* row = GetEncounterWeightRow(found);
    for (int32_t i = 0; i < kWeightChoices; ++i)
        weights[i] = row != nullptr ? row->choices[i].weight : 0;
}

void GhostEncounter::SetTable(int32_t index)
{
    if (index == tableIndex)
        return;
    tableIndex = index;
    OnZoneChanged(true);
}

int32_t GhostEncounter::ClassifyBattle()
{
    int32_t answer = 0;
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    for (Character::CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next()) {
        if ((c->flags & (kGhostFlagEnemy | Character::kCharacterFlagPhotoEventSubject)) == 0)
            continue;
        if (c->GetResourceInstance() != kEncounterSpawn) {
            walk.End();
            return 2;
        }
        answer = 1;
    }
    return answer;
}

void GhostEncounter::Sweep()
{
    int32_t count = 0;
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    for (Character::CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next()) {
        if (c->GetResourceInstance() != kEncounterSpawn)
            continue;
        ++count;
        if ((c->flags & (kFlagLeaving | kFlagHeld)) != 0 || c->dismissalGuard != 0)
            continue;
        Character::CharacterObject::RequestAct(c, kLeaveAct);
        c->flags &= ~kFlagEncounterBound;
        c->fade0.StartFadeIn(kLeaveFadeLength, 0.0f);
        c->flags |= kFlagLeaving;
        c->moveParamMode = kLeavePresentation;
        c->moveParamValue = kLeavePresentationValue;
    }
    if (count != 0)
        return;
    if (activeGroup >= 0) {
        ResetCounters();
        activeGroup = -1;
        weightRowAtSpawn = -1;
    }
    if (reselectPending != 0 && loadState != 3)
        loadState = 0;
    dismissing = 0;
}

void GhostEncounter::Dismiss(uint8_t reselectFlag)
{
    if (activeGroup < 0) {
        reselectPending |= reselectFlag;
        return;
    }
    if (dismissing != 0)
        return;
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    for (Character::CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next())
        if (c->GetResourceInstance() == kEncounterSpawn && (c->flags & (kFlagHeld | kFlagLeaving)) == kFlagHeld)
            c->flags &= ~kFlagEncounterBound;
    dismissing = 1;
    reselectPending = reselectFlag;
    System::ReportMilestone("encounter: group %d dismissed", static_cast<int>(activeGroup));
}

void GhostEncounter::Cancel(uint8_t reselectFlag)
{
    Dismiss(reselectFlag);
    loadState = 0;
}

void GhostEncounter::UpdateEngagement(float step)
{
    if (anyInputLocked != 0 || activeGroup < 0 || dismissing != 0)
        return;
    if (AnyCharacter(&IsEngagedGhost)) {
        if (weightRow == weightRowAtSpawn) {
            engagementTimer = engagementTime;
            return;
        }
        engagementTimer -= step;
        if (engagementTimer <= 0.0f && step != 0.0f) {
            engagementTimer = 0.0f;
            Dismiss(1);
        }
        return;
    }
    absenceTimer -= step;
    if (absenceTimer <= 0.0f && step != 0.0f) {
        absenceTimer = 0.0f;
        Dismiss(1);
    }
}

void GhostEncounter::UpdatePresence()
{
    if (AnyGhostOf(kEncounterSpawn))
        presence = (presence == 0 || presence == 3) ? 1 : 2;
    else
        presence = (presence == 1 || presence == 2) ? 3 : 0;
}

}  // namespace Game::Ghost

// The encounter's decision to spawn, the putting of a group around the
// player and the counters that the decision reads.
#include <algorithm>
#include <cmath>

#include "character/character_manager.h"
#include "game/ghost/ghost_encounter.h"
#include "game/ghost/ghost_spawns.h"
#include "game/player/player_object.h"
#include "game/player/player_spawn.h"
#include "game/story/event_script/script_variables.h"
#include "item/put/put_item.h"
#include "item/put/spawned_objects.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmx/math/random.h"
#include "system/input/input_actions.h"
#include "system/milestone_report.h"

namespace Game::Ghost {
namespace {

// Group flags: what each bit asks for.
constexpr uint32_t kAlways = 0x10000;
constexpr uint32_t kNever = 0x40000000;
constexpr uint32_t kAlwaysToo = 0x20000000;
constexpr uint32_t kAfterElapsed = 0x1;
constexpr uint32_t kVariantAfterElapsed = 0x2000;
constexpr uint32_t kOnSense = 0x2;
constexpr uint32_t kOnIdleMotion = 0x40;
constexpr uint32_t kVariantOnGround = 0x1000;
constexpr uint32_t kOnGround = 0x20;
constexpr uint32_t kOnFinderRaise = 0x80;
constexpr uint32_t kScripted = 0x10;
// Thresholds of the decision (seconds of the scaled counters).
constexpr float kElapsedForSpawn = 300.0f;
constexpr float kElapsedForVariant = 480.0f;
constexpr float kSenseTimeNeeded = 30.0f;
constexpr float kIdleTimeNeeded = 30.0f;
constexpr float kVariantGroundTime = 18.0f;
constexpr float kGroundTime = 10.0f;
constexpr float kFixedChance = 10.0f;  // percent, times the chance factor
constexpr float kPercent = 100.0f;
// The ground chance grows by the factor times this every minute on special ground.
constexpr float kGroundClockPeriod = 60.0f;
constexpr float kGroundChanceGrowth = 10.0f;
// Chance factors of a soaked (or script-marked fully wet) player and per
// unit of wetness.
constexpr float kSoakedFactor = 1.5f;
constexpr float kWetnessFactor = 0.2f;
// The horizontal length squared below which the item's yaw is kept.
constexpr float kNoHeadingLengthSq = 1.4210855e-10f;

float Capped(float value)
{
    return std::min(value, kEncounterCounterCap);
}

bool IsEnemy(const Character::CharacterObject& c)
{
    return (c.flags & kGhostFlagEnemy) != 0;
}

// The item's place, turned and moved with the player for placement 1.
void PlaceRelative(const EncounterItem& item, Math::Vector4* position, float* yaw)
{
    *position = item.position;
    *yaw = item.yaw;
    const Character::CharacterObject* player = Player::GetPlayerCharacter();
    if (item.placement != 1 || player == nullptr)
        return;
    const float c = std::cos(item.yaw);
    const float s = std::sin(item.yaw);
    const Math::Vector4& p = item.position;
    const Math::Matrix44 local{{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {p.x, p.y, p.z, 1}}};
    const Math::Matrix44 world = Math::MatrixMultiply(local, player->GetWorldMatrix());
    *position = world.r[3];
    const float fx = world.r[2].x;
    const float fz = world.r[2].z;
    if (fx * fx + fz * fz >= kNoHeadingLengthSq)
        *yaw = Game::Player::CompanionYawFor(world.r[2]);
}

}  // namespace

float GhostEncounter::ChanceFactor() const
{
    const Player::PlayerObject* player = Player::GetPlayerObject();
    if (player == nullptr)
        return 1.0f;
    // The scripts' full-wet mark counts as soaked, without touching the
    // saved soaked flag.
    const bool soaked = player->IsSaturated() || player->script.fullWet;
    return soaked ? kSoakedFactor : 1.0f + kWetnessFactor * player->GetWetness();
}

int32_t GhostEncounter::Decide()
{
    const EncounterGroup* group = GetEncounterGroup(chosenGroup);
    if (enabled == 0 || loadState != 3 || activeGroup >= 0 || group == nullptr || ClassifyBattle() == 2)
        return 0;
    if (const Player::PlayerObject* player = Player::GetPlayerObject()) {
        const Character::CharacterObject* character = player->GetCharacter();
        if (!player->GetControlMode() || (character != nullptr && character->animation.IsMotionKind15()))
            return 0;
    }
    const uint32_t flags = GetEncounterGroupFlags(group->type);
    if ((flags & kAlways) != 0)
        return 1;
    if ((flags & kNever) != 0)
        return 0;
    if ((flags & kAlwaysToo) != 0)
        return 1;
    if ((flags & kAfterElapsed) != 0 && elapsed >= kElapsedForSpawn)
        return 1;
    if ((flags & kVariantAfterElapsed) != 0 && elapsed >= kElapsedForVariant)
        return 2;
    if ((flags & kOnSense) != 0 && senseTime > kSenseTimeNeeded && senseComplete != 0 && senseCompleteBefore == 0)
        return 1;
    if ((flags & kOnIdleMotion) != 0 && idleMotionTime > kIdleTimeNeeded)
        return 1;
    const float f = ChanceFactor();
    const float r = qmx::math::RandomFloat() * kPercent;
    if ((flags & kVariantOnGround) != 0 && groundTime > kVariantGroundTime) {
        groundTime = 0.0f;
        if (f * kFixedChance > r)
            return 2;
    }
    if ((flags & kOnGround) != 0 && groundTime > kGroundTime) {
        groundTime = 0.0f;
        if (f * groundChance > r)
            return 1;
    }
    if ((flags & kOnFinderRaise) != 0 && finderRaised != 0 && finderRaisedBefore == 0 && f * kFixedChance > r)
        return 1;
    return 0;
}

Character::CharacterObject* GhostEncounter::SpawnItem(const EncounterItem& item, int64_t index, int32_t act) const
{
    Math::Vector4 position;
    float yaw = 0.0f;
    PlaceRelative(item, &position, &yaw);
    const uint16_t id = static_cast<uint16_t>(kFirstEncounterId + index);
    Character::CharacterObject* ghost =
        Item::PutItem::PutAtPosition(Item::kPutKindCharacter, item.characterType, id, position, yaw, kEncounterSpawn)
            .character;
    if (ghost != nullptr)
        Character::CharacterObject::RequestAct(ghost, act);
    return ghost;
}

void GhostEncounter::SpawnGroup(bool normal)
{
    const EncounterGroup* group = GetEncounterGroup(chosenGroup);
    if (loadState != 3 || group == nullptr)
        return;
    int32_t put = 0;
    for (int64_t i = 0; const EncounterItem* item = GetEncounterItem(*group, i); ++i)
        if (item->characterType != 0 && SpawnItem(*item, i, normal ? item->actA : item->actB) != nullptr)
            ++put;
    System::ReportMilestone("encounter: group %d out, %d ghost(s)", static_cast<int>(chosenGroup),
                            static_cast<int>(put));
    engagementTime = engagementTimer = group->timeLimit;
    absenceTimer = group->absenceGrace;
    weightRowAtSpawn = weightRow;
    activeGroup = chosenGroup;
    if (chosenGroup == 0)
        Story::EventScript::SetStoryFlag(kFirstEncounterStoryFlag, true);
}

Character::CharacterObject* GhostEncounter::SpawnScripted(int32_t mode)
{
    const EncounterGroup* group = GetEncounterGroup(chosenGroup);
    if (System::Input::IsDirectionInputLocked() || System::Input::IsLayoutInputLocked() || loadState != 3 ||
        activeGroup >= 0 || mode != 1 || group == nullptr || (GetEncounterGroupFlags(group->type) & kScripted) == 0)
        return nullptr;
    Character::CharacterObject* spawned = nullptr;
    for (int64_t i = 0; spawned == nullptr; ++i) {
        const EncounterItem* item = GetEncounterItem(*group, i);
        if (item == nullptr)
            break;
        if (item->characterType != 0)
            spawned = SpawnItem(*item, i, item->actA);
    }
    // A spawn that made nobody still counts the group as out.
    activeGroup = chosenGroup;
    weightRowAtSpawn = weightRow;
    return spawned;
}

void GhostEncounter::ResetCounters()
{
    elapsed = groundTime = groundClock = senseTime = idleMotionTime = 0.0f;
    senseComplete = senseCompleteBefore = finderRaised = finderRaisedBefore = 0;
    onSpecialGround = 0;
    groundChance = kGroundChanceBase;
}

void GhostEncounter::UpdateCounters(float step)
{
    if (anyInputLocked != 0)
        return;
    const float f = ChanceFactor();
    const float x = f * step;
    const Player::PlayerObject* player = Player::GetPlayerObject();
    const Character::CharacterObject* character = player != nullptr ? player->GetCharacter() : nullptr;
    onSpecialGround = character != nullptr && character->moveState.HasGroundFlags();
    senseCompleteBefore = senseComplete;
    senseComplete = player != nullptr && player->IsSenseComplete();
    finderRaisedBefore = finderRaised;
    finderRaised = player != nullptr && player->IsFinderRaised();
    if (AnyCharacter(&IsEnemy)) {
        ResetCounters();
        return;
    }
    if (player == nullptr || !player->GetControlMode())
        return;
    elapsed = Capped(elapsed + x);
    if (onSpecialGround != 0) {
        groundTime = Capped(groundTime + x);
        groundClock = Capped(groundClock + x);
        if (groundClock > kGroundClockPeriod) {
            groundClock = 0.0f;
            groundChance = Capped(groundChance + f * kGroundChanceGrowth);
        }
    } else {
        groundTime = 0.0f;
        groundChance = kGroundChanceBase;
        groundClock = 0.0f;
    }
    if (senseComplete != 0)
        senseTime = Capped(senseTime + x);
    if (character != nullptr && character->animation.IsMotionKind0Or10())
        idleMotionTime = Capped(idleMotionTime + x);
}

}  // namespace Game::Ghost

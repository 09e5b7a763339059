// KILLER's deaths, warps and grapples.
#include "character/act/blackboard.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/killer/killer_move_acts.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"

namespace CharacterAct::KILLER_MoveBehavior {
namespace {

using GroupE::Finish;
using GroupE::Force;
using GroupE::MoveStep;
using GroupE::Play;
using GroupE::StandardSetup;
using GroupE::kFaceMovePoint;
using GroupE::kFaceNone;
using GroupE::kFacePlayer;

// Death motions and fades.
constexpr int32_t kDeadMotion = 61;
constexpr int32_t kBurnDeadMotion = 36;
constexpr float kDeadFade = 2.0f;
constexpr float kBurnDeadFade = 1.0f;
// Burning.
constexpr int32_t kBurnStartMotion = 34;
constexpr int32_t kBurnMotion = 35;
constexpr const char* kBurnPreset = "BURN";
constexpr int32_t kBurnHitPoints = 1;
// MOVE_WARP's warp motion by the move it replaces.
struct MoveWarpMotion {
    int32_t from;
    int32_t warp;
};
constexpr MoveWarpMotion kMoveWarpMotions[] = {{4, 63}, {7, 64}, {10, 65}, {13, 66}};
// Grapples.
constexpr int32_t kKillGrappleMotion = 46;
constexpr int32_t kKillGrappleOnMotion = 47;
constexpr int32_t kKillGrappleAfterMotion = 7;
constexpr float kKillGrappleEndTime = 0.01f;
// The companion grapple walks (3, 4) and grapples (32) within 250.
constexpr GroupE::BuddyGrappleMotions kBuddyGrapple{kFaceMovePoint, 3, 4, 32, 250.0f};

void FinishWhenInvisible(const MoveStep& f)
{
    if (!GroupE::IsInvisible(f))
        return;
    f.Self().flags |= kFlagFadedDead;
    Finish(f);
}

void RunDead(const MoveStep& f)
{
    Character::CharacterObject& c = f.Self();
    if (f.changed) {
        StandardSetup(f, kFaceNone);
        Play(f, kDeadMotion);
        c.flags |= kFlagDying;
        if ((c.flags & kFlagDefeatedByTouch) != 0)
            c.flags &= ~kFlagChance;
        else
            c.flags |= kFlagChance;
        GroupE::SetEffectMode(f, GroupE::kEffectDeath);
    } else if (f.ended) {
        Character::ActContext::BeginFade(f.context, kDeadFade);
    }
    FinishWhenInvisible(f);
}

void RunBurn(const MoveStep& f)
{
    if (f.changed) {
        StandardSetup(f, kFacePlayer);
        SelectRow(f, kRowNormal);
        Character::CharacterObject::SetLightPresetName(&f.Self(), kBurnPreset);
        f.Self().flags &= ~kFlagLargeHit;
        SetHitPointsAtMost(f, kBurnHitPoints);
    }
    if (!f.HasTarget()) {
        Stand(f);
        return;
    }
    if (f.ended || (f.Motion() != kBurnStartMotion && f.Motion() != kBurnMotion))
        Force(f, kBurnStartMotion);
    if (f.Motion() != kBurnMotion)
        GroupE::SetFacing(f, kFaceNone);
}

void RunBurnDead(const MoveStep& f)
{
    Character::CharacterObject& c = f.Self();
    if (f.changed) {
        StandardSetup(f, kFaceNone);
        Play(f, kBurnDeadMotion);
        c.flags |= kFlagDying;
        GroupE::SetEffectMode(f, GroupE::kEffectDeath);
        // 0, or the maximum when that is negative.
        c.hitPoints = c.maxHitPoints < 0 ? c.maxHitPoints : 0;
    } else if (f.ended) {
        Character::ActContext::BeginFade(f.context, kBurnDeadFade);
    }
    FinishWhenInvisible(f);
}

int32_t MoveWarpMotionFrom(int32_t motion)
{
    for (const MoveWarpMotion& m : kMoveWarpMotions)
        if (m.from == motion)
            return m.warp;
    return kWarpOutMotion;
}

void RunHideWarp(const MoveStep& f, bool toCombat)
{
    if (f.changed) {
        GroupE::StandardSpeedsKeepingFacing(f);
        Stand(f);
    }
    if (!toCombat)
        return;
    int32_t& mode = f.blackboard->GetInt(KeysE::kMode);
    if (mode == kHideMode)
        mode = kCombatMode;
}

// The warp before a warp attack: the vanish alone, the motion kept.
void RunWarpBeforeAttack(const MoveStep& f)
{
    if (!f.changed)
        return;
    GroupE::StandardSpeedsKeepingFacing(f);
    VanishWithSound(f);
}

void RunSafeWarp(const MoveStep& f)
{
    Act::Blackboard& bb = *f.blackboard;
    // In the hide mode KILLER is unseen already: no warp-out.
    if (f.changed) {
        StandardSetup(f, kFaceNone);
        if (bb.FindInt(KeysE::kMode) != kHideMode) {
            VanishWithSound(f);
            Force(f, kWarpOutMotion);
        }
    }
    GroupE::PlaceSafeWarp(f);
}

void RunKillGrapple(const MoveStep& f)
{
    if (f.changed)
        StandardSetup(f, kFacePlayer);
    if (!f.HasTarget()) {
        Stand(f);
        return;
    }
    Act::Blackboard& bb = *f.blackboard;
    if (!bb.FindBool(KeysE::kTargetDown)) {
        Finish(f);
        GroupE::AimAtTarget(f);
        return;
    }
    const bool holding = f.Motion() == kKillGrappleMotion || f.Motion() == kKillGrappleOnMotion;
    if (!holding || f.ended) {
        Force(f, kKillGrappleMotion);
        SelectRow(f, kRowAttacking);
        // On entry the end is the motion before's: the grapple starts first.
        if (f.ended && !f.changed) {
            SelectRow(f, kRowNormal);
            bb.GetFloat(KeysE::kActTimer) = kKillGrappleEndTime;
            Play(f, kKillGrappleAfterMotion);
        }
    }
    GroupE::AimAtTarget(f);
}

}  // namespace

bool RunDeathsWarpsAndGrapples(const MoveStep& f)
{
    switch (f.act) {
    case KillerAct::DEAD_REACTION: RunDead(f); return true;
    case KillerAct::BURN: RunBurn(f); return true;
    case KillerAct::BURN_DEAD: RunBurnDead(f); return true;
    case KillerAct::HIDE_WARP: RunHideWarp(f, false); return true;
    case KillerAct::HIDE_GRAPPLE_WARP: RunHideWarp(f, true); return true;
    case KillerAct::MOVE_WARP: GroupE::RunVanishingWarp(f, MoveWarpMotionFrom(f.Motion())); return true;
    case KillerAct::WARP_ATTACK_WARP: RunWarpBeforeAttack(f); return true;
    case KillerAct::SAFE_WARP: RunSafeWarp(f); return true;
    case KillerAct::KILL_GRAPPLE: RunKillGrapple(f); return true;
    case KillerAct::BUDDY_GRAPPLE: GroupE::RunBuddyGrapple(f, kBuddyGrapple); return true;
    case KillerAct::BUDDY_TO_SAFE: GroupE::RunBuddyToSafe(f, kFaceMovePoint); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::KILLER_MoveBehavior

// HAKAMORI's act handlers for the event, sneak, companion and safe-warp
// acts (32-46), and the approach count its walks share.
#include "character/act/blackboard.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/hakamori/hakamori_move_acts.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"
#include "qmgl/core/math/random_index.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::HAKAMORI_MoveBehavior {
namespace {

using GroupE::Finish;
using GroupE::Force;
using GroupE::MoveStep;
using GroupE::Play;
using GroupE::StandardSetup;
using GroupE::kFaceMovePoint;
using GroupE::kFaceNone;
using GroupE::kFacePlayer;

constexpr int32_t kWalkMotion = 1;
constexpr int32_t kLookLeft = 7;
constexpr int32_t kLookRight = 8;

void RunStun(const MoveStep& f)
{
    if (Bb(f).FindBool(KeysE::kLargeDamage)) {
        StandardSetup(f, kFaceMovePoint);
        GroupE::TurnToTarget(f);
        Force(f, Math::RandomIndex(2) == 0 ? 26 : 25);
        f.Self().flags &= ~(kFlagLargeHit | kFlagMorrowHit);
        return;
    }
    if (f.ended)
        Play(f, kStandMotion);
}

void RunBuddyGrapple(const MoveStep& f)
{
    constexpr uint32_t kShowAfter = 20;
    constexpr uint32_t kDoneAfter = 50;
    Act::Blackboard& bb = Bb(f);
    if (bb.FindBool(KeysE::kSmallDamage)) {
        GroupE::EndBuddyGrapple(f);
        Finish(f);
        return;
    }
    if (bb.FindInt(KeysE::kBuddyLinkState) == 0) {
        Character::ActContext::SetBehaviorStateBit0(f.context, true);
        return;
    }
    const int32_t m = f.Motion();
    if (Changed(f) || bb.FindBool(KeysE::kBuddyLinkChanged)) {
        StandardSetup(f, kFaceMovePoint);
        Force(f, kWalkMotion);
        bb.GetInt(KeysE::kKindState) = 0;
    } else if ((m == 1 || m == 2) && bb.FindBool(KeysE::kShown)) {
        CountApproach(f);
    } else if (m == 1 || m == 2) {
        if (GroupE::IsInvisible(f)) {
            const float a = Math::RandomRange(-25.0f, 25.0f);
            const float d = Math::RandomRange(400.0f, 450.0f);
            PlaceAtTargetLocal(f, a, d);
            Play(f, kStandMotion);
            bb.GetInt(KeysE::kBuddyGrappleSteps) = 0;
            bb.GetUInt(KeysE::kDecideCount) = 0;
        }
    } else if (m == kStandMotion) {
        const uint32_t count = bb.FindUInt(KeysE::kDecideCount);
        if (count == kShowAfter) {
            f.Self().fade0.StartFadeIn(GroupE::kWarpFade, 0.0f);
            f.Self().flags |= GroupE::kFlagShown;
        } else if (count == kDoneAfter) {
            Character::ActContext::SetBehaviorStateBit0(f.context, false);
            Finish(f);
        }
    }
    GroupE::AimAtTarget(f);
}

}  // namespace

void CountApproach(const MoveStep& f)
{
    constexpr float kNear = 200.0f;
    constexpr int32_t kMostNearSteps = 59;
    // Far below any count: the vanish comes once per approach.
    constexpr int32_t kCountAfterVanish = -1000;
    constexpr float kVanishTime = 5.0f;
    Act::Blackboard& bb = Bb(f);
    if (bb.FindFloat(KeysE::kTargetDistance) < kNear) {
        int32_t& count = bb.GetInt(KeysE::kKindState);
        count = Math::AddClamped(count, 1);
        if (count > kMostNearSteps) {
            f.Self().fade0.StartFadeOut(GroupE::kWarpFade, 0.0f);
            GroupE::PlaySound(f, GroupE::kSeVanish);
            f.Self().flags &= ~GroupE::kFlagShown;
            count = kCountAfterVanish;
            GroupE::AddActTime(f, kVanishTime);
        }
    }
    GroupE::AimAtTarget(f);
}

bool RunEventAct(const MoveStep& f)
{
    switch (f.act) {
    case HakamoriAct::CMN_ENEMY_STAND:
        if (Changed(f))
            StandardSetup(f, kFaceNone);
        Play(f, kStandMotion);
        return true;
    case HakamoriAct::CMN_ENEMY_STAND_TURN:
        if (Changed(f))
            StandardSetup(f, kFacePlayer);
        Play(f, kStandMotion);
        return true;
    case HakamoriAct::EVENT_CMN_WARP_APPEAR: GroupE::RunEventWarpAppear(f); return true;
    case HakamoriAct::WALK_IN_WITH_BUDDY:
        if (Changed(f)) {
            constexpr float kWalkInRate = 1.5f;
            StandardSetup(f, kFaceNone);
            Force(f, kWalkMotion);
            // The playback rate of the walk just requested: its start keeps it.
            f.context.animation->SetSpeed(kWalkInRate);
        }
        return true;
    case HakamoriAct::CMN_SNEAK_WANDERING_WALK:
        GroupE::RunWanderingWalk(f, kWalkMotion, kWarpMotion, HakamoriMoveMode::COMBAT);
        return true;
    case HakamoriAct::CMN_SNEAK_WANDERING_LOOK: GroupE::RunWanderingLook(f, kLookLeft, kLookRight); return true;
    case HakamoriAct::CMN_SNEAK_WATCHMOVE_TURN: GroupE::RunWatchTurn(f, kLookLeft, kLookRight); return true;
    case HakamoriAct::CMN_SNEAK_WATCHMOVE_WALK: GroupE::RunWatchWalk(f, kWalkMotion); return true;
    case HakamoriAct::CMN_SNEAK_WATCHMOVE_WARP: GroupE::RunWatchWarp(f, kWarpMotion); return true;
    case HakamoriAct::CMN_SNEAK_DAMAGE_STUN: RunStun(f); return true;
    case HakamoriAct::BUDDY_GRAPPLE: RunBuddyGrapple(f); return true;
    case HakamoriAct::BUDDY_TO_SAFE: GroupE::RunBuddyToSafe(f, kFaceMovePoint); return true;
    case HakamoriAct::SAFE_WARP: GroupE::RunSafeWarp(f, kWarpMotion); return true;
    case HakamoriAct::EV_SIT_DOWN:
    case HakamoriAct::EV_STAND_UP:
        if (Changed(f)) {
            StandardSetup(f, kFaceNone);
            Force(f, f.act == HakamoriAct::EV_SIT_DOWN ? 33 : 34);
        }
        return true;
    default: return false;
    }
}

}  // namespace CharacterAct::HAKAMORI_MoveBehavior

// YOMIBITO's act handlers for the event, sneak, companion and safe-warp
// acts (list B 29-42).
#include "character/act/blackboard.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/yomibito/yomibito_move_acts.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "qmgl/core/math/random_index.h"

namespace CharacterAct::YOMIBITO_MoveBehavior {
namespace {

using GroupE::Finish;
using GroupE::Force;
using GroupE::MoveStep;
using GroupE::Play;
using GroupE::StandardSetup;
using GroupE::kFaceMovePoint;
using GroupE::kFaceNone;
using GroupE::kFacePlayer;

constexpr int32_t kWalkMotion = 2;
constexpr int32_t kWarpMotion = 65;
constexpr int32_t kLookLeft = 11;
constexpr int32_t kLookRight = 12;
// Free flight of the floating event act.
constexpr int32_t kFlightMode = 14;


void RunFloating(const MoveStep& f)
{
    // Kept as the act has it: the time is in seconds, not frames.
    constexpr float kLandAt = 448.0f;
    if (Changed(f)) {
        GroupE::SetupMove(f, kFlightMode, kFacePlayer);
        Force(f, kWalkMotion);
        return;
    }
    if (GroupE::Passes(f, kLandAt)) {
        f.context.moveState->SetMode(kActMoveMode);
        return;
    }
    if (f.ended)
        Finish(f);
}

void RunStun(const MoveStep& f)
{
    if (Bb(f).FindBool(KeysE::kLargeDamage)) {
        StandardSetup(f, kFaceMovePoint);
        GroupE::TurnToTarget(f);
        Force(f, Math::RandomIndex(2) == 0 ? 59 : 58);
        f.Self().flags &= ~(kFlagLargeHit | kFlagMorrowHit);
        return;
    }
    if (f.ended)
        Rest(f);
}

// The companion grapple: the walk (motions 2 and 3) toward her, the
// grapple within 250.
constexpr GroupE::BuddyGrappleMotions kBuddyGrapple{kFaceMovePoint, kWalkMotion, 3, 19, 250.0f};

}  // namespace

bool RunEventAct(const MoveStep& f)
{
    switch (f.act) {
    case YomibitoMoveAct::CMN_ENEMY_STAND:
        if (Changed(f))
            StandardSetup(f, kFaceNone);
        Rest(f);
        return true;
    case YomibitoMoveAct::CMN_ENEMY_STAND_TURN:
        if (Changed(f))
            StandardSetup(f, kFacePlayer);
        Rest(f);
        return true;
    case YomibitoMoveAct::EVENT_CMN_WARP_APPEAR: GroupE::RunEventWarpAppear(f); return true;
    case YomibitoMoveAct::JIDOU_M14A_KOYAS_DOUKUTSU_WALK:
        if (Changed(f)) {
            StandardSetup(f, kFaceNone);
            Force(f, kWalkMotion);
        }
        return true;
    case YomibitoMoveAct::EV_FUJOU_COMBAT: RunFloating(f); return true;
    case YomibitoMoveAct::CMN_SNEAK_WANDERING_WALK: GroupE::RunWanderingWalk(f, kWalkMotion, kWarpMotion, -1); return true;
    case YomibitoMoveAct::CMN_SNEAK_WANDERING_LOOK: GroupE::RunWanderingLook(f, kLookLeft, kLookRight); return true;
    case YomibitoMoveAct::CMN_SNEAK_WATCHMOVE_TURN: GroupE::RunWatchTurn(f, kLookLeft, kLookRight); return true;
    case YomibitoMoveAct::CMN_SNEAK_WATCHMOVE_WALK: GroupE::RunWatchWalk(f, kWalkMotion); return true;
    case YomibitoMoveAct::CMN_SNEAK_WATCHMOVE_WARP: GroupE::RunWatchWarp(f, kWarpMotion); return true;
    case YomibitoMoveAct::CMN_SNEAK_DAMAGE_STUN: RunStun(f); return true;
    case YomibitoMoveAct::BUDDY_GRAPPLE: GroupE::RunBuddyGrapple(f, kBuddyGrapple); return true;
    case YomibitoMoveAct::BUDDY_TO_SAFE: GroupE::RunBuddyToSafe(f, kFaceMovePoint); return true;
    case YomibitoMoveAct::SAFE_WARP: GroupE::RunSafeWarp(f, kWarpMotion); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::YOMIBITO_MoveBehavior

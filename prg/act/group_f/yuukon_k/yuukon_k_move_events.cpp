// YUUKON_K's warps (the random warp and the walking warp only begin the
// disappearance: the next act's hand-over re-places and shows the ghost),
// the companion grapple and the way back to the player, the safe warp, and
// the event acts of the boss battle (the direction, the box, the
// appearance).
#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/shared/buddy_grapple_act.h"
#include "act/group_f/shared/target_turns.h"
#include "act/group_f/yuukon_k/yuukon_k_move_frame.h"
#include "character/character_manager.h"

namespace CharacterAct::YUUKON_K_MoveBehavior {
namespace {

namespace K = KeysF;
using namespace GroupF;

// Character flag 0x1, cleared as the walking warp starts.
constexpr uint32_t kFlagBit0Yk = 0x1;
// The boss direction turns to the player at this motion time.
constexpr float kBossFacesPlayerAtYk = 20.000002f;  // 1200 frames
// The box-out ends this long into the stand after it.
constexpr float kBoxOutStandYk = 2.0f;

// The companion grapple: walk on the ground (motions 1 and 2), grapple
// within 250 (motion 17), stand when it ends.
constexpr BuddyGrappleMotions kBuddyGrappleYk{kStandMotion, kGroundChase,       kWalkMotion, kWalkAltMotion,
                                              kFrontGrappleMotion, 250.0f, 0.0f};

void RunRandomWarpYk(const MoveFrame& f)
{
    if (!f.entering)
        return;
    SetMoveMode(f, kGroundChase);
    ResetSpeeds(f);
    VanishYk(f);
    PlaySoft(f, kWarpMotion);
}

// No fade of its own: whatever hides the ghost meanwhile lets the next
// act's hand-over re-place it; otherwise it stays where it is.
void RunWalkingWarpYk(const MoveFrame& f)
{
    if (!f.entering)
        return;
    SetMoveMode(f, kGroundChase);
    ResetSpeeds(f);
    f.blackboard->GetBool(K::Relocated) = true;
    f.Self().flags &= ~kFlagBit0Yk;
    const int32_t m = f.Motion();
    if (m == kWalkAltMotion || m == kWalk2AltMotion)
        PlaySoft(f, kWalkWarpMotion);
    else if (m == kBackWalkAltMotion)
        PlaySoft(f, kBackWalkWarpMotion);
    else
        PlaySoft(f, kMoveWarpMotion);
}

void RunBuddyToSafeYk(const MoveFrame& f)
{
    Enter(f, kGroundChase, kFaceTargetPoint);
    Play(f, kStandMotion);
    Character::ActContext::SetBehaviorStateBit0(f.context, false);
    f.blackboard->GetInt(K::BuddyGrappleWait) = 0;
}

void RunBossDirectionYk(const MoveFrame& f)
{
    if (f.entering) {
        Enter(f, kGroundChase, kFaceNothing);
        Play(f, kBossDirectionMotion);
    }
    if (Passes(f, kBossFacesPlayerAtYk))
        SetFacing(f, kFacePlayer);
    StrikeEnd(f);
}

void RunBoxOutYk(const MoveFrame& f)
{
    if (f.entering) {
        Enter(f, kGroundChase, kFacePlayer);
        Play(f, kBoxOutMotion);
        return;
    }
    const int32_t m = f.Motion();
    if (m == kBoxOutMotion && f.ended) {
        Play(f, kStandMotion);
    } else if (m == kStandMotion && Passes(f, kBoxOutStandYk)) {
        f.blackboard->GetInt(K::BehaviorMode) = Modes::FRONT;
        EndAct(f);
    }
}

}  // namespace

bool RunWarpOrEventAct(const MoveFrame& f)
{
    switch (f.act) {
    case Acts::WARP_RANDOM: RunRandomWarpYk(f); return true;
    case Acts::MOVE_WARP: RunWalkingWarpYk(f); return true;
    case Acts::BUDDY_GRAPPLE: RunBuddyGrapple(f.context, *f.blackboard, f.entering, kBuddyGrappleYk); return true;
    case Acts::BUDDY_TO_SAFE: RunBuddyToSafeYk(f); return true;
    case Acts::SAFE_WARP: RunSafeWarp(f, kWarpMotion); return true;
    case Acts::BOSS_DIRECTION: RunBossDirectionYk(f); return true;
    case Acts::EV_BOX_DOWN:
        if (f.entering) {
            Enter(f, kGroundChase, kFaceNothing);
            Play(f, kBoxLyingMotion);
            f.Self().flags |= kFlagChance;
        }
        return true;
    case Acts::EVENT_CMN_WARP_APPEAR: RunWarpAppear(f, kStandMotion); return true;
    case Acts::BOX_OUT_BOSS_BATTLE: RunBoxOutYk(f); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::YUUKON_K_MoveBehavior

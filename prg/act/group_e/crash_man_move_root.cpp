// CRASH_MAN's move controller: the common work of every step, the grasp
// release, leaving the previous act and the closing motions between acts.
#include "act/group_e/crash_man_move_root.h"

#include "character/act/blackboard.h"
#include "act/group_e/crash_man_move_acts.h"
#include "act/group_e/group_e_keys.h"
#include "character/character_manager.h"
#include "character/motion/animation/character_animation_object.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::CRASH_MAN_MoveBehavior {
namespace {

using GroupE::CloseWith;
using GroupE::IsOneOf;
using GroupE::MoveStep;

// The small hit's sound, unless the hit was also a large one.
constexpr int32_t kSeSmallHit = 80640;

// The playback rate by the current motion: the walks, the runs and two
// grapples play faster than the motion data's pace.
float PlaybackRateFor(int32_t motion)
{
    constexpr float kWalkRate = 1.5f;
    constexpr float kRunRate = 2.0f;
    constexpr float kGrappleRate = 2.5f;
    constexpr float kPlainRate = 1.0f;
    if (motion >= 3 && motion <= 5)
        return kWalkRate;
    if (motion >= 6 && motion <= 9)
        return kRunRate;
    if (motion == 21 || motion == 84)
        return kGrappleRate;
    return kPlainRate;
}

// Leaves kPreviousAct; true when a closing motion now plays and the step
// ends.
bool LeavePreviousAct(const MoveStep& f)
{
    constexpr int32_t kWalkEnd = 5;
    constexpr float kWalkEndTime = 7.833f;
    constexpr int32_t kRunEnd = 8;
    constexpr float kRunEndTime = 4.833f;
    constexpr int32_t kPainEnd = 77;
    constexpr float kPainEndTime = 6.5f;
    Act::Blackboard& bb = *f.blackboard;
    const int32_t left = bb.FindInt(KeysE::kPreviousAct);
    const bool allowed =
        !bb.FindBool(KeysE::kLargeDamage) &&
        !IsOneOf(f.act, {CrashManAct::DEAD_REACTION, CrashManAct::MORROW_REACTION, CrashManAct::DAMAGE_REACTION,
                         CrashManAct::MOVE_WARP, CrashManAct::TURN_WARP, CrashManAct::ATTACK_WARP,
                         CrashManAct::CLIMB_GRAPPLE, CrashManAct::DOWN_GRAPPLE, CrashManAct::LEGS_GRAPPLE,
                         CrashManAct::SURPRIZE_LEGS_GRAPPLE, CrashManAct::SAFE_WARP});
    const bool running = f.Motion() == 6 || f.Motion() == 7;
    switch (left) {
    case CrashManAct::DAMAGE_REACTION:
    case CrashManAct::WARP_RANDOM:
    case CrashManAct::MOVE_WARP:
    case CrashManAct::TURN_WARP:
    case CrashManAct::ATTACK_WARP:
    case CrashManAct::SAFE_WARP:
        GroupE::ReappearIfPlaced(f);
        return false;
    case CrashManAct::MOVE_FRONT:
        if (allowed && (f.Motion() == 3 || f.Motion() == 4) && f.act != CrashManAct::MOVE_FRONT_FAST &&
            f.act != CrashManAct::DASH_CLOSE)
            return CloseWith(f, kWalkEnd, kWalkEndTime);
        return false;
    case CrashManAct::MOVE_FRONT_FAST:
        if (!allowed || !running)
            return false;
        GroupE::SetFacing(f, GroupE::kFaceNone);
        return CloseWith(f, kRunEnd, kRunEndTime);
    case CrashManAct::LEGS_GRAPPLE:
    case CrashManAct::SURPRIZE_LEGS_GRAPPLE:
        return allowed && running && CloseWith(f, kRunEnd, kRunEndTime);
    case CrashManAct::PAIN:
        return allowed && (f.Motion() == 75 || f.Motion() == 76) && CloseWith(f, kPainEnd, kPainEndTime);
    default:
        return false;
    }
}

bool IsClosingMotion(int32_t motion) { return IsOneOf(motion, {5, 8, 16, 26, 36, 77}); }

void RunStep(MoveStep& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (bb.FindBool(KeysE::kSmallDamage)) {
        Character::CharacterObject::SetFlagBit5(&f.Self(), false);
        if (!bb.FindBool(KeysE::kLargeDamage))
            GroupE::PlaySound(f, kSeSmallHit);
    }
    // Saturates: a ghost that never safe-warps must not wrap to a negative count.
    int32_t& safeSteps = bb.GetInt(KeysE::kSafeWarpSteps);
    safeSteps = Math::AddClamped(safeSteps, 1);
    if (f.act == CrashManAct::GRASP) {
        if (f.changed)
            GroupE::ReleaseGrasp(f);
        return;
    }
    f.context.animation->SetSpeed(PlaybackRateFor(f.Motion()));
    if (f.changed) {
        f.Self().flags &= ~kFlagActive;
        if (LeavePreviousAct(f))
            return;
    } else if (IsClosingMotion(f.Motion()) && !GroupE::EndClosingMotion(f)) {
        return;
    }
    RunAct(f);
}

}  // namespace

int32_t Root::Run(Act::Blackboard& blackboard) { return GroupE::RunMoveRoot(blackboard, &RunStep); }

}  // namespace CharacterAct::CRASH_MAN_MoveBehavior

// The child ghosts' warps and countdown attack acts: the warp out (the
// next act places the ghost), the call and its wait circling the target
// until all three are ready, the formation stands, the counted walks with
// their chant and the success strike, and the safe warp.
#include "character/act/blackboard.h"
#include "act/group_d/child_ghost/child_ghost_move_steps.h"
#include "act/group_d/group_d_keys.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"

namespace CharacterAct::ChildGhost {
namespace {

using namespace GroupD;

// The countdown's circle: its angle for the call (the wait the other way)
// and the radii when the target is far or near.
constexpr float kCallDegrees = 45.0f;
constexpr float kCountdownNear = 400.0f;
constexpr float kCountdownFar = 600.0f;
// The call turns to readiness with at most this much time left (s), and is
// over when this many others are ready.
constexpr float kReadyWithin = 45.0f;
constexpr int32_t kAllReady = 3;
// The success act appears this fast (s).
constexpr float kSuccessFade = 0.5f;

void RunWarpOut(const ChildMoveFrame& f)
{
    if (!f.started)
        return;
    Glide(f);
    Vanish(f, kWarpFade);
    PlaySe(f, kSeWarpOut);
    Play(f, f.M().warp);
}

void RunCountdownStand(const ChildMoveFrame& f)
{
    if (f.started)
        EnterGlide(f, kFollowPlayer);
    Idle(f);
    if (Passed(f, f.kind->countdownStandSoundAt))
        PlayKindSe(f, kSeCountdownStand);
}

void RunCall(const ChildMoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (EnterWalkOrIdle(f, kFollowTargetPoint, f.M().walkStart, false))
        return;
    const int32_t ready = Act::CountInModeIndex(bb, ChildMoveMode::CHILDREN_CDATK_READY_MODE);
    const int32_t calling = Act::CountInModeIndex(bb, ChildMoveMode::CHILDREN_CDATK_CALL_MODE);
    if (static_cast<int64_t>(bb.FindUInt(ActKey::ActiveEnemyCount)) == calling || ready >= 1) {
        int32_t& mode = bb.GetInt(ActKey::Mode);
        if (mode == ChildMoveMode::CHILDREN_CDATK_CALL_MODE && bb.FindFloat(ActKey::ActTimeLimit) <= kReadyWithin)
            mode = ChildMoveMode::CHILDREN_CDATK_READY_MODE;
        if (ready == kAllReady)
            EndAct(f);
    }
    const float degrees = f.act == ChildAct::COUNTDOWN_ATTACK_CALL ? kCallDegrees : -kCallDegrees;
    WalkAroundTarget(f, degrees, kCountdownNear, kCountdownFar);
}

void Chant(const ChildMoveFrame& f, const ChantWalk& walk)
{
    const uint32_t frame = f.blackboard->FindUInt(ActKey::UpdateCounter);
    for (int32_t i = 0; i < walk.count; ++i) {
        const ChantLine& line = walk.lines[i];
        if (line.frame != frame)
            continue;
        if (line.voice && Act::FindSharedModeIndex(*f.blackboard, ChildSlot::kVoice) != f.kind->voiceMoveMode)
            continue;
        PlayKindSe(f, line.offset);
    }
}

void RunCountdownWalk(const ChildMoveFrame& f)
{
    if (f.started)
        f.blackboard->GetUInt(ActKey::UpdateCounter) = 0;
    if (EnterWalkOrIdle(f, kFollowTargetPoint, f.M().countdownWalk, false))
        return;
    WalkAroundTarget(f, f.kind->countdownWalkDegrees, kCountdownNear, kCountdownFar);
    Chant(f, f.kind->chant[f.act - ChildAct::COUNTDOWN_ATTACK_MOVE1]);
}

void RunSuccess(const ChildMoveFrame& f)
{
    const ChildMotions& m = f.M();
    if (f.started) {
        EnterGlide(f, kFollowPlayer);
        PlayForced(f, m.approachStart);
        return;
    }
    if (Plays(f, m.approachStart)) {
        if (Passed(f, kBlowSoundAt)) {
            PlaceAroundTarget(f, false);
            Appear(f, kSuccessFade);
        }
    } else if (Plays(f, m.walkLoop)) {
        if (f.blackboard->FindFloat(ActKey::TargetHorizontalDistance) < f.kind->successAttackDistance)
            PlayForced(f, m.attack);
    } else if (Plays(f, m.attack)) {
        if (Passed(f, kBlowSoundAt))
            PlayKindSe(f, kSeGrapple);
        if (f.ended) {
            EndAct(f);
            Idle(f);
        }
    }
}

}  // namespace

bool RunCountdownAct(const ChildMoveFrame& f)
{
    switch (f.act) {
    case ChildAct::WARP_RANDOM:
    case ChildAct::DOWN_MOVE_WARP:
    case ChildAct::COUNTDOWN_ATTACK_WARP:
        RunWarpOut(f);
        return true;
    case ChildAct::COUNTDOWN_ATTACK_STAND:
    case ChildAct::COUNTDOWN_ATTACK_FEINT_STAND:
        RunCountdownStand(f);
        return true;
    case ChildAct::COUNTDOWN_ATTACK_CALL:
    case ChildAct::COUNTDOWN_ATTACK_CALL_WAIT:
        RunCall(f);
        return true;
    case ChildAct::COUNTDOWN_ATTACK_MOVE1:
    case ChildAct::COUNTDOWN_ATTACK_MOVE2:
    case ChildAct::COUNTDOWN_ATTACK_MOVE3:
    case ChildAct::COUNTDOWN_ATTACK_MOVE4:
        RunCountdownWalk(f);
        return true;
    case ChildAct::COUNTDOWN_ATTACK_SUCCESS:
        RunSuccess(f);
        return true;
    default:
        break;
    }
    if (f.act == f.kind->safeWarp) {
        RunSafeWarp(f, f.M().warp);
        return true;
    }
    return false;
}

}  // namespace CharacterAct::ChildGhost

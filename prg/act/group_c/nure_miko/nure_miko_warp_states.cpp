// NURE_MIKO's warps (hidden on entry, placed and shown when the next state
// begins or once fully faded), the event appearance, and the stun, down
// and death reactions.
#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "act/group_c/nure_miko/nure_miko_move_frame.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"
#include "qmgl/core/math/random_index.h"

namespace CharacterAct::NURE_MIKO_MoveBehavior {
namespace {

using Character::MoveState;

constexpr int32_t kWarpFromWalkMotion = 86;
constexpr int32_t kDownMotion = 13;
// The warp of a sneak act or an event appearance rises by MoveHeight.
float EventHeight(const MoveFrame& f) { return f.blackboard->FindFloat(KeysBC::MoveHeight); }

// Hidden on entry; placed and shown when the next state begins.
void RunWarp(const MoveFrame& f, int32_t motion)
{
    if (!f.entered)
        return;
    SetUpMove(f, kGroundChaseMode, f.context.moveState->facingRule);
    f.Self().flags &= ~kFlagShown;
    FadeAway(f);
    PlaySe(f, kSeVanish);
    PostEffect(f, kPostEffectVanished);
    Play(f, motion);
}

void RunKaguraWarp(const MoveFrame& f)
{
    if (!f.entered)
        return;
    // Already fading away since the end of the dance.
    SetUpMove(f, kGroundChaseMode, f.context.moveState->facingRule);
    PlaySe(f, kSeVanish);
    PostEffect(f, kPostEffectVanished);
    Play(f, kVanishMotion);
    Finish(f);
}

void RunSafeWarp(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entered) {
        EntrySetup(f, MoveState::kFaceNothing);
        Vanish(f);
        PlayForced(f, kVanishMotion);
    }
    if (f.HasTarget() && IsClear(f)) {
        WarpPlacement(f, 0.0f);
        bb.GetBool(KeysBC::WarpPlaced) = true;
        Finish(f);
        bb.GetInt(KeysBC::FramesSinceWarp) = 0;
    }
}

void RunWatchWarp(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entered) {
        EntrySetup(f, MoveState::kFacePlayer);
        PlayForced(f, kVanishMotion);
        f.Self().flags &= ~kFlagShown;
        FadeAway(f);
    }
    bool& placed = bb.GetBool(KeysBC::WarpPlaced);
    if (!f.HasTarget() || f.Motion() != kVanishMotion || placed || !IsClear(f))
        return;
    WarpPlacement(f, EventHeight(f));
    placed = true;
    Idle(f);
}

void RunWarpAppear(const MoveFrame& f)
{
    if (!f.entered) {
        if (IsOpaque(f))
            Finish(f);
        return;
    }
    EntrySetup(f, MoveState::kFacePlayer);
    PlayForced(f, kStandMotion);
    WarpPlacement(f, EventHeight(f));
    f.blackboard->GetBool(KeysBC::WarpPlaced) = false;
    // Shown again without touching the shown flag or the post effect.
    FadeBack(f);
}

// A stun reaction's motion and how it draws its warp around the target.
struct Stun {
    int32_t motion;
    bool aimsAtSelf;  // a new stun points the move record at the character itself
};
constexpr Stun kStunL{79, false};
constexpr Stun kStunL2{80, true};

// A new stun: facing the target, the motion from its start.
void BeginStun(const MoveFrame& f, int32_t motion, bool aimsAtSelf)
{
    SetUpMove(f, kGroundChaseMode, MoveState::kFaceTargetPoint);
    if (aimsAtSelf)
        f.context.moveState->SetTargetPoint(OwnPosition(f));
    if (f.HasTarget()) {
        if (!aimsAtSelf)
            f.context.moveState->SetTargetPoint(TargetPosition(f));
        const Math::Vector4 own = OwnPosition(f);
        PlaceFacingTarget(f, own);
    }
    PlayForced(f, motion);
}

void RunStun(const MoveFrame& f, const Stun& s)
{
    constexpr float kVanishAt = 2.0f;
    constexpr int32_t kVanishChances = 3;  // one in three
    constexpr float kStandEndAt = 2.0f;
    Act::Blackboard& bb = *f.blackboard;
    if (bb.FindBool(KeysBC::Stunned)) {
        BeginStun(f, s.motion, s.aimsAtSelf);
        f.Self().flags &= ~kFlagStunned;
        SelectOwnTargetRow(f, 0);
        return;
    }
    if (f.Motion() != s.motion) {
        if (f.Motion() == kStandMotion && At(f, kStandEndAt))
            Finish(f);
        return;
    }
    if (f.ended) {
        Finish(f);
        Play(f, kStandMotion);
    }
    if (bb.FindInt(KeysBC::HitPoints) > 0 && At(f, kVanishAt) && Math::RandomIndex(kVanishChances) == 0) {
        f.Self().flags &= ~kFlagShown;
        FadeAway(f);
        PlaySe(f, kSeVanish);
        PostEffect(f, kPostEffectVanished);
    }
    bool& placed = bb.GetBool(KeysBC::WarpPlaced);
    if (placed || !IsClear(f))
        return;
    placed = true;
    if (f.HasTarget()) {
        // 300-400 units, 90-270 degrees: somewhere behind the target.
        const float distance = Math::RandomRange(300.0f, 400.0f);
        const float angle = Math::RandomRange(90.0f, 270.0f);
        PlaceAroundTarget(f, angle, distance, 0.0f);
    }
    PlayForced(f, kStandMotion);
}

void RunSneakStun(const MoveFrame& f)
{
    constexpr int32_t kTwoWays = 2;
    if (f.blackboard->FindBool(KeysBC::Stunned)) {
        const int32_t motion = Math::RandomIndex(kTwoWays) == 1 ? kStunL.motion : kStunL2.motion;
        BeginStun(f, motion, false);
        f.Self().flags &= ~(kFlagStunned | kFlagMorrowShot);
    } else if (f.ended) {
        Idle(f);
    }
}

void RunDown(const MoveFrame& f)
{
    if (f.entered) {
        EntrySetup(f, MoveState::kFaceNothing);
        PlayForced(f, kDownMotion);
        f.Self().flags &= ~kFlagStunned;
        f.Self().flags |= kFlagActive;
        return;
    }
    if (f.Motion() == kDownMotion && f.ended) {
        Finish(f);
        Play(f, kStandMotion);
    }
}

// The death motion and the frame (at 30 per second) its fade starts at.
struct Death {
    int32_t motion;
    int32_t fadeFrame;
};
constexpr Death kDeath{83, 86};
constexpr Death kDeath2{84, 219};

void RunDeath(const MoveFrame& f, const Death& d)
{
    // One frame of the death motions, rounded to single precision.
    constexpr float kMotionFrame = 1.0f / 30.0f;
    constexpr float kDeathFade = 1.0f;
    Character::CharacterObject& c = f.Self();
    if (f.entered) {
        SetUpMove(f, kGroundChaseMode, MoveState::kFaceNothing);
        Play(f, d.motion);
        c.flags |= kFlagDying;
        if ((c.flags & kFlagDefeatedByTouch) != 0)
            c.flags &= ~kFlagActive;
        else
            c.flags |= kFlagActive;
        PostEffect(f, kPostEffectDying);
    } else {
        const double time = f.context.animation->GetPosition();
        if (time >= static_cast<double>(d.fadeFrame) * static_cast<double>(kMotionFrame))
            Character::ActContext::BeginFade(f.context, kDeathFade);
    }
    if (IsClear(f)) {
        c.flags |= kFlagNotCounted;
        Finish(f);
    }
}

}  // namespace

bool RunWarpOrReactionState(const MoveFrame& f)
{
    switch (f.state) {
    case State::MOVE_WARP:
        RunWarp(f, f.Motion() == kWalkMotionB ? kWarpFromWalkMotion : kVanishMotion);
        return true;
    case State::WARP_RANDOM: RunWarp(f, kVanishMotion); return true;
    case State::KAGURA_WARP: RunKaguraWarp(f); return true;
    case State::SAFE_WARP: RunSafeWarp(f); return true;
    case State::CMN_SNEAK_WATCHMOVE_WARP: RunWatchWarp(f); return true;
    case State::EVENT_CMN_WARP_APPEAR: RunWarpAppear(f); return true;
    case State::DAMAGE_REACTION_L: RunStun(f, kStunL); return true;
    case State::DAMAGE_REACTION_L2: RunStun(f, kStunL2); return true;
    case State::CMN_SNEAK_DAMAGE_STUN: RunSneakStun(f); return true;
    case State::DOWN: RunDown(f); return true;
    case State::DEAD_REACTION: RunDeath(f, kDeath); return true;
    case State::DEAD_REACTION2: RunDeath(f, kDeath2); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::NURE_MIKO_MoveBehavior

// The helpers NURE_MIKO's movement states share (nure_miko_move_frame.h).
#include "character/act/blackboard.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_bc_keys.h"
#include "act/group_c/nure_miko/nure_miko_move_frame.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/navigation/ground_height.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/navigation/ground_probes.h"

namespace CharacterAct::NURE_MIKO_MoveBehavior {
namespace {

// A reset move record's speed range.
constexpr float kResetMaximumSpeed = 500.0f;
// Every fade of NURE_MIKO's warps (seconds).
constexpr float kWarpFade = 0.4f;
// The blend every play asks for: the motion's own.
constexpr float kOwnBlend = -1.0f;
// NURE_MIKO's character types.
constexpr int32_t kFirstNureMikoType = 42;
constexpr int32_t kLastNureMikoType = 44;

}  // namespace

void SpeedReset(const MoveFrame& f)
{
    Character::MoveState& ms = *f.context.moveState;
    ms.speed = 0.0f;
    ms.minimumSpeed = 0.0f;
    ms.maximumSpeed = kResetMaximumSpeed;
    ms.acceleration = 0.0f;
}

void SetUpMove(const MoveFrame& f, int32_t mode, int32_t face)
{
    f.context.moveState->SetMode(mode);
    f.context.moveState->facingRule = face;
    SpeedReset(f);
}

void EntrySetup(const MoveFrame& f, int32_t face) { SetUpMove(f, kGroundChaseMode, face); }

void Play(const MoveFrame& f, int32_t motion) { Character::ActContext::ChangeMotion(f.context, motion, kOwnBlend, false); }

void PlayForced(const MoveFrame& f, int32_t motion)
{
    Character::ActContext::ChangeMotion(f.context, motion, kOwnBlend, true);
}

void Idle(const MoveFrame& f) { Play(f, kIdleMotion); }

bool At(const MoveFrame& f, float t) { return f.context.animation->PassedFrame(t); }

void PlaySe(const MoveFrame& f, int32_t seId) { Character::ActContext::PlaySeAtJoint(f.context, seId, kSoundJoint); }

void Finish(const MoveFrame& f) { f.blackboard->GetBool(KeysBC::MoveStateFinished) = true; }

void PostEffect(const MoveFrame& f, int32_t id) { Character::ActContext::SetMoveParam(f.context, id, kPostEffectValue); }

bool IsClear(const MoveFrame& f) { return IsFadedClear(f.Self()); }

bool IsOpaque(const MoveFrame& f) { return IsFadedOpaque(f.Self()); }

void FadeAway(const MoveFrame& f) { f.Self().fade0.StartFadeOut(kWarpFade, 0.0f); }  // the weight falls to 0

void FadeBack(const MoveFrame& f) { f.Self().fade0.StartFadeIn(kWarpFade, 0.0f); }  // the weight rises back to 1

void Vanish(const MoveFrame& f)
{
    PostEffect(f, kPostEffectVanished);
    FadeAway(f);
    PlaySe(f, kSeVanish);
    f.Self().flags &= ~kFlagShown;
}

void ShowAgain(const MoveFrame& f)
{
    PostEffect(f, kPostEffectPlain);
    FadeBack(f);
    f.Self().flags |= kFlagShown;
}

Math::Vector4 OwnPosition(const MoveFrame& f) { return f.Self().GetWorldMatrix().r[3]; }

Math::Vector4 TargetPosition(const MoveFrame& f) { return f.context.target->GetWorldMatrix().r[3]; }

void PlaceFacingTarget(const MoveFrame& f, const Math::Vector4& p)
{
    const Math::Vector4 t = TargetPosition(f);
    const Math::Vector4 direction{t.x - p.x, t.y - p.y, t.z - p.z, t.w - p.w};
    Character::CharacterObject::PlaceFacing(&f.Self(), direction, p, kFacingMinimum);
}

bool PlaceAroundTarget(const MoveFrame& f, float angleDegrees, float distance, float height)
{
    if (!f.HasTarget())
        return false;
    Math::Vector4 p =
        Character::FindGroundPointInPlayerSight(f.context.target, angleDegrees * kDegreesToRadians, distance, true);
    // A missed search answers the no-ground height; nothing is placed there
    // (raised by `height` it would pass as ground).
    if (Character::IsNoGroundHeight(p.y))
        return false;
    p.y += height;
    PlaceFacingTarget(f, p);
    return true;
}

void WarpPlacement(const MoveFrame& f, float height)
{
    const Act::Blackboard& bb = *f.blackboard;
    PlaceAroundTarget(f, bb.FindFloat(KeysBC::MoveAngle), bb.FindFloat(KeysBC::MoveDistance), height);
}

bool IsNureMikoType(const MoveFrame& f)
{
    const int32_t type = f.blackboard->FindInt(KeysBC::CharacterType);
    return type >= kFirstNureMikoType && type <= kLastNureMikoType;
}

void SelectOwnTargetRow(const MoveFrame& f, int32_t row)
{
    if (IsNureMikoType(f))
        Character::ActContext::SetTargetRow(f.context, row);
}

}  // namespace CharacterAct::NURE_MIKO_MoveBehavior

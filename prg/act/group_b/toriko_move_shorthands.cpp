// The shorthands of TORIKO's and TORIKO_EX's movement roots
// (toriko_move_frame.h).
#include "character/act/behavior_node.h"
#include "character/act/blackboard.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_b/toriko/toriko_behavior.h"
#include "act/group_b/toriko_move_frame.h"
#include "act/group_bc_keys.h"
#include "character/act/act_link.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/navigation/ground_height.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/navigation/ground_probes.h"

namespace CharacterAct::TorikoMove {
namespace {

// A reset move record's speed range.
constexpr float kResetMaximumSpeed = 500.0f;
// TORIKO's types, whose target sets switch rows.
using TORIKO_ComBehavior::kFirstTorikoType;
using TORIKO_ComBehavior::kLastTorikoType;
// The grasp release's start word.
constexpr int32_t kReleaseStartWord = 5;

}  // namespace

bool BeginFrame(MoveFrame* f, Act::Blackboard& blackboard)
{
    Character::ActContext::FromBlackboard(&f->context, &blackboard);
    if (f->context.character == nullptr || f->context.moveState == nullptr || f->context.animation == nullptr)
        return false;
    f->blackboard = &blackboard;
    f->state = blackboard.FindInt(KeysBC::MoveState);
    f->decided = blackboard.FindBool(KeysBC::MoveStateEntered);
    f->entered = f->decided;
    f->ended = f->context.animation->IsMotionEnded();
    return true;
}

int32_t RunMoveRoot(Act::Blackboard& blackboard, void (*step)(MoveFrame& f))
{
    MoveFrame f;
    if (BeginFrame(&f, blackboard))
        step(f);
    return Act::kBehaviorSuccess;
}

void AnswerShotHit(const MoveFrame& f)
{
    SetPostEffect(f, kPostEffectPlain);
    Character::CharacterObject::SetFlagBit5(&f.Self(), false);
    if (!f.blackboard->FindBool(KeysBC::Stunned))
        PlaySe(f, kSeShotHit);
}

void StopMove(const MoveFrame& f)
{
    Character::MoveState& ms = *f.context.moveState;
    ms.speed = 0.0f;
    ms.minimumSpeed = 0.0f;
    ms.maximumSpeed = kResetMaximumSpeed;
    ms.acceleration = 0.0f;
}

void ResetKeepFacing(const MoveFrame& f, int32_t mode)
{
    f.context.moveState->SetMode(mode);
    StopMove(f);
}

void ResetMove(const MoveFrame& f, int32_t mode, int32_t facing)
{
    ResetKeepFacing(f, mode);
    f.context.moveState->facingRule = facing;
}

void SetFacing(const MoveFrame& f, int32_t facing) { f.context.moveState->facingRule = facing; }
void SetMoveMode(const MoveFrame& f, int32_t mode) { f.context.moveState->SetMode(mode); }
void SetTargetPoint(const MoveFrame& f, const Math::Vector4& point) { f.context.moveState->SetTargetPoint(point); }

void Play(const MoveFrame& f, int32_t motion, float blend)
{
    Character::ActContext::ChangeMotion(f.context, motion, blend, false);
}

void PlayForced(const MoveFrame& f, int32_t motion, float blend)
{
    Character::ActContext::ChangeMotion(f.context, motion, blend, true);
}

void Stand(const MoveFrame& f) { Play(f, kStandMotion); }

bool PlayStopMotion(const MoveFrame& f, const StopRow* rows, size_t count, int32_t left)
{
    for (size_t i = 0; i < count; ++i) {
        const StopRow& row = rows[i];
        if (row.state == left && (f.Motion() == row.motionA || f.Motion() == row.motionB)) {
            Play(f, row.stopMotion);
            return true;
        }
    }
    return false;
}

bool At(const MoveFrame& f, float t) { return f.context.animation->PassedFrame(t); }

void PlaySe(const MoveFrame& f, int32_t seId) { Character::ActContext::PlaySeAtJoint(f.context, seId, kSoundJoint); }

void Finish(const MoveFrame& f) { f.blackboard->GetBool(KeysBC::MoveStateFinished) = true; }

void FinishAndStand(const MoveFrame& f)
{
    Finish(f);
    Stand(f);
}

bool IsClear(const MoveFrame& f) { return IsFadedClear(f.Self()); }
bool IsOpaque(const MoveFrame& f) { return IsFadedOpaque(f.Self()); }

void Vanish(const MoveFrame& f, float seconds) { f.Self().fade0.StartFadeOut(seconds, 0.0f); }
void Reappear(const MoveFrame& f, float seconds) { f.Self().fade0.StartFadeIn(seconds, 0.0f); }

void SetPostEffect(const MoveFrame& f, int32_t id) { Character::ActContext::SetMoveParam(f.context, id, kPostEffectValue); }

void Hide(const MoveFrame& f)
{
    SetPostEffect(f, kPostEffectVanished);
    f.Self().flags &= ~kFlagShown;
    Vanish(f, kWarpFade);
    PlaySe(f, kSeWarp);
}

void ShowAgain(const MoveFrame& f, float seconds)
{
    SetPostEffect(f, kPostEffectPlain);
    f.Self().flags |= kFlagShown;
    Reappear(f, seconds);
}

void SelectRow(const MoveFrame& f, int32_t row) { Character::ActContext::SetTargetRow(f.context, row); }

void TypedFragment(const MoveFrame& f, int32_t row)
{
    const int32_t type = f.blackboard->FindInt(KeysBC::CharacterType);
    if (type >= kFirstTorikoType && type <= kLastTorikoType)
        SelectRow(f, row);
}

Math::Vector4 OwnPosition(const MoveFrame& f) { return f.Self().GetWorldMatrix().r[3]; }

Math::Vector4 TargetPosition(const MoveFrame& f) { return f.context.target->GetWorldMatrix().r[3]; }

bool PlaceFacingTarget(const MoveFrame& f, const Math::Vector4& p)
{
    if (!f.HasTarget())
        return false;
    const Math::Vector4 t = TargetPosition(f);
    const Math::Vector4 direction{t.x - p.x, t.y - p.y, t.z - p.z, 0.0f};
    return Character::CharacterObject::PlaceFacing(&f.Self(), direction, p, kFacingMinimum);
}

void FaceTarget(const MoveFrame& f)
{
    if (f.HasTarget())
        PlaceFacingTarget(f, OwnPosition(f));
}

void EnterStun(const MoveFrame& f, int32_t motion, bool aimAtTarget, uint32_t clearedFlags)
{
    ResetMove(f, kGroundMoveMode, MoveState::kFaceTargetPoint);
    if (f.HasTarget()) {
        SetTargetPoint(f, aimAtTarget ? TargetPosition(f) : OwnPosition(f));
        FaceTarget(f);
    }
    PlayForced(f, motion);
    f.Self().flags &= ~clearedFlags;
}

bool FindPointInSight(const MoveFrame& f, float angleDegrees, float distance, float height, Math::Vector4* out)
{
    if (!f.HasTarget())
        return false;
    *out = Character::FindGroundPointInPlayerSight(f.context.target, angleDegrees * kDegreesToRadians, distance, true);
    // A missed search answers the no-ground height; raised by an offset it
    // would pass as ground, so nothing is placed on a miss.
    if (Character::IsNoGroundHeight(out->y))
        return false;
    if (height != 0.0f)
        out->y += height;
    return true;
}

bool PlaceInSight(const MoveFrame& f, float angleDegrees, float distance, float height)
{
    Math::Vector4 p;
    return FindPointInSight(f, angleDegrees, distance, height, &p) && PlaceFacingTarget(f, p);
}

bool PlaceOnTargetGround(const MoveFrame& f, float angleDegrees, float distance)
{
    if (!f.HasTarget())
        return false;
    const Math::Vector4 p =
        Character::CharacterObject::TransformLocalPoint(f.context.target, angleDegrees * kDegreesToRadians, distance);
    const Math::Vector4 ground = Character::SampleGround(p);
    // A missed probe places nothing.
    if (Character::IsNoGroundHeight(ground.y))
        return false;
    const Math::Vector4 t = TargetPosition(f);
    const Math::Vector4 direction{t.x - p.x, t.y - p.y, t.z - p.z, 0.0f};
    return Character::CharacterObject::PlaceFacing(&f.Self(), direction, ground, kFacingMinimum);
}

void ReleaseGrasp(const MoveFrame& f, bool fragments)
{
    Act::Blackboard& bb = *f.blackboard;
    if (!bb.FindBool(KeysBC::Visible)) {
        bb.GetBool(KeysBC::WarpPlaced) = false;
        ShowAgain(f, 0.0f);
    }
    if (fragments)
        TypedFragment(f, 0);
    ResetMove(f, 0, MoveState::kFaceNothing);
    if (f.context.actLink == nullptr)
        return;
    Character::ActLink& link = *f.context.actLink;
    // A cleared link holds no release motion and an identity matrix: it
    // would move the character to the world origin, so nothing is released.
    if (link.self == nullptr)
        return;
    f.context.animation->PlayMotion(link.ownMotion2, kReleaseStartWord, 0.0f, 1.0f, 0.0f);
    Character::CharacterObject::SetModelMatrix(&f.Self(), link.matrix, true);
    link.Reset();
}

}  // namespace CharacterAct::TorikoMove

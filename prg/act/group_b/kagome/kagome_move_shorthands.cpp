// The helpers KAGOME's movement states share (kagome_move_frame.h).
#include "character/act/blackboard.h"
#include "act/group_b/kagome/kagome_move_frame.h"
#include "act/group_bc_keys.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/navigation/ground_height.h"
#include "character/navigation/ground_probes.h"

namespace CharacterAct::KAGOME_MoveBehavior {
bool BeginMoveFrame(MoveFrame* f, Act::Blackboard& blackboard)
{
    Character::ActContext::FromBlackboard(&f->context, &blackboard);
    if (f->context.character == nullptr)
        return false;
    f->blackboard = &blackboard;
    f->state = blackboard.FindInt(KeysBC::MoveState);
    f->entered = blackboard.FindBool(KeysBC::MoveStateEntered);
    f->ended = f->context.animation->IsMotionEnded();
    return true;
}

void ResetMove(const MoveFrame& f, int32_t facing)
{
    f.context.moveState->SetMode(Character::MoveState::kFreeMoveMode);
    f.context.moveState->facingRule = facing;
    StopMove(f);
}

void Finish(const MoveFrame& f) { f.blackboard->GetBool(KeysBC::MoveStateFinished) = true; }

void RequestShownPostEffect(const MoveFrame& f)
{
    const bool normal = f.blackboard->GetInt(KeysBC::Mode) == kNormalMode;
    Character::ActContext::SetMoveParam(f.context, normal ? kPostEffectBarrier : kPostEffectPlain, kPostEffectValue);
}

void Reappear(const MoveFrame& f, float seconds)
{
    GhostMove::FadeIn(f, seconds);  // the weight rises back to 1
    RequestShownPostEffect(f);
    f.Self().flags |= kFlagShown;
}

Math::Vector4 JointOf(const Character::CharacterObject& c, int32_t joint)
{
    return Character::CharacterObject::GetJointPosition(&c, joint);
}

bool FindPointAroundTarget(const MoveFrame& f, float angleRadians, float distance, Math::Vector4* out)
{
    if (!f.HasTarget())
        return false;
    *out = Character::FindGroundPointInPlayerSight(f.context.target, angleRadians, distance, true);
    // A missed search answers the no-ground height; raised by an offset it
    // would pass as ground, so nothing is placed on a miss.
    return !Character::IsNoGroundHeight(out->y);
}

bool PlaceAroundTarget(const MoveFrame& f, float angleDegrees, float distance, float height)
{
    Math::Vector4 p;
    if (!FindPointAroundTarget(f, angleDegrees * kDegreesToRadians, distance, &p))
        return false;
    if (height != 0.0f)
        p.y += height;
    return GhostMove::PlaceFacingTarget(f, p);
}

void FaceTarget(const MoveFrame& f)
{
    if (!f.HasTarget())
        return;
    const Math::Vector4 aim = JointOf(*f.context.target, kBodyJoint);
    const Math::Vector4 own = JointOf(f.Self(), kBodyJoint);
    f.context.moveState->SetTargetPoint(aim);
    const Math::Vector4 direction{aim.x - own.x, aim.y - own.y, aim.z - own.z, 0.0f};
    Character::CharacterObject::PlaceFacing(&f.Self(), direction, OwnPosition(f), kFacingMinimum);
}

}  // namespace CharacterAct::KAGOME_MoveBehavior

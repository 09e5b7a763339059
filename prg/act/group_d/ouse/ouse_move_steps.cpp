#include "act/group_d/ouse/ouse_move_steps.h"

#include "act/blackboard.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/ouse/ouse_behavior.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/ground_height.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"

namespace CharacterAct::OUSE_MoveBehavior {
namespace {

// The barrier: ten fragments of the barrier spawner at the head joint.
constexpr int32_t kBarrierFragmentKind = 2;
constexpr int32_t kBarrierFragmentJoint = 12;
constexpr int32_t kBarrierFragmentCount = 10;

}  // namespace

void EnterFree(const MoveFrame& f, int32_t follow)
{
    f.context.moveState->SetMode(kFreeMoveMode);
    GroupD::SetFollow(f, follow);
    GroupD::ResetSpeeds(f);
}

void PostModeEffect(const MoveFrame& f)
{
    const bool barrier = f.blackboard->FindInt(ActKey::Mode) == OUSE_ComBehavior::OuseMode::OUSE_BARRIER_MODE;
    GroupD::PostEffect(f, barrier ? kPostEffectBarrier : GroupD::kPostEffectPlain);
}

void Appear(const MoveFrame& f, float seconds)
{
    f.blackboard->GetBool(ActKey::WarpHidden) = false;
    GroupD::FadeIn(f, seconds);
    PostModeEffect(f);
}

void PlaceAround(const MoveFrame& f, float angleDegrees, float distance, bool raised)
{
    if (!f.HasTarget())
        return;
    Math::Vector4 p = Character::FindGroundPointInPlayerSight(f.context.target, angleDegrees * GhostMove::kDegreesToRadians,
                                                              distance, true);
    const float height = f.blackboard->FindFloat(ActKey::WarpHeightOffset);
    // A missed search answers the no-ground height, which a raise would
    // turn into a height PlaceFacing takes for ground.
    if (raised && height != 0.0f && !Character::IsNoGroundHeight(p.y))
        p.y += height;
    GroupD::PlaceFacingTarget(f, p);
}

void CircleTarget(const MoveFrame& f, float degrees)
{
    if (!f.HasTarget())
        return;
    GroupD::FaceTargetInPlace(f);
    const Math::Vector4 t = GroupD::TargetPosition(f);
    const Math::Vector4 own = GroupD::OwnPosition(f);
    const Math::Vector4 offset{own.x - t.x, own.y - t.y, own.z - t.z, 0.0f};
    Math::Vector4 turned;
    Math::Vector3RotateByMatrix(&turned, Math::MatrixRotationY(degrees * GhostMove::kDegreesToRadians), offset);
    f.context.moveState->SetTargetPoint(Math::Vector4{t.x + turned.x, t.y + turned.y, t.z + turned.z, t.w});
}

void DropBarrierFragments(const MoveFrame& f)
{
    Character::SpawnFragmentsAtPart(&f.Self(), kBarrierFragmentKind, kBarrierFragmentJoint, kBarrierFragmentCount);
}

void SetTargetRow(const MoveFrame& f, int32_t row) { Character::ActContext::SetTargetRow(f.context, row); }

bool IsWalking(const MoveFrame& f) { return f.Motion() == kWalkMotion || f.Motion() == kWalkMotionB; }

}  // namespace CharacterAct::OUSE_MoveBehavior

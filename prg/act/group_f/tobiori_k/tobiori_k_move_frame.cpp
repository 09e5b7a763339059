// TOBIORI_K's own movement helpers: the points ahead of the target, the
// placements keeping the orientation, the tracking step and the stretch.
#include "act/group_f/tobiori_k/tobiori_k_move_frame.h"

#include <algorithm>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"
#include "qmx/math/random.h"

namespace CharacterAct::TOBIORI_K_MoveBehavior {
namespace {

// A motion started at once: blend 1, from frame 0, rate 1.
constexpr int32_t kAtOnceBlend = 1;

}  // namespace

Math::Vector4 PointAheadOfTarget(const MoveFrame& f, float distance)
{
    return Character::CharacterObject::TransformLocalPoint(f.context.target, 0.0f, distance);
}

void SetKeepingOrientation(const MoveFrame& f, const Math::Vector4& p)
{
    Math::Matrix44 world = f.Self().GetWorldMatrix();
    world.r[3] = Math::Vector4{p.x, p.y, p.z, 1.0f};
    Character::CharacterObject::SetWorldMatrix(&f.Self(), world);
}

void TrackAboveTarget(const MoveFrame& f)
{
    if (!f.HasTarget())
        return;
    const Math::Vector4 point = PointAheadOfTarget(f, kAheadDistance);
    GroupF::SetTargetPoint(f, point);
    const Math::Vector4 own = GroupF::OwnPosition(f);
    GroupF::PlaceFacingTarget(f, Math::Vector4{point.x, own.y, point.z, 1.0f});
}

void StretchMotion(const MoveFrame& f, float q)
{
    const float distance = f.blackboard->FindFloat(KeysF::TargetHorizontalDistance);
    if (distance > q)
        f.context.animation->SetUniformRootAxisScale(distance / q, false);
}

void PlayAtOnce(const MoveFrame& f, int32_t motion)
{
    f.context.animation->PlayMotion(motion, kAtOnceBlend, 0.0f, 1.0f, GroupF::kOwnBlend);
}

int32_t DrawOneOfTwo() { return std::min(static_cast<int32_t>(qmx::math::RandomFloat() * 2.0f), 1); }

}  // namespace CharacterAct::TOBIORI_K_MoveBehavior

// TOBIORI_G's own movement helpers: the hand part and the turned
// placements.
#include "act/group_f/tobiori_g/tobiori_g_move_frame.h"

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "character/character_manager.h"
#include "character/navigation/ground_height.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/yaw_angles.h"
#include "qmx/math/random.h"

namespace CharacterAct::TOBIORI_G_MoveBehavior {
namespace {

// The hand that pushes the ghost, and the Finder target rows that go with
// it hidden and shown.
constexpr const char* kHandPart = "G_TBG_A_P_hand";
constexpr int32_t kRowWithoutHand = 0;
constexpr int32_t kRowWithHand = 1;

Math::Vector4 Horizontal(const Math::Vector4& from, const Math::Vector4& to)
{
    return Math::Vector4{to.x - from.x, 0.0f, to.z - from.z, 0.0f};
}

}  // namespace

void ShowHand(const MoveFrame& f)
{
    Character::SetPartVisible(&f.Self(), kHandPart, true);
    GroupF::SetRow(f, kRowWithHand);
}

void HideHand(const MoveFrame& f)
{
    Character::SetPartVisible(&f.Self(), kHandPart, false);
    GroupF::SetRow(f, kRowWithoutHand);
}

bool IsHandShown(const MoveFrame& f) { return Character::IsPartVisible(&f.Self(), kHandPart); }

float RandomYaw(float degrees)
{
    const float r = qmx::math::RandomFloat();
    return (r * 2.0f * degrees - degrees) * GroupF::kDegreesToRadians;
}

void PlaceFacingTargetTurned(const MoveFrame& f, const Math::Vector4& from, float yaw)
{
    if (!f.HasTarget())
        return;
    const Math::Vector4 direction = Math::RotateAroundY(Horizontal(from, GroupF::TargetPosition(f)), yaw);
    Character::CharacterObject::PlaceFacing(&f.Self(), direction, from, GroupF::kFacingMinimum);
}

}  // namespace CharacterAct::TOBIORI_G_MoveBehavior

// The terms KILLER's act handlers share: frame times, rows, held items,
// fades and hit points.
#include "character/act/blackboard.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/killer/killer_move_acts.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"
#include "item/equipment/character_props.h"

namespace CharacterAct::KILLER_MoveBehavior {
namespace {

// One frame of the motion clock, in single precision.
constexpr float kFrameSeconds = 1.0f / 60.0f;
// The joints the knife and the torch are held at.
constexpr int32_t kKnifeJoint = 22;
constexpr int32_t kTorchJoint = 21;
// The model parts that show the knife and the torch while not held.
constexpr const char* kKnifePart = "G_KIL_A_P_knife";
constexpr const char* kTorchPart = "G_KIL_A_P_torch";

}  // namespace

bool PassesFrame(const GroupE::MoveStep& step, int32_t n)
{
    return GroupE::Passes(step, static_cast<float>(n) * kFrameSeconds);
}

bool TimeAtLeastFrames(const GroupE::MoveStep& step, int32_t n)
{
    const double t = step.context.animation->GetPosition();
    return t >= static_cast<double>(n) * static_cast<double>(kFrameSeconds);
}

void Stand(const GroupE::MoveStep& step) { GroupE::Play(step, kStandMotion); }

void SelectRow(const GroupE::MoveStep& step, int32_t row) { Character::ActContext::SetTargetRow(step.context, row); }

void KeepOrForce(const GroupE::MoveStep& step, int32_t a, int32_t b)
{
    if ((step.Motion() == a || step.Motion() == b) && !step.ended)
        return;
    GroupE::Force(step, a);
}

void EquipBoth(const GroupE::MoveStep& step)
{
    const Math::Vector4 zero{};
    Character::EquipAtPosition(&step.Self(), kKnifeItem, kKnifeJoint, zero);
    Character::EquipAtPosition(&step.Self(), kTorchItem, kTorchJoint, zero);
    Character::SetPartVisible(&step.Self(), kKnifePart, false);
    Character::SetPartVisible(&step.Self(), kTorchPart, false);
}

void ResetFade(const GroupE::MoveStep& step)
{
    Character::CharacterObject& c = step.Self();
    c.transparency = 1.0f;
    c.fade0 = System::FadeTimer{System::FadeTimer::kNoFadeOut, System::FadeTimer::kNoFadeOut, 0.0f, 0.0f};
}

void SetHitPointsAtMost(const GroupE::MoveStep& step, int32_t value)
{
    Character::CharacterObject& c = step.Self();
    c.hitPoints = c.maxHitPoints < value ? c.maxHitPoints : value;
}

bool FaceTargetFromOffsetPoint(const GroupE::MoveStep& step)
{
    Math::Vector4 p;
    if (!GroupE::OffsetPoint(step, &p))
        return false;
    GroupE::FaceTargetFrom(step, p);
    return true;
}

}  // namespace CharacterAct::KILLER_MoveBehavior

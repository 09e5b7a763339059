#include "act/group_d/ouse/ouse_move_steps.h"

#include "character/act/blackboard.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_move_frame.h"
#include "act/group_d/ouse/ouse_behavior.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"

namespace CharacterAct::OUSE_MoveBehavior {
namespace {

// The barrier: ten fragments of the barrier spawner at the head joint.
constexpr int32_t kBarrierFragmentJoint = 12;
constexpr int32_t kBarrierFragmentCount = 10;

}  // namespace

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

void DropBarrierFragments(const MoveFrame& f)
{
    Character::SpawnFragmentsAtPart(&f.Self(), GroupD::kBarrierFragmentKind, kBarrierFragmentJoint, kBarrierFragmentCount);
}

void SetTargetRow(const MoveFrame& f, int32_t row) { Character::ActContext::SetTargetRow(f.context, row); }

bool IsWalking(const MoveFrame& f) { return f.Motion() == kWalkMotion || f.Motion() == kWalkMotionB; }

}  // namespace CharacterAct::OUSE_MoveBehavior

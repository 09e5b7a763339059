// The Check and Run of the HAKAMORI_STAFF's decision nodes and its builder.
// CHECK_STATUS holds the act while its time runs and the staff is neither
// photographed nor reviving; DEAD_REACTION ends it when one of its
// conditions holds; STAND is the fallback, with no time limit.
#include "act/group_d/event_figures/hakamori_staff_behavior.h"

#include "character/act/blackboard.h"
#include "act/group_d/event_figures/figure_steps.h"
#include "act/group_d/event_figures/hakamori_staff_move_root.h"
#include "act/group_d/group_d_builders.h"
#include "act/group_d/group_d_factory.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_node_steps.h"
#include "act/tree_context.h"
#include "character/character_manager.h"

namespace CharacterAct::HAKAMORI_STAFF_ComBehavior {
namespace {

using GroupD::RequestAct;

// The HAKAMORI the staff belongs with.
constexpr int32_t kHakamoriType = 37;
// The first wait, and the time the revive mode holds the act.
constexpr float kStaffWaitTime = 2.0f;
// Horizontal distances to the target that end the first wait: any view,
// and with the view of the player blocked.
constexpr float kStaffFarDistance = 1500.0f;
constexpr float kStaffBlockedFarDistance = 750.0f;
// Pad 0's game actions: keep the act, choose, and the modifier that stands.
constexpr int32_t kStaffPadChooseAction = 9;
constexpr int32_t kStaffPadModifierAction = 8;

}  // namespace

bool CHECK_STATUS::Check(Act::Blackboard& blackboard) { return GroupD::HasTimeLeft(blackboard); }

int32_t CHECK_STATUS::Run(Act::Blackboard& blackboard)
{
    if (GroupD::IsInMode(blackboard, HakamoriStaffMode::REVIVE) || blackboard.FindBool(ActKey::ShotHit))
        return Act::kBehaviorFailure;
    if (Character::CharacterManager::CountOfType(kHakamoriType, false) == 0) {
        blackboard.GetInt(ActKey::Mode) = HakamoriStaffMode::REVIVE;
        blackboard.GetFloat(ActKey::ActTimeLimit) = kStaffWaitTime;
    }
    return Act::kBehaviorSuccess;
}

bool DEAD_REACTION::Check(Act::Blackboard& blackboard)
{
    const float distance = blackboard.FindFloat(ActKey::TargetHorizontalDistance);
    return blackboard.FindBool(ActKey::ShotHit) || GroupD::IsInMode(blackboard, HakamoriStaffMode::REVIVE) ||
           distance >= kStaffFarDistance ||
           (blackboard.FindBool(ActKey::PlayerViewBlocked) && distance >= kStaffBlockedFarDistance);
}

int32_t DEAD_REACTION::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, HakamoriStaffAct::DEAD, Act::kNoTimeLimit);
    return Act::kBehaviorSuccess;
}

int32_t STAND::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, HakamoriStaffAct::STAND, Act::kNoTimeLimit);
    return Act::kBehaviorSuccess;
}

int32_t Initialize::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, HakamoriStaffAct::STAND, kStaffWaitTime);
    EventFigures::ClearFigureCounters(blackboard);
    blackboard.GetInt(ActKey::Mode) = HakamoriStaffMode::WAIT;
    return Act::kBehaviorSuccess;
}

int32_t PAD_CONTROL::Run(Act::Blackboard& blackboard)
{
    int32_t act = HakamoriStaffAct::STAND;
    if (IsPadActionHeld(GroupD::kPadKeepAction))
        act = blackboard.GetInt(ActKey::RequestedAct);
    if (IsPadActionHeld(kStaffPadChooseAction)) {
        if (IsPadActionHeld(kStaffPadModifierAction))
            act = HakamoriStaffAct::STAND;
        else
            blackboard.GetInt(ActKey::Mode) = HakamoriStaffMode::WAIT;
    }
    RequestAct(blackboard, act, 0.0f);
    return Act::kBehaviorSuccess;
}

void BuildRootTree(Root* root)
{
    if (root == nullptr)
        return;
    AddRoleChild<CHECK_STATUS>(root);
    AddRoleChild<DEAD_REACTION>(root);
    AddRoleChild<STAND>(root);
}

void BuildPadTree(PadControl* pad) { GroupD::BuildPadLeafOf<PAD_CONTROL>(pad); }

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    using Nodes = GroupD::KindNodes<Root, HAKAMORI_STAFF_MoveBehavior::Root, Initialize, PadControl, &BuildRootTree,
                                    &BuildPadTree>;
    return GroupD::BuildKind<Nodes>(memory, GroupD::Kind::kHakamoriStaff);
}

}  // namespace CharacterAct::HAKAMORI_STAFF_ComBehavior

// The Check and Run of the SHADOW's decision nodes and its builder. Every
// act it requests has no time limit: an act lasts until a macro replaces
// it or the movement root ends it.
#include "act/group_d/event_figures/shadow_behavior.h"

#include "character/act/blackboard.h"
#include "act/group_d/event_figures/shadow_move_root.h"
#include "act/group_d/group_d_builders.h"
#include "act/group_d/group_d_factory.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_node_steps.h"
#include "act/tree_context.h"

namespace CharacterAct::SHADOW_ComBehavior {
namespace {

using GroupD::RequestAct;

// Pad 0's game actions that walk and clear the SHADOW.
constexpr int32_t kShadowPadWalkAction = 9;
constexpr int32_t kShadowPadClearAction = 10;
// The macros, each requesting the act of its own position.
constexpr int32_t kShadowMacroCount = 4;

// The pad control root is a leaf: nothing below it.
void BuildShadowPad(PadControl*) {}

}  // namespace

bool EVENT::Check(Act::Blackboard& blackboard) { return GroupD::HasMacroRequest(blackboard); }

int32_t EVENT::Run(Act::Blackboard& blackboard)
{
    int32_t& macro = blackboard.GetInt(ActKey::RequestedMacro);
    const int32_t request = macro;
    macro = -1;
    if (request < 0 || request >= kShadowMacroCount)
        return Act::kBehaviorFailure;
    RequestAct(blackboard, request, Act::kNoTimeLimit);
    return Act::kBehaviorSuccess;
}

bool CHECK_STATUS::Check(Act::Blackboard& blackboard) { return GroupD::HasTimeLeft(blackboard); }

int32_t CHECK_STATUS::Run(Act::Blackboard& blackboard)
{
    if (blackboard.FindBool(ActKey::ShotHit) && !GroupD::IsRequested(blackboard, ShadowAct::MOVE))
        RequestAct(blackboard, ShadowAct::MOVE, Act::kNoTimeLimit);
    return Act::kBehaviorSuccess;
}

int32_t STAND::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ShadowAct::STAND, Act::kNoTimeLimit);
    return Act::kBehaviorSuccess;
}

int32_t Initialize::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ShadowAct::STAND, Act::kNoTimeLimit);
    return Act::kBehaviorSuccess;
}

int32_t PadControl::Run(Act::Blackboard& blackboard)
{
    int32_t act = ShadowAct::STAND;
    if (IsPadActionHeld(kShadowPadWalkAction))
        act = ShadowAct::MOVE;
    else if (IsPadActionHeld(kShadowPadClearAction))
        act = ShadowAct::CLEAR;
    RequestAct(blackboard, act, Act::kNoTimeLimit);
    return Act::kBehaviorSuccess;
}

void BuildRootTree(Root* root)
{
    if (root == nullptr)
        return;
    AddRoleChild<EVENT>(root);
    AddRoleChild<CHECK_STATUS>(root);
    AddRoleChild<STAND>(root);
}

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    using Nodes =
        GroupD::KindNodes<Root, SHADOW_MoveBehavior::Root, Initialize, PadControl, &BuildRootTree, &BuildShadowPad>;
    return GroupD::BuildKind<Nodes>(memory, GroupD::Kind::kShadow);
}

}  // namespace CharacterAct::SHADOW_ComBehavior

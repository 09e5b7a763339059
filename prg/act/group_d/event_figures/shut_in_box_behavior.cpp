// The Check and Run of the SHUT_IN_BOX's decision nodes and its builder.
#include "act/group_d/event_figures/shut_in_box_behavior.h"

#include "character/act/blackboard.h"
#include "act/group_d/event_figures/figure_steps.h"
#include "act/group_d/event_figures/shut_in_box_move_root.h"
#include "act/group_d/group_d_builders.h"
#include "act/group_d/group_d_factory.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_node_steps.h"
#include "act/tree_context.h"

namespace CharacterAct::SHUT_IN_BOX_ComBehavior {
namespace {

using GroupD::RequestAct;

// The macros; macro m requests act m + 1.
constexpr int32_t kBoxMacroCount = 6;
// Pad 0's game actions: the four that choose a box act, and the modifiers
// that turn a choice into another act or into standing.
constexpr int32_t kBoxPadOpenAction = 9;
constexpr int32_t kBoxPadMidCloseAction = 10;
constexpr int32_t kBoxPadOpenToMidAction = 11;
constexpr int32_t kBoxPadMidToCloseAction = 12;
constexpr int32_t kBoxPadCloseModifier = 16;
constexpr int32_t kBoxPadFadeModifier = 15;
constexpr int32_t kBoxPadModifierA = 8;
constexpr int32_t kBoxPadModifierB = GroupD::kPadKeepAction;

bool AnyBoxModifierHeld()
{
    return IsPadActionHeld(kBoxPadCloseModifier) || IsPadActionHeld(kBoxPadFadeModifier) ||
           IsPadActionHeld(kBoxPadModifierA) || IsPadActionHeld(kBoxPadModifierB);
}

int32_t PadBoxAct()
{
    if (IsPadActionHeld(kBoxPadOpenAction))
        return AnyBoxModifierHeld() ? ShutInBoxAct::STAND : ShutInBoxAct::BOX_OPEN_LOOP;
    if (IsPadActionHeld(kBoxPadMidCloseAction)) {
        if (IsPadActionHeld(kBoxPadCloseModifier))
            return ShutInBoxAct::BOX_OPEN_TO_CLOSE;
        if (IsPadActionHeld(kBoxPadFadeModifier))
            return ShutInBoxAct::BOX_FADEOUT;
        return AnyBoxModifierHeld() ? ShutInBoxAct::STAND : ShutInBoxAct::BOX_MIDCLOSE_LOOP;
    }
    if (IsPadActionHeld(kBoxPadOpenToMidAction))
        return AnyBoxModifierHeld() ? ShutInBoxAct::STAND : ShutInBoxAct::BOX_OPEN_TO_MIDCLOSE;
    if (IsPadActionHeld(kBoxPadMidToCloseAction))
        return AnyBoxModifierHeld() ? ShutInBoxAct::STAND : ShutInBoxAct::BOX_MIDCLOSE_TO_CLOSE;
    return ShutInBoxAct::STAND;
}

}  // namespace

bool EVENT::Check(Act::Blackboard& blackboard)
{
    return GroupD::HasMacroRequest(blackboard) || GroupD::IsInMode(blackboard, ShutInBoxMode::EVENT);
}

bool CHECK_EVENT_BEGIN::Check(Act::Blackboard& blackboard) { return GroupD::HasMacroRequest(blackboard); }

int32_t CHECK_EVENT_BEGIN::Run(Act::Blackboard& blackboard)
{
    int32_t& macro = blackboard.GetInt(ActKey::RequestedMacro);
    const int32_t request = macro;
    macro = -1;
    if (request < 0 || request >= kBoxMacroCount)
        return Act::kBehaviorFailure;
    blackboard.GetInt(ActKey::Mode) = ShutInBoxMode::EVENT;
    RequestAct(blackboard, request + 1, Act::kNoTimeLimit);
    return Act::kBehaviorSuccess;
}

int32_t CHECK_EVENT_END::Run(Act::Blackboard& blackboard)
{
    if (GroupD::HasTimeLeft(blackboard))
        return Act::kBehaviorSuccess;
    blackboard.GetInt(ActKey::Mode) = ShutInBoxMode::NORMAL;
    return Act::kBehaviorFailure;
}

int32_t STAND::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ShutInBoxAct::STAND, Act::kNoTimeLimit);
    return Act::kBehaviorSuccess;
}

int32_t Initialize::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ShutInBoxAct::STAND, Act::kNoTimeLimit);
    EventFigures::ClearFigureCounters(blackboard);
    return Act::kBehaviorFailure;
}

int32_t PAD_CONTROL::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, PadBoxAct(), 0.0f);
    return Act::kBehaviorSuccess;
}

void BuildRootTree(Root* root)
{
    if (root == nullptr)
        return;
    if (auto* event = AddRoleChild<EVENT>(root)) {
        AddRoleChild<CHECK_EVENT_BEGIN>(event);
        AddRoleChild<CHECK_EVENT_END>(event);
    }
    AddRoleChild<STAND>(root);
}

void BuildPadTree(PadControl* pad) { GroupD::BuildPadLeafOf<PAD_CONTROL>(pad); }

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    using Nodes =
        GroupD::KindNodes<Root, SHUT_IN_BOX_MoveBehavior::Root, Initialize, PadControl, &BuildRootTree, &BuildPadTree>;
    return GroupD::BuildKind<Nodes>(memory, GroupD::Kind::kShutInBox);
}

}  // namespace CharacterAct::SHUT_IN_BOX_ComBehavior

// The shape of JISHOU_G's combat tree. Every node is made with weight 1; a
// node that cannot be allocated is left out with its subtree (and counted),
// and the range actions keep what they built by role.
#include "act/ghost_tree_helpers.h"
#include "act/group_f/jishou_g/jishou_g_nodes.h"
#include "act/group_f/jishou_g_shared_nodes.h"

namespace CharacterAct::JISHOU_G_ComBehavior {
namespace {

template <class T>
T* Add(Act::CompositeBehaviorNode* parent)
{
    return AddRoleChild<T>(parent);
}

void AddStatusAndReactions(Root* root)
{
    if (auto* event = Add<EVENT>(root)) {
        Add<CHECK_EVENT_BEGIN>(event);
        Add<CHECK_EVENT_END>(event);
    }
    Add<GRASP>(root);
    if (auto* buddy = Add<BUDDY_GRASP_TRANSITION>(root))
        Add<BUDDY_TO_SAFE>(buddy);
    Add<CHECK_STATUS>(root);
    Add<MORROW_REACTION>(root);
    Add<DAMAGE_REACTION_L>(root);
    Add<DEAD_REACTION>(root);
    if (auto* shot = Add<DAMAGE_REACTION_S>(root)) {
        if (auto* counter = Add<DAMAGE_COUNTER>(shot)) {
            Add<FEINT_ATTACK>(counter);
            Add<DASH_GRAPPLE_IMMEDIATE>(counter);
        }
    }
}

void AddTransitions(Root* root)
{
    if (auto* t = Add<DAMAGE_TRANSITION>(root))
        Add<SUICIDE>(t);
    if (auto* t = Add<WARP_TRANSITION>(root))
        Add<STAND>(t);
    if (auto* t = Add<FEINT_TRANSITION>(root))
        Add<DASH_GRAPPLE_IMMEDIATE>(t);
    Add<SAFE_WARP>(root);
    if (auto* t = Add<CHECK_DOWN>(root))
        Add<DOWN_GRAPPLE>(t);
    if (auto* t = Add<CHECK_RESET_WARP>(root))
        Add<WARP_RANDOM>(t);
    if (auto* t = Add<MOVE_TURN>(root)) {
        Add<TURN_LEFT>(t);
        Add<TURN_RIGHT>(t);
    }
    if (auto* t = Add<ATTACK_TRANSITION>(root))
        Add<MOVE_BACK>(t);
    Add<BUDDY_GRAPPLE>(root);
}

void AddSuicidedMode(Root* root)
{
    auto* mode = Add<SUICIDED_MODE>(root);
    if (mode == nullptr)
        return;
    if (auto* s = Add<SUICIDED_SHORT_RANGE_ACTION>(mode)) {
        using R = SUICIDED_SHORT_RANGE_ACTION;
        s->SetRole(R::kMoveBack, Add<MOVE_BACK>(s));
        s->SetRole(R::kFeintAttack, Add<FEINT_ATTACK>(s));
        s->SetRole(R::kDashGrappleImmediate, Add<DASH_GRAPPLE_IMMEDIATE>(s));
        s->SetRole(R::kDashAttack, Add<DASH_ATTACK>(s));
    }
    if (auto* s = Add<SUICIDED_MIDDLE_RANGE_ACTION>(mode)) {
        using R = SUICIDED_MIDDLE_RANGE_ACTION;
        s->SetRole(R::kMoveToTarget, Add<MOVE_TO_TARGET>(s));
        s->SetRole(R::kFeintRight, Add<FEINT_RIGHT>(s));
        s->SetRole(R::kFeintAttack, Add<FEINT_ATTACK>(s));
        s->SetRole(R::kDashGrapple, Add<DASH_GRAPPLE>(s));
        s->SetRole(R::kDashAttack, Add<DASH_ATTACK>(s));
    }
    if (auto* s = Add<SUICIDED_LONG_RANGE_ACTION>(mode)) {
        using R = SUICIDED_LONG_RANGE_ACTION;
        s->SetRole(R::kMoveToTarget, Add<MOVE_TO_TARGET>(s));
        s->SetRole(R::kFeintRight, Add<FEINT_RIGHT>(s));
        s->SetRole(R::kDashAttack, Add<DASH_ATTACK>(s));
    }
}

void AddLiveMode(Root* root)
{
    auto* mode = Add<LIVE_MODE>(root);
    if (mode == nullptr)
        return;
    if (auto* s = Add<LIVE_SHORT_RANGE_ACTION>(mode)) {
        using R = LIVE_SHORT_RANGE_ACTION;
        s->SetRole(R::kMoveBack, Add<MOVE_BACK>(s));
        s->SetRole(R::kSuicide, Add<SUICIDE>(s));
    }
    if (auto* s = Add<LIVE_MIDDLE_RANGE_ACTION>(mode)) {
        using R = LIVE_MIDDLE_RANGE_ACTION;
        s->SetRole(R::kMoveToTarget, Add<MOVE_TO_TARGET>(s));
        s->SetRole(R::kLiveDashGrapple, Add<LIVE_DASH_GRAPPLE>(s));
        s->SetRole(R::kSuicide, Add<SUICIDE>(s));
        s->SetRole(R::kAttack, Add<ATTACK>(s));
    }
    if (auto* s = Add<LIVE_LONG_RANGE_ACTION>(mode)) {
        using R = LIVE_LONG_RANGE_ACTION;
        s->SetRole(R::kMoveToTarget, Add<MOVE_TO_TARGET>(s));
        s->SetRole(R::kLiveDashGrapple, Add<LIVE_DASH_GRAPPLE>(s));
        s->SetRole(R::kSuicide, Add<SUICIDE>(s));
    }
}

}  // namespace

void BuildRootTree(Root* root)
{
    if (root == nullptr)
        return;
    AddStatusAndReactions(root);
    AddTransitions(root);
    AddSuicidedMode(root);
    AddLiveMode(root);
    Add<STAND>(root);
}

}  // namespace CharacterAct::JISHOU_G_ComBehavior

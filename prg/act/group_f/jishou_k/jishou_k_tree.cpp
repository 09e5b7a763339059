// The shape of JISHOU_K's combat tree. Every node is made with weight 1
// unless the tree gives another (the knife and neck modes' children); a
// node that cannot be allocated is left out with its subtree (and
// counted), and the weighting composites keep what they built by role.
#include "act/ghost_tree_helpers.h"
#include "act/group_f/jishou_k/jishou_k_nodes.h"
#include "act/group_f/jishou_k_shared_nodes.h"

namespace CharacterAct::JISHOU_K_ComBehavior {
namespace {

// The construction weights of the knife and neck modes' children.
constexpr int32_t kKnifeShortGrapple = 60;
constexpr int32_t kKnifeLongApproach = 30;
constexpr int32_t kKnifeLongGrapple = 30;
constexpr int32_t kBuiltNeckDraw = 35;
constexpr int32_t kBuiltNeckWarp = 55;
constexpr int32_t kBuiltNeckFeint = 10;

template <class T>
T* Add(Act::CompositeBehaviorNode* parent)
{
    return AddRoleChild<T>(parent);
}

template <class T>
T* AddWeighted(Act::CompositeBehaviorNode* parent, int32_t weight)
{
    T* node = Add<T>(parent);
    SetRoleWeight(node, weight);
    return node;
}

void AddStatusAndReactions(Root* root)
{
    if (auto* event = Add<EVENT>(root)) {
        Add<CHECK_EVENT_BEGIN>(event);
        Add<GRASP>(event);
        Add<CHECK_EVENT_END>(event);
    }
    Add<GRASP>(root);
    if (auto* buddy = Add<BUDDY_GRASP_TRANSITION>(root))
        Add<BUDDY_TO_SAFE>(buddy);
    Add<CHECK_STATUS>(root);
    Add<MORROW_REACTION>(root);
    Add<DAMAGE_REACTION_L>(root);
    Add<DEAD_REACTION>(root);
    auto* shot = Add<DAMAGE_REACTION_S>(root);
    auto* counter = shot != nullptr ? Add<DAMAGE_COUNTER>(shot) : nullptr;
    if (counter == nullptr)
        return;
    if (auto* s = Add<SHORT_RANGE_COUNTER>(counter)) {
        Add<ATTACK>(s);
        Add<FEINT_ATTACK>(s);
        Add<DASH_GRAPPLE_IMMEDIATE>(s);
    }
    if (auto* s = Add<MIDDLE_RANGE_COUNTER>(counter))
        Add<FEINT_ATTACK>(s);
    if (auto* s = Add<LONG_RANGE_COUNTER>(counter))
        Add<MOVE_TO_TARGET>(s);
}

void AddTransitions(Root* root)
{
    if (auto* t = Add<WARP_TRANSITION>(root))
        Add<STAND>(t);
    if (auto* t = Add<FEINT_TRANSITION>(root))
        Add<DASH_GRAPPLE_IMMEDIATE>(t);
    if (auto* t = Add<DRAW_KNIFE_TRANSITION>(root))
        Add<SUICIDE_GRAPPLE>(t);
    if (auto* t = Add<CHECK_RESET_WARP>(root)) {
        if (auto* warp = Add<MOVE_WARP>(t)) {
            Add<FRONT_MOVE_WARP>(warp);
            Add<BACK_MOVE_WARP>(warp);
            Add<WARP_RANDOM>(warp);
        }
    }
    Add<SAFE_WARP>(root);
    if (auto* t = Add<CHECK_DOWN>(root))
        Add<DOWN_GRAPPLE>(t);
    if (auto* t = Add<MOVE_TURN>(root)) {
        Add<TURN_LEFT>(t);
        Add<TURN_RIGHT>(t);
    }
    Add<BUDDY_GRAPPLE>(root);
}

void AddKnifeModes(Root* root)
{
    if (auto* mode = Add<KNIFE_MODE>(root)) {
        if (auto* s = Add<KNIFE_MODE_SHORT_RANGE_ACTION>(mode))
            AddWeighted<SUICIDE_GRAPPLE>(s, kKnifeShortGrapple);
        if (auto* s = Add<KNIFE_MODE_LONG_RANGE_ACTION>(mode)) {
            AddWeighted<MOVE_TO_TARGET>(s, kKnifeLongApproach);
            AddWeighted<SUICIDE_GRAPPLE>(s, kKnifeLongGrapple);
        }
    }
    if (auto* neck = Add<NECK_MODE>(root)) {
        neck->SetRole(NECK_MODE::kDrawKnife, AddWeighted<DRAW_KNIFE>(neck, kBuiltNeckDraw));
        neck->SetRole(NECK_MODE::kWarpRandom, AddWeighted<WARP_RANDOM>(neck, kBuiltNeckWarp));
        neck->SetRole(NECK_MODE::kFeintAttack, AddWeighted<FEINT_ATTACK>(neck, kBuiltNeckFeint));
    }
}

void AddNormalMode(Root* root)
{
    auto* mode = Add<NORMAL_MODE>(root);
    if (mode == nullptr)
        return;
    if (auto* s = Add<NORMAL_MODE_SHORT_RANGE_ACTION>(mode)) {
        using R = NORMAL_MODE_SHORT_RANGE_ACTION;
        s->SetRole(R::kWarpDrawKnife, Add<WARP_DRAW_KNIFE>(s));
        s->SetRole(R::kMoveBack, Add<MOVE_BACK>(s));
        s->SetRole(R::kFeintRight, Add<FEINT_RIGHT>(s));
        s->SetRole(R::kFeintAttack, Add<FEINT_ATTACK>(s));
        s->SetRole(R::kAttack, Add<ATTACK>(s));
    }
    if (auto* s = Add<NORMAL_MODE_MIDDLE_RANGE_ACTION>(mode)) {
        using R = NORMAL_MODE_MIDDLE_RANGE_ACTION;
        s->SetRole(R::kWarpDrawKnife, Add<WARP_DRAW_KNIFE>(s));
        s->SetRole(R::kMoveToTarget, Add<MOVE_TO_TARGET>(s));
        s->SetRole(R::kFeintRight, Add<FEINT_RIGHT>(s));
        s->SetRole(R::kFeintAttack, Add<FEINT_ATTACK>(s));
        s->SetRole(R::kDashAttack, Add<DASH_ATTACK>(s));
        s->SetRole(R::kDashGrapple, Add<DASH_GRAPPLE>(s));
    }
    if (auto* s = Add<NORMAL_MODE_LONG_RANGE_ACTION>(mode)) {
        using R = NORMAL_MODE_LONG_RANGE_ACTION;
        s->SetRole(R::kWarpDrawKnife, Add<WARP_DRAW_KNIFE>(s));
        s->SetRole(R::kMoveToTarget, Add<MOVE_TO_TARGET>(s));
    }
}

}  // namespace

void BuildRootTree(Root* root)
{
    if (root == nullptr)
        return;
    AddStatusAndReactions(root);
    AddTransitions(root);
    AddKnifeModes(root);
    AddNormalMode(root);
    Add<STAND>(root);
}

}  // namespace CharacterAct::JISHOU_K_ComBehavior

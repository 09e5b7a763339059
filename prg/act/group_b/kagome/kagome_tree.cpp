// The shape of KAGOME's decision tree. Composites are made with priority 1,
// leaves with weight 1 unless a weight is given; a node that cannot be
// allocated is left out with its subtree (and counted), and the weighting
// composites keep what they built by role.
#include "act/ghost_tree_helpers.h"
#include "act/group_b/kagome/kagome_behavior.h"
#include "act/group_b/kagome/kagome_leaves.h"
#include "act/group_b/kagome/kagome_node_steps.h"
#include "act/group_b/kagome/kagome_selectors.h"

namespace CharacterAct::KAGOME_ComBehavior {
namespace {

// The weights the builder gives: a child left out of the draw until its
// parent weighs it, and the two halves of the drift after a reaction.
constexpr int32_t kWeighedAtRun = 0;
constexpr int32_t kDriftHalf = 50;

template <class T>
T* Add(Act::CompositeBehaviorNode* parent, int32_t weight = kBuiltWeight)
{
    return AddRoleChild<T>(parent, weight);
}

Act::BehaviorNode* AddMoveNormal(Act::CompositeBehaviorNode* parent)
{
    auto* node = Add<MOVE_NORMAL>(parent);
    if (node != nullptr) {
        Add<MOVE_BACKWARD>(node);
        Add<MOVE_TO_TARGET>(node);
    }
    return node;
}

Act::BehaviorNode* AddMoveSideways(Act::CompositeBehaviorNode* parent)
{
    auto* node = Add<MOVE_SIDEWAYS>(parent);
    if (node != nullptr) {
        Add<MOVE_LEFT>(node);
        Add<MOVE_RIGHT>(node);
    }
    return node;
}

Act::BehaviorNode* AddMoveUpDown(Act::CompositeBehaviorNode* parent)
{
    auto* node = Add<MOVE_UP_DOWN>(parent);
    if (node != nullptr) {
        node->SetRole(MOVE_UP_DOWN::kMoveUp, Add<MOVE_UP>(node));
        node->SetRole(MOVE_UP_DOWN::kMoveDown, Add<MOVE_DOWN>(node));
    }
    return node;
}

Act::BehaviorNode* AddWarpRandom(Act::CompositeBehaviorNode* parent)
{
    auto* node = Add<WARP_RANDOM>(parent);
    if (node != nullptr) {
        Add<WARP_RANDOM_S>(node);
        Add<WARP_RANDOM_M>(node);
        Add<WARP_RANDOM_L>(node);
    }
    return node;
}

// The attacks every angry and savage range selector holds, in role order.
template <class R>
void AddAttacks(R* s)
{
    s->SetRole(R::kDashAttack, Add<DASH_ATTACK>(s));
    s->SetRole(R::kHairAttack, Add<HAIR_ATTACK>(s));
    s->SetRole(R::kWarpChaseAttack, Add<WARP_CHASE_ATTACK>(s));
    s->SetRole(R::kWarpDashAttack, Add<WARP_DASH_ATTACK>(s));
}

// The grapple warps of the savage range selectors, in role order.
template <class R>
void AddGrappleWarps(R* s)
{
    s->SetRole(R::kWarpLieGrapple, Add<WARP_LIE_GRAPPLE>(s));
    s->SetRole(R::kWarpUpsidedownGrapple, Add<WARP_UPSIDEDOWN_GRAPPLE>(s));
    s->SetRole(R::kWarpDisturb, Add<WARP_DISTURB>(s));
}

void AddEvent(Root* root)
{
    if (auto* event = Add<EVENT>(root)) {
        Add<CHECK_EVENT_BEGIN>(event);
        Add<GRASP>(event);
        Add<CHECK_EVENT_END>(event);
    }
    Add<GRASP>(root);
    if (auto* buddy = Add<BUDDY_GRASP_TRANSITION>(root))
        Add<BUDDY_TO_SAFE>(buddy);
}

void AddReactions(Root* root)
{
    Add<CHECK_STATUS>(root);
    Add<MORROW_REACTION>(root);
    Add<DAMAGE_REACTION>(root);
    Add<DEAD_REACTION>(root);
    if (auto* shot = Add<DAMAGE_REACTION_S>(root)) {
        if (auto* counter = Add<COUNTER_ATTACK>(shot)) {
            counter->SetRole(COUNTER_ATTACK::kWarpChaseAttack, Add<WARP_CHASE_ATTACK>(counter));
            counter->SetRole(COUNTER_ATTACK::kWarpDashAttack, Add<WARP_DASH_ATTACK>(counter));
            counter->SetRole(COUNTER_ATTACK::kWarpLieGrapple, Add<WARP_LIE_GRAPPLE>(counter, kWeighedAtRun));
            counter->SetRole(COUNTER_ATTACK::kWarpDisturb, Add<WARP_DISTURB>(counter, kWeighedAtRun));
        }
    }
    if (auto* drift = Add<DAMAGE_REACTION_TRANSITION>(root)) {
        Add<DAMAGE_MOVE_LEFT>(drift, kDriftHalf);
        Add<DAMAGE_MOVE_RIGHT>(drift, kDriftHalf);
    }
    if (auto* writhe = Add<WRITHE_TRANSITION>(root))
        Add<WARP_FAST_RISE>(writhe);
    Add<WARP_TRANSITION>(root);
}

void AddCorrections(Root* root)
{
    Add<DOWN_GRAPPLE>(root);
    Add<SAFE_WARP>(root);
    Add<ATTACK_TRANSITION>(root);
    if (auto* overlap = Add<OVERLAP_CHECK>(root)) {
        overlap->SetRole(OVERLAP_CHECK::kMoveBackward, Add<MOVE_BACKWARD>(overlap));
        overlap->SetRole(OVERLAP_CHECK::kMoveLeft, Add<MOVE_LEFT>(overlap));
        overlap->SetRole(OVERLAP_CHECK::kMoveRight, Add<MOVE_RIGHT>(overlap));
        overlap->SetRole(OVERLAP_CHECK::kMoveToTarget, Add<MOVE_TO_TARGET>(overlap));
    }
    if (auto* turn = Add<TURN>(root)) {
        Add<TURN_LEFT>(turn);
        Add<TURN_RIGHT>(turn);
    }
    Add<TOO_HIGH_CHECK>(root);
    Add<BUDDY_GRAPPLE>(root);
}

void AddNormalMode(Root* root)
{
    auto* mode = Add<NORMAL_ACTION>(root);
    if (mode == nullptr)
        return;
    if (auto* s = Add<NORMAL_LONG_RANGE_ACTION>(mode)) {
        using R = NORMAL_LONG_RANGE_ACTION;
        s->SetRole(R::kMoveNormal, AddMoveNormal(s));
        s->SetRole(R::kMoveSideways, AddMoveSideways(s));
        s->SetRole(R::kMoveUpDown, AddMoveUpDown(s));
    }
    if (auto* s = Add<NORMAL_SHORT_RANGE_ACTION>(mode)) {
        using R = NORMAL_SHORT_RANGE_ACTION;
        s->SetRole(R::kChaseAttack, Add<CHASE_ATTACK>(s));
        s->SetRole(R::kMoveNormal, AddMoveNormal(s));
        s->SetRole(R::kMoveSideways, AddMoveSideways(s));
    }
    AddMoveSideways(mode);
}

void AddAngryMode(Root* root)
{
    auto* mode = Add<ANGRY_ACTION>(root);
    if (mode == nullptr)
        return;
    if (auto* s = Add<ANGRY_LONG_RANGE_ACTION>(mode)) {
        using R = ANGRY_LONG_RANGE_ACTION;
        AddAttacks(s);
        s->SetRole(R::kMoveNormal, AddMoveNormal(s));
        s->SetRole(R::kMoveSideways, AddMoveSideways(s));
        s->SetRole(R::kMoveUpDown, AddMoveUpDown(s));
        s->SetRole(R::kWarpRandom, AddWarpRandom(s));
        s->SetRole(R::kWarpFake, Add<WARP_FAKE>(s));
    }
    if (auto* s = Add<ANGRY_SHORT_RANGE_ACTION>(mode)) {
        using R = ANGRY_SHORT_RANGE_ACTION;
        s->SetRole(R::kChaseAttack, Add<CHASE_ATTACK>(s));
        AddAttacks(s);
        s->SetRole(R::kMoveNormal, AddMoveNormal(s));
        s->SetRole(R::kMoveSideways, AddMoveSideways(s));
        s->SetRole(R::kWarpRandom, AddWarpRandom(s));
    }
    AddMoveSideways(mode);
}

void AddSavageMode(Root* root)
{
    auto* mode = Add<SAVEGE_ACTION>(root);
    if (mode == nullptr)
        return;
    if (auto* s = Add<SAVAGE_LONG_RANGE_ACTION>(mode)) {
        using R = SAVAGE_LONG_RANGE_ACTION;
        AddAttacks(s);
        AddGrappleWarps(s);
        s->SetRole(R::kMoveNormal, AddMoveNormal(s));
        s->SetRole(R::kMoveSideways, AddMoveSideways(s));
        s->SetRole(R::kWarpRandom, AddWarpRandom(s));
        s->SetRole(R::kWarpFake, Add<WARP_FAKE>(s));
        s->SetRole(R::kWrithe, Add<WRITHE>(s));
    }
    if (auto* s = Add<SAVAGE_SHORT_RANGE_ACTION>(mode)) {
        using R = SAVAGE_SHORT_RANGE_ACTION;
        s->SetRole(R::kChaseAttack, Add<CHASE_ATTACK>(s));
        AddAttacks(s);
        AddGrappleWarps(s);
        s->SetRole(R::kWarpRandom, AddWarpRandom(s));
        s->SetRole(R::kWarpFake, Add<WARP_FAKE>(s));
    }
    AddMoveSideways(mode);
}

}  // namespace

void BuildRootTree(Root* root)
{
    if (root == nullptr)
        return;
    AddEvent(root);
    AddReactions(root);
    AddCorrections(root);
    AddNormalMode(root);
    AddAngryMode(root);
    AddSavageMode(root);
    Add<STAND>(root);
}

}  // namespace CharacterAct::KAGOME_ComBehavior

// The shape of KUBITSURI_K's combat tree. Every node is made with weight 1;
// a node that cannot be allocated is left out with its subtree (and
// counted), and the weighting composites keep what they built by role. The
// hanging and the ground mode subtrees have builders of their own.
#include "act/ghost_tree_helpers.h"
#include "act/group_f/kubitsuri_k/kubitsuri_k_nodes.h"
#include "act/group_f/kubitsuri_k_shared_nodes.h"

namespace CharacterAct::KUBITSURI_K_ComBehavior {
namespace {

template <class T>
T* Add(Act::CompositeBehaviorNode* parent)
{
    return AddRoleChild<T>(parent);
}

Act::BehaviorNode* AddHangedMoveWarp(Act::CompositeBehaviorNode* parent)
{
    auto* node = Add<HANGED_MOVE_WARP>(parent);
    if (node != nullptr) {
        Add<HANGED_MOVE_WARP_LEFT>(node);
        Add<HANGED_MOVE_WARP_RIGHT>(node);
    }
    return node;
}

void AddEventAndStatus(Root* root)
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
}

void AddReactions(Root* root)
{
    Add<HANGED_DEAD_REACTION>(root);
    Add<MORROW_REACTION>(root);
    Add<DAMAGE_REACTION_L>(root);
    Add<GROUND_DEAD_REACTION>(root);
    if (auto* shot = Add<DAMAGE_REACTION_S>(root)) {
        if (auto* counter = Add<HANGED_COUNTER_ATTACK>(shot))
            Add<HANGED_HURL_ATTACK>(counter);
        if (auto* counter = Add<GROUND_COUNTER_ATTACK>(shot))
            Add<CHOKING_GRAPPLE>(counter);
    }
}

void AddTransitions(Root* root)
{
    if (auto* t = Add<HIT_ROPE_TRANSITION>(root))
        Add<CHANCE>(t);
    if (auto* t = Add<DAMAGE_TRANSITION_GROUND>(root))
        Add<GROUND_MOVE_WARP>(t);
    if (auto* t = Add<DAMAGE_TRANSITION_FLYING>(root))
        AddHangedMoveWarp(t);
    if (auto* t = Add<CHANCE_TRANSITION>(root)) {
        if (auto* turn = Add<MOVE_TURN>(t)) {
            Add<TURN_LEFT>(turn);
            Add<TURN_RIGHT>(turn);
        }
    }
    Add<WARP_TRANSITION>(root);
    Add<SAFE_WARP>(root);
    Add<BUDDY_GRAPPLE>(root);
    if (auto* trap = Add<TRAP_MODE>(root))
        Add<FACE_TO_TARGET>(trap);
}

}  // namespace

void BuildHangedMode(Act::CompositeBehaviorNode* root)
{
    auto* mode = Add<HANGED_MODE>(root);
    if (mode == nullptr)
        return;
    Add<HANGED_DOWN_GRAPPLE>(mode);
    if (auto* t = Add<HANGED_ATTACK_TRANSITION>(mode))
        Add<WARP_RANDOM>(t);
    if (auto* t = Add<FACE_TO_TARGET_TRANSITION>(mode)) {
        using R = FACE_TO_TARGET_TRANSITION;
        t->SetRole(R::kFaceUp, Add<FACE_UP>(t));
        t->SetRole(R::kWarpRandom, Add<WARP_RANDOM>(t));
        t->SetRole(R::kHurlWarp, Add<HANGED_HURL_ATTACK_WARP>(t));
    }
    if (auto* t = Add<FACE_UP_TRANSITION>(mode))
        Add<HANG_UP_GRAPPLE_WARP>(t);
    if (auto* s = Add<HANGED_SHORT_RANGE_ACTION>(mode)) {
        using R = HANGED_SHORT_RANGE_ACTION;
        s->SetRole(R::kMoveWarp, AddHangedMoveWarp(s));
        s->SetRole(R::kHurl, Add<HANGED_HURL_ATTACK>(s));
        s->SetRole(R::kHurlMoveWarp, Add<HANGED_HURL_ATTACK_MOVE_WARP>(s));
        s->SetRole(R::kSlideBack, Add<HANGED_MOVE_SLIDE_BACK>(s));
        s->SetRole(R::kFaceUp, Add<FACE_UP>(s));
    }
    if (auto* s = Add<HANGED_MIDDLE_RANGE_ACTION>(mode)) {
        using R = HANGED_MIDDLE_RANGE_ACTION;
        s->SetRole(R::kMoveToTarget, Add<HANGED_MOVE_TO_TARGET>(s));
        s->SetRole(R::kCloseWarp, Add<HANGED_CLOSE_TO_TARGET_WARP>(s));
        s->SetRole(R::kSlideForward, Add<HANGED_MOVE_SLIDE_FORWARD>(s));
        s->SetRole(R::kSlideLeft, Add<HANGED_MOVE_SLIDE_LEFT>(s));
        s->SetRole(R::kSlideRight, Add<HANGED_MOVE_SLIDE_RIGHT>(s));
        s->SetRole(R::kMoveWarp, AddHangedMoveWarp(s));
        s->SetRole(R::kHurl, Add<HANGED_HURL_ATTACK>(s));
        s->SetRole(R::kHurlMoveWarp, Add<HANGED_HURL_ATTACK_MOVE_WARP>(s));
        s->SetRole(R::kFaceUp, Add<FACE_UP>(s));
    }
    if (auto* s = Add<HANGED_LONG_RANGE_ACTION>(mode)) {
        using R = HANGED_LONG_RANGE_ACTION;
        s->SetRole(R::kMoveToTarget, Add<HANGED_MOVE_TO_TARGET>(s));
        s->SetRole(R::kCloseWarp, Add<HANGED_CLOSE_TO_TARGET_WARP>(s));
        s->SetRole(R::kSlideForward, Add<HANGED_MOVE_SLIDE_FORWARD>(s));
        s->SetRole(R::kSlideLeft, Add<HANGED_MOVE_SLIDE_LEFT>(s));
        s->SetRole(R::kSlideRight, Add<HANGED_MOVE_SLIDE_RIGHT>(s));
        s->SetRole(R::kMoveWarp, AddHangedMoveWarp(s));
        s->SetRole(R::kHurlMoveWarp, Add<HANGED_HURL_ATTACK_MOVE_WARP>(s));
        s->SetRole(R::kFaceUp, Add<FACE_UP>(s));
    }
}

void BuildGroundMode(Act::CompositeBehaviorNode* root)
{
    auto* mode = Add<GROUND_MODE>(root);
    if (mode == nullptr)
        return;
    Add<GROUND_DOWN_GRAPPLE>(mode);
    if (auto* t = Add<GROUND_ATTACK_TRANSITION>(mode)) {
        Add<GROUND_MOVE_BACK>(t);
        Add<GROUND_MOVE_WARP>(t);
    }
    if (auto* s = Add<GROUND_SHORT_RANGE_ACTION>(mode)) {
        using R = GROUND_SHORT_RANGE_ACTION;
        s->SetRole(R::kChoke, Add<CHOKING_GRAPPLE>(s));
        s->SetRole(R::kMoveBack, Add<GROUND_MOVE_BACK>(s));
        s->SetRole(R::kMoveWarp, Add<GROUND_MOVE_WARP>(s));
    }
    if (auto* s = Add<GROUND_LONG_RANGE_ACTION>(mode)) {
        using R = GROUND_LONG_RANGE_ACTION;
        s->SetRole(R::kMoveToTarget, Add<GROUND_MOVE_TO_TARGET>(s));
        s->SetRole(R::kMoveWarp, Add<GROUND_MOVE_WARP>(s));
    }
}

void BuildRootTree(Root* root)
{
    if (root == nullptr)
        return;
    AddEventAndStatus(root);
    AddReactions(root);
    AddTransitions(root);
    BuildHangedMode(root);
    BuildGroundMode(root);
    Add<STAND>(root);
}

}  // namespace CharacterAct::KUBITSURI_K_ComBehavior

// The shape of KILLER's combat tree at the top level, its transitions and
// lost-target subtrees, and its builder. Children stand in the order
// given; a node that cannot be had is left out with its subtree (and
// counted), and the rest is built.
#include "act/group_e/group_e_builders.h"
#include "act/group_e/killer/killer_decide_steps.h"
#include "act/group_e/killer/killer_mode_nodes.h"
#include "act/group_e/killer/killer_move_root.h"
#include "act/story_actor/story_actor_builder.h"
#include "qmgl/core/math/random_index.h"
#include "qmx/math/random.h"

namespace CharacterAct::KILLER_ComBehavior {
namespace {

// The weights the small hit's counter and the warp's follow-ups are
// built with.
constexpr int32_t kCounterWeight = 100;
constexpr int32_t kWarpBloodWeight = 20;
constexpr int32_t kWarpStandWeight = 80;
// The pick of two acts: the first from this draw on.
constexpr float kPickFirstFrom = 0.5f;
// The lost-target countdown's range of decide steps.
constexpr int32_t kLostStepsLow = 200;
constexpr int32_t kLostStepsHigh = 400;

void AddTopOfRoot(Root* root)
{
    AddKillerNode<EVENT>(root);
    AddKillerNode<GRASP>(root);
    if (auto* grasp = AddKillerNode<BUDDY_GRASP_TRANSITION>(root))
        AddKillerNode<BUDDY_TO_SAFE>(grasp);
    AddKillerNode<CHECK_STATUS>(root);
    AddKillerNode<DEAD_REACTION>(root);
    AddDamageReactionL(root);
    AddKillerNode<HIDE_DAMAGE_REACTION_S>(root);
    AddKillerNode<BURN_DEAD>(root);
    AddKillerNode<RUN_AWAY>(root);
    AddKillerNode<RUN_AWAY_TURN>(root);
    AddKillerNode<BURN>(root);
    if (auto* small = AddKillerNode<DAMAGE_REACTION_S>(root))
        AddKillerNode<COUNTER_ATTACK>(small, kCounterWeight);
}

void AddRestOfRoot(Root* root)
{
    BuildTransitions(AddKillerNode<TRANSITIONS>(root));
    BuildCheckLost(AddKillerNode<CHECK_LOST>(root));
    AddKillerNode<SAFE_WARP>(root);
    AddKillerNode<BUDDY_GRAPPLE>(root);
    BuildHideMode(AddKillerNode<HIDE_MODE>(root));
    BuildCombatMode(AddKillerNode<COMBAT_MODE>(root));
    AddKillerNode<STAND>(root);
}

struct KillerNodes {
    using ComRoot = Root;
    using MoveRoot = KILLER_MoveBehavior::Root;
    using Initialize = KILLER_ComBehavior::Initialize;
    using PadRoot = PadControl;

    static void BuildCom(Root* root) { BuildRootTree(root); }
    static void BuildPad(PadControl* pad)
    {
        if (pad == nullptr)
            return;
        // A large hit still plays its reaction under the pad.
        AddDamageReactionL(pad);
        AddKillerNode<PAD_CONTROL>(pad);
    }
};

}  // namespace

int32_t PickOf(int32_t first, int32_t second) { return qmx::math::RandomFloat() >= kPickFirstFrom ? first : second; }

float Spread(float base, float spread) { return GroupE::DrawSpan(GroupE::Span{base, spread}); }

void SetWarp(Act::Blackboard& bb, float distance, float angle)
{
    bb.GetFloat(KeysE::kWarpDistance) = distance;
    bb.GetFloat(KeysE::kWarpAngle) = angle;
}

void ResetUrges(Act::Blackboard& bb)
{
    bb.GetInt(KeysE::kAttackUrge) = 0;
    bb.GetInt(KeysE::kApproachUrge) = 0;
    bb.GetInt(KeysE::kWaitUrge) = 0;
}

void RestartLostCounter(Act::Blackboard& bb)
{
    bb.GetInt(KeysE::kKindCounter) = Math::RandomIntRange(kLostStepsLow, kLostStepsHigh);
}

void BuildRootTree(Root* root)
{
    if (root == nullptr)
        return;
    AddTopOfRoot(root);
    AddRestOfRoot(root);
}

void BuildTransitions(TRANSITIONS* transitions)
{
    if (transitions == nullptr)
        return;
    if (auto* warp = AddKillerNode<WARP_TRANSITION>(transitions)) {
        AddKillerNode<BLOOD_PUT>(warp, kWarpBloodWeight);
        AddKillerNode<STAND>(warp, kWarpStandWeight);
    }
    AddKillerNode<HIDE_ATTACK_TRANSITION>(transitions);
    if (auto* slash = AddKillerNode<SLASH_CHARGE_TRANSITION>(transitions))
        AddKillerNode<SLASH_ATTACK>(slash);
    if (auto* thrust = AddKillerNode<THRUST_CHARGE_TRANSITION>(transitions))
        AddKillerNode<THRUST_ATTACK>(thrust);
    AddWarpAttackTransition(transitions);
    BuildDashTransition(AddKillerNode<DASH_TRANSITION>(transitions));
    if (auto* attack = AddKillerNode<ATTACK_TRANSITION>(transitions)) {
        AddKillerNode<TURN_ATTACK>(attack);
        AddKillerNode<AVOID_ACTION>(attack);
        AddKillerNode<MOVE_BACK>(attack);
    }
    if (auto* down = AddKillerNode<DOWN_GRAPPLE_TRANSITION>(transitions))
        AddKillerNode<MOVE_BACK>(down);
    AttachKillerNode(transitions, MakeAvoidTransition(Act::GetBehaviorNodeAllocator()));
    if (auto* hide = AddKillerNode<HIDE_DAMAGE_TRANSITION>(transitions)) {
        if (auto* fire = AddKillerNode<CHECK_FIRE_ON>(hide))
            AddKillerNode<FIRE_ON>(fire);
    }
}

void BuildCheckLost(CHECK_LOST* lost)
{
    if (lost == nullptr)
        return;
    AddKillerNode<LOST_CHECK_STATS>(lost);
    AddKillerNode<RUN_AWAY_CHECK>(lost);
    AddKillerNode<LOST_WARP_CHECK>(lost);
    AddKillerNode<LOST_LOOK_AROUND>(lost);
    AddKillerNode<LOST_STAND>(lost);
}

WARP_ATTACK_TRANSITION* AddWarpAttackTransition(Act::CompositeBehaviorNode* parent)
{
    auto* chain = AddKillerNode<WARP_ATTACK_TRANSITION>(parent);
    if (chain == nullptr)
        return nullptr;
    AddKillerNode<WARP_ATTACK_WARP>(chain);
    AddKillerNode<WARP_ATTACK_RECHARGE>(chain);
    AddKillerNode<WARP_ATTACK_SLASH>(chain);
    return chain;
}

DAMAGE_REACTION_L* AddDamageReactionL(Act::CompositeBehaviorNode* parent)
{
    return AddKillerNode<DAMAGE_REACTION_L>(parent);
}

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    return StoryActor::BuildStoryActor<KillerNodes>(
        memory, StoryActor::StoryActorLists{ActListA(), ActListB(), KillerMacroNames(), KillerComModeNames(),
                                            KillerMoveModeNames()});
}

}  // namespace CharacterAct::KILLER_ComBehavior

// ISAME's summon-mode leaves and the hand union's call, answer, break and
// attack. The mode counts include the asking character when it is in the
// mode itself.
#include "act/group_e/isame/isame_union_nodes.h"

#include "character/act/blackboard.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_e/group_e_family_steps.h"
#include "act/group_e/group_e_keys.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"

namespace CharacterAct::ISAME_ComBehavior {
namespace {

using GroupE::RequestAct;

// The summon modes' entry acts last one second.
constexpr float kSummonEntryTime = 1.0f;
// Acts the move controller ends: a long bound.
constexpr float kUnionActTime = 999.0f;
// A union is called with at least this many ISAME counted (or an OUSE2).
constexpr uint32_t kUnionCallers = 3;

int32_t UnionMode(const Act::Blackboard& bb) { return bb.FindInt(KeysE::kMode); }
int32_t UnionAct(const Act::Blackboard& bb) { return bb.FindInt(KeysE::kAct); }
bool Alive(const Act::Blackboard& bb) { return bb.FindInt(KeysE::kHitPoints) > 0; }
int32_t CountAnyInMode(const Act::Blackboard& bb, int32_t mode) { return Act::CountInModeIndex(bb, mode); }
int32_t CountIsameInMode(const Act::Blackboard& bb, int32_t mode) { return Act::CountInModeIndexOfType(bb, mode); }

// The BOB modes' entry, once: act, urges 0, the once-flag.
int32_t EnterBobMode(Act::Blackboard& bb, int32_t act)
{
    int32_t& once = bb.GetInt(KeysE::kKindCounter);
    if (once != 0)
        return Act::kBehaviorSuccess;
    RequestAct(bb, act, kSummonEntryTime);
    bb.GetInt(KeysE::kAttackUrge) = 0;
    bb.GetInt(KeysE::kApproachUrge) = 0;
    bb.GetInt(KeysE::kWaitUrge) = 0;
    once = 1;
    return Act::kBehaviorSuccess;
}

}  // namespace

bool BOB_UNION_MODE::Check(Act::Blackboard& bb) { return UnionMode(bb) == IsameMode::BOB_UNION; }
int32_t BOB_UNION_MODE::Run(Act::Blackboard& bb) { return EnterBobMode(bb, IsameAct::INIT_BOB_UNION_MODE); }

bool BOB_SUMMON_MODE::Check(Act::Blackboard& bb) { return UnionMode(bb) == IsameMode::BOB_SUMMON; }
int32_t BOB_SUMMON_MODE::Run(Act::Blackboard& bb) { return EnterBobMode(bb, IsameAct::INIT_BOB_SUMMON_MODE); }

bool BOS_SUMMON_MODE::Check(Act::Blackboard& bb)
{
    const int32_t mode = UnionMode(bb);
    return mode == IsameMode::BOS_SUMMON || mode == IsameMode::BOS_SUMMON_SUCCESS;
}

int32_t BOS_SUMMON_DAMAGE_REACTION::Run(Act::Blackboard& bb)
{
    RequestAct(bb, IsameAct::BOS_SUMMON_DAMAGE_REACTION, kUnionActTime);
    return Act::kBehaviorSuccess;
}

int32_t BOS_SUMMON_WATER_GRAPPLE::Run(Act::Blackboard& bb)
{
    RequestAct(bb, IsameAct::BOS_SUMMON_WATER_GRAPPLE, kUnionActTime);
    return Act::kBehaviorSuccess;
}

bool HAND_UNION_CALL::Check(Act::Blackboard& bb)
{
    if (!Alive(bb) || !bb.FindBool(KeysE::kTargetDown))
        return false;
    if (bb.FindUInt(KeysE::kSameTypeStoppedCount) != 0 || bb.FindUInt(KeysE::kSameTypeSlowedCount) != 0)
        return false;
    if (UnionMode(bb) != IsameMode::NORMAL || UnionAct(bb) == IsameAct::HAND_UNION_ATTACK_BROKEN)
        return false;
    for (const int32_t blocking : {IsameMode::HAND_CALL, IsameMode::HAND_BROKEN, IsameMode::BOB_SUMMON, IsameMode::BOB_UNION})
        if (CountIsameInMode(bb, blocking) != 0)
            return false;
    return bb.FindUInt(KeysE::kSameTypeCount) >= kUnionCallers ||
           Character::CharacterManager::CountOfType(kOuse2Type, false) > 0;
}

int32_t HAND_UNION_CALL::Run(Act::Blackboard& bb)
{
    RequestAct(bb, IsameAct::HAND_UNION_ATTACK_WAIT, Act::kNoTimeLimit);
    return Act::kBehaviorSuccess;
}

bool HAND_UNION_RESPONSE::Check(Act::Blackboard& bb)
{
    return Alive(bb) && UnionMode(bb) == IsameMode::NORMAL && UnionAct(bb) != IsameAct::HAND_UNION_ATTACK_WAIT &&
           CountAnyInMode(bb, IsameMode::HAND_CALL) > 0 && CountAnyInMode(bb, IsameMode::HAND_READY) == 0 &&
           CountAnyInMode(bb, IsameMode::HAND_BROKEN) == 0;
}

int32_t HAND_UNION_RESPONSE::Run(Act::Blackboard& bb)
{
    RequestAct(bb, IsameAct::HAND_UNION_ATTACK_WAIT, Act::kNoTimeLimit);
    return Act::kBehaviorSuccess;
}

bool HAND_UNION_BREAK::Check(Act::Blackboard& bb)
{
    if (UnionMode(bb) != IsameMode::HAND_READY)
        return false;
    return bb.FindBool(KeysE::kSmallDamage) ||
           (CountAnyInMode(bb, IsameMode::HAND_BROKEN) >= 1 && UnionAct(bb) != IsameAct::HAND_UNION_ATTACK_BROKEN) ||
           bb.FindUInt(KeysE::kSameTypeStoppedCount) != 0 || bb.FindUInt(KeysE::kSameTypeSlowedCount) != 0;
}

int32_t HAND_UNION_BREAK::Run(Act::Blackboard& bb)
{
    RequestAct(bb, IsameAct::HAND_UNION_ATTACK_BROKEN, kUnionActTime);
    return Act::kBehaviorSuccess;
}

bool HAND_UNION_WAIT_TRANSITION::Check(Act::Blackboard& bb) { return UnionAct(bb) == IsameAct::HAND_UNION_ATTACK_WAIT; }

bool HAND_UNION_ATTACK::Check(Act::Blackboard& bb) { return UnionMode(bb) == IsameMode::HAND_READY; }

int32_t HAND_UNION_ATTACK::Run(Act::Blackboard& bb)
{
    RequestAct(bb, IsameAct::HAND_UNION_ATTACK, kUnionActTime);
    return Act::kBehaviorSuccess;
}

void CHECK_UNION_BEHAVIOR::BuildChildren(CHECK_UNION_BEHAVIOR* node)
{
    if (node == nullptr)
        return;
    AddRoleChild<HAND_UNION_CALL>(node);
    AddRoleChild<HAND_UNION_RESPONSE>(node);
    AddRoleChild<HAND_UNION_BREAK>(node);
    if (auto* wait = AddRoleChild<HAND_UNION_WAIT_TRANSITION>(node))
        AddRoleChild<HAND_UNION_ATTACK>(wait);
}

}  // namespace CharacterAct::ISAME_ComBehavior

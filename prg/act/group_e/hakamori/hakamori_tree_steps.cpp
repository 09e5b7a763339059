// HAKAMORI's shared tree steps.
#include "act/group_e/hakamori/hakamori_tree_steps.h"

#include "character/act/blackboard.h"
#include "act/group_e/group_e_family_steps.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/hakamori/hakamori_names.h"
#include "character/act/act_context.h"

namespace CharacterAct::HAKAMORI_ComBehavior {
namespace {

constexpr float kReviveTime = 10.0f;
constexpr int32_t kReviveUrge = 20;

}  // namespace

int32_t InMode(const Act::Blackboard& blackboard, int32_t mode) { return Act::CountInModeIndex(blackboard, mode); }
int32_t SameTypeInMode(const Act::Blackboard& blackboard, int32_t mode)
{
    return Act::CountInModeIndexOfType(blackboard, mode);
}
int64_t SameTypeCount(const Act::Blackboard& blackboard) { return blackboard.FindUInt(KeysE::kSameTypeCount); }
int32_t ModeOf(const Act::Blackboard& blackboard) { return blackboard.FindInt(KeysE::kMode); }
int32_t ActOf(const Act::Blackboard& blackboard) { return blackboard.FindInt(KeysE::kAct); }
bool IsAct(const Act::Blackboard& blackboard, int32_t act) { return ActOf(blackboard) == act; }
bool IsDefeated(const Act::Blackboard& blackboard) { return blackboard.FindInt(KeysE::kHitPoints) == 0; }
bool IsCallAct(int32_t act) { return act >= HakamoriAct::DASH_ATTACK_CALL && act <= HakamoriAct::FIRE_SET_CALL_WAIT; }

void RequestDrawn(Act::Blackboard& blackboard, int32_t act, const Span& time)
{
    GroupE::RequestAct(blackboard, act, DrawSpan(time));
}

void RequestWarp(Act::Blackboard& blackboard, int32_t act, const Span& time, const Span& distance, const Span& angle)
{
    RequestDrawn(blackboard, act, time);
    const float d = DrawSpan(distance);
    blackboard.GetFloat(KeysE::kWarpDistance) = d;
    blackboard.GetFloat(KeysE::kWarpAngle) = DrawSpan(angle);
}

void MarkCallFailure(Act::Blackboard& blackboard)
{
    const int32_t act = ActOf(blackboard);
    if (act == HakamoriAct::DASH_ATTACK_CALL || act == HakamoriAct::DASH_ATTACK_CALL_WAIT)
        blackboard.GetInt(KeysE::kMode) = HakamoriMode::DASH_ATTACK_FAILURE;
    else if (act == HakamoriAct::FIRE_SET_CALL || act == HakamoriAct::FIRE_SET_CALL_WAIT)
        blackboard.GetInt(KeysE::kMode) = HakamoriMode::FIRE_SET_FAILURE;
}

void ReturnToCombatUnlessCalling(Act::Blackboard& blackboard)
{
    if (!IsCallAct(ActOf(blackboard)))
        blackboard.GetInt(KeysE::kMode) = HakamoriMode::COMBAT;
}

void RequestRevive(Act::Blackboard& blackboard)
{
    GroupE::RequestAct(blackboard, HakamoriAct::REVIVE, kReviveTime);
    GroupE::RaiseUrge(blackboard, KeysE::kAttackUrge, kReviveUrge);
}

}  // namespace CharacterAct::HAKAMORI_ComBehavior

// The Check and Run of OUSE's event, status, reaction, summon, start and
// pad nodes. An event macro or the event mode wins over everything; an act
// whose time runs is held unless OUSE was hit; then the reactions. The
// return from OUSE2 (macro 16) sets the return mode and fails, so that the
// same decision requests act 0 through INIT_RETURN_MODE.
#include "character/act/blackboard.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_node_steps.h"
#include "act/group_d/ouse/ouse_behavior.h"
#include "act/group_d/ouse/ouse_node_steps.h"
#include "act/tree_context.h"
#include "qmgl/core/math/saturate_int.h"
#include "qmx/math/random.h"

namespace CharacterAct::OUSE_ComBehavior {
namespace {

using namespace GroupD;

// Time limits (seconds): the entrance, the combat stand of an event, the
// ISAME summon (drawn).
constexpr float kOuseStartTime = 3.0f;
constexpr float kEventCombatTime = 1.0f;
constexpr DrawSpan kIsameSummonTime{15.0f, 15.0f};
// The damage count a light hit adds.
constexpr int32_t kLightHitDamage = 10;
// Pad 0's game actions: the four choices and their three modifiers.
constexpr int32_t kPadChaseAction = 9;
constexpr int32_t kPadReturnAction = 10;
constexpr int32_t kPadOneKillAction = 11;
constexpr int32_t kPadChangeOutAction = 12;
constexpr int32_t kPadModifierA = 16;
constexpr int32_t kPadModifierB = 15;
constexpr int32_t kPadModifierC = 8;

constexpr CommonMacros kOuseCommonMacros{
    OuseMacro::CMN_ENEMY_STAND,
    OuseMacro::CMN_ENEMY_STAND_TURN,
    OuseMacro::CMN_ENEMY_WARP_APPEAR,
    OuseMacro::CMN_ENEMY_WARP_BACK_APPEAR,
    OuseMacro::CMN_ENEMY_WARP_SURPRISE_APPEAR,
    OuseAct::EVENT_CMN_STAND,
    OuseAct::EVENT_CMN_STAND_TURN,
    OuseAct::EVENT_CMN_WARP_APPEAR,
    OuseMode::OUSE_NORMAL_MODE,
};

// The event acts without a limit, by macro (-1: not such a macro).
int32_t EventActOf(int32_t macro)
{
    switch (macro) {
    case OuseMacro::OUSE_HAKOGRASP_IN: return OuseAct::HAKOGRASP_IN;
    case OuseMacro::OUSE_HAKOGRASP_OUT: return OuseAct::HAKOGRASP_OUT;
    case OuseMacro::OUSE_CHASE_WALK: return OuseAct::EVENT_OUSE_CHASE_WALK;
    case OuseMacro::OUSE_M09A_CHASE_WALK: return OuseAct::OUSE_M09A_CHASE_WALK;
    case OuseMacro::BETA_OUSE_WALK_M01A: return OuseAct::WALK_M01A;
    case OuseMacro::BETA_NO_MOVE_ONE_KILL: return OuseAct::STAND_M01A;
    case OuseMacro::OUSE_WALK: return OuseAct::OUSE_WALK;
    case OuseMacro::OUSE_JIDOU_M14A_SUIJO_WATER_STAND: return OuseAct::OUSE_JIDOU_M14A_SUIJO_WATER_STAND;
    case OuseMacro::OUSE_WALK_M07A: return OuseAct::OUSE_WALK_M07A;
    case OuseMacro::OUSE_CHANGE_TO_OUSE2_IN: return OuseAct::MODE_CHANGE;
    default: return -1;
    }
}

void SetMode(Act::Blackboard& blackboard, int32_t mode) { blackboard.GetInt(ActKey::Mode) = mode; }

void ClearCounters(Act::Blackboard& blackboard)
{
    blackboard.GetInt(ActKey::CounterA) = 0;
    blackboard.GetInt(ActKey::CounterD) = 0;
    blackboard.GetInt(ActKey::CounterB) = 0;
}

bool Held(int32_t action) { return IsPadActionHeld(action); }

}  // namespace

bool EVENT_MODE::Check(Act::Blackboard& blackboard)
{
    return HasMacroRequest(blackboard) || IsInMode(blackboard, OuseMode::OUSE_EVENT_MODE);
}

bool CHECK_EVENT_BEGIN::Check(Act::Blackboard& blackboard) { return HasMacroRequest(blackboard); }

// Every macro is consumed; the return from OUSE2 and an unknown index fail
// so that the event mode's next children decide in the same update.
int32_t CHECK_EVENT_BEGIN::Run(Act::Blackboard& blackboard)
{
    int32_t& macro = blackboard.GetInt(ActKey::RequestedMacro);
    const int32_t m = macro;
    macro = -1;
    if (m < 0 || m >= OuseMacro::kCount)
        return Act::kBehaviorFailure;
    switch (m) {
    case OuseMacro::FINISH:
        RequestAct(blackboard, OuseAct::DEAD_REACTION, kNoTimeLimit);
        return Act::kBehaviorSuccess;
    case OuseMacro::OUSE_CHANGE_FROM_OUSE2:
        SetMode(blackboard, OuseMode::OUSE_RETURN_MODE);
        return Act::kBehaviorFailure;
    default: break;
    }
    SetMode(blackboard, OuseMode::OUSE_NORMAL_MODE);
    if (RunCommonMacro(blackboard, m, kOuseCommonMacros))
        return Act::kBehaviorSuccess;
    if (m == OuseMacro::CMN_ENEMY_COMBAT)
        RequestAct(blackboard, OuseAct::STAND, kEventCombatTime);
    else if (m == OuseMacro::OUSE_CHANGE_TO_OUSE2_COMP)
        RequestAct(blackboard, OuseAct::MODE_CHANGE_OUT, kSelfEndingTime);
    else
        RequestAct(blackboard, EventActOf(m), kNoTimeLimit);
    return Act::kBehaviorSuccess;
}

bool GRASP::Check(Act::Blackboard& blackboard) { return IsActLinked(blackboard); }
int32_t GRASP::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, OuseAct::GRASP, kGraspTime);
    return Act::kBehaviorSuccess;
}

bool INIT_RETURN_MODE::Check(Act::Blackboard& blackboard)
{
    return IsInMode(blackboard, OuseMode::OUSE_RETURN_MODE);
}
int32_t INIT_RETURN_MODE::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, OuseAct::INIT_RETURN_MODE, kSelfEndingTime);
    ClearCounters(blackboard);
    return Act::kBehaviorSuccess;
}

// The event act is held while its time runs; then the event mode ends and
// the rest of the tree decides.
int32_t CHECK_EVENT_END::Run(Act::Blackboard& blackboard)
{
    if (HasTimeLeft(blackboard))
        return Act::kBehaviorSuccess;
    SetMode(blackboard, OuseMode::OUSE_NORMAL_MODE);
    return Act::kBehaviorFailure;
}

bool CHECK_STATUS::Check(Act::Blackboard& blackboard) { return HasTimeLeft(blackboard); }
int32_t CHECK_STATUS::Run(Act::Blackboard& blackboard) { return HoldUnlessShot(blackboard); }

bool MORROW_REACTION::Check(Act::Blackboard& blackboard) { return blackboard.FindBool(ActKey::MorrowHit); }
int32_t MORROW_REACTION::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, OuseAct::MORROW_REACTION, kSelfEndingTime);
    return Act::kBehaviorSuccess;
}

bool DEAD_REACTION::Check(Act::Blackboard& blackboard) { return IsDead(blackboard); }
int32_t DEAD_REACTION::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, OuseAct::DEAD_REACTION, kSelfEndingTime);
    return Act::kBehaviorSuccess;
}

bool DAMAGE_REACTION_L::Check(Act::Blackboard& blackboard) { return IsStrongHit(blackboard); }
int32_t DAMAGE_REACTION_L::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, OuseAct::DAMAGE_REACTION, kSelfEndingTime);
    return Act::kBehaviorSuccess;
}

bool DAMAGE_REACTION_S::Check(Act::Blackboard& blackboard) { return IsLightHit(blackboard); }
// Always answers success: a light hit never lets the decision fall
// through to warps, turns or the bands.
int32_t DAMAGE_REACTION_S::Run(Act::Blackboard& blackboard)
{
    if (static_cast<int32_t>(2.0f * qmx::math::RandomFloat()) == 0)
        RandomBehaviorSelector::Run(blackboard);
    int32_t& damage = blackboard.GetInt(ActKey::CounterA);
    damage = Math::AddClamped(damage, kLightHitDamage);
    return Act::kBehaviorSuccess;
}

// Never while OUSE walks up to its target.
bool DAMAGE_COUNTER::Check(Act::Blackboard& blackboard)
{
    return IsFreeToAttack(blackboard) && !IsRequested(blackboard, OuseAct::MOVE_TO_TARGET);
}
int32_t DAMAGE_COUNTER::Run(Act::Blackboard& blackboard)
{
    const int32_t summon = blackboard.FindInt(ActKey::OtherEnemyCount) <= 0 ? 1 : 0;
    Weigh({1, summon, summon});
    return RandomBehaviorSelector::Run(blackboard);
}

int32_t SUMMON_ZANNEI::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, OuseAct::SUMMON_ZANNEI, kSelfEndingTime);
    return Act::kBehaviorSuccess;
}

int32_t SUMMON_ISAME::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, OuseAct::SUMMON_ISAME, Draw(kIsameSummonTime));
    return Act::kBehaviorSuccess;
}

int32_t Initialize::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, OuseAct::INIT, kOuseStartTime);
    blackboard.GetBool(ActKey::ActStarted) = true;
    ClearCounters(blackboard);
    return Act::kBehaviorSuccess;
}

// Pad 0 picks an act for testing the kind by hand; two choices post a
// macro for the next decision instead (the return from OUSE2 fails at
// once, so that the decision tree takes it in the same update).
int32_t PAD_CONTROL::Run(Act::Blackboard& blackboard)
{
    int32_t act = OuseAct::STAND;
    const bool a = Held(kPadModifierA);
    const bool b = Held(kPadModifierB);
    const bool c = Held(kPadModifierC);
    int32_t& macro = blackboard.GetInt(ActKey::RequestedMacro);
    if (Held(kPadChaseAction)) {
        if (a)
            act = OuseAct::MODE_CHANGE;
        else if (!b && c)
            act = OuseAct::DEAD_REACTION;
        else if (!b && !Held(kPadKeepAction))
            act = OuseAct::OUSE_M09A_CHASE_WALK;
    } else if (Held(kPadReturnAction)) {
        if (a) {
            macro = OuseMacro::OUSE_CHANGE_FROM_OUSE2;
            return Act::kBehaviorFailure;
        }
        if (!b && c)
            act = OuseAct::DAMAGE_REACTION;
    } else if (Held(kPadOneKillAction)) {
        if (!a && !b && c)
            macro = OuseMacro::BETA_NO_MOVE_ONE_KILL;
    } else if (Held(kPadChangeOutAction)) {
        if (a)
            act = OuseAct::MODE_CHANGE_OUT;
        else if (!b && c)
            macro = OuseMacro::OUSE_CHASE_WALK;
    }
    RequestAct(blackboard, act, 0.0f);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::OUSE_ComBehavior

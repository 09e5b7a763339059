// The Check and Run of OUSE2's event, status, reaction, summon and pad
// nodes. Event scripts reach OUSE2 through act macros (the change from
// OUSE plays its appearance, which leads on to a summon); a running act
// holds until a shot hits; hits have their reactions, a light one may
// counter-attack; without an ISAME for 900 passes, or with its target down
// and none left, it summons.
#include "character/act/blackboard.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_node_steps.h"
#include "act/group_d/ouse2/ouse2_behavior.h"
#include "act/tree_context.h"
#include "qmgl/core/math/saturate_int.h"
#include "qmx/math/random.h"

namespace CharacterAct::OUSE2_ComBehavior {
namespace {

using namespace GroupD;

// Time limits (seconds): a combat macro's stand, the entrance.
constexpr float kCombatStandTime = 1.0f;
constexpr float kInitTime = 1.0f;
// What a light hit adds to the damage score.
constexpr int32_t kLightHitScore = 10;
// Passes without an ISAME before a summon: the count in seconds at 30 per
// second, against this many seconds.
constexpr float kPassesPerSecond = 30.0f;
constexpr float kSummonAfterSeconds = 30.0f;

constexpr CommonMacros kOuse2CommonMacros{
    Ouse2Macro::CMN_ENEMY_STAND,
    Ouse2Macro::CMN_ENEMY_STAND_TURN,
    Ouse2Macro::CMN_ENEMY_WARP_APPEAR,
    Ouse2Macro::CMN_ENEMY_WARP_BACK_APPEAR,
    Ouse2Macro::CMN_ENEMY_WARP_SURPRISE_APPEAR,
    Ouse2Act::EVENT_CMN_STAND,
    Ouse2Act::EVENT_CMN_STAND_TURN,
    Ouse2Act::EVENT_CMN_WARP_APPEAR,
    -1,
};

// The macros that only request an act: macro, act, time limit.
struct MacroAct {
    int32_t macro;
    int32_t act;
    float seconds;
};
constexpr MacroAct kMacroActs[] = {
    {Ouse2Macro::CMN_ENEMY_COMBAT, Ouse2Act::STAND, kCombatStandTime},
    {Ouse2Macro::OUSE2_HAKOGRASP_ST, Ouse2Act::HAKOGRASP_ST, kNoTimeLimit},
    {Ouse2Macro::OUSE2_HAKOGRASP_SLIDE_R, Ouse2Act::HAKOGRASP_SLIDE_R, kNoTimeLimit},
    {Ouse2Macro::OUSE2_HAKOGRASP_SLIDE_L, Ouse2Act::HAKOGRASP_SLIDE_L, kNoTimeLimit},
    {Ouse2Macro::OUSE2_HAKOGRASP_STOP, Ouse2Act::HAKOGRASP_STOP, kNoTimeLimit},
    {Ouse2Macro::OUSE2_HAKOGRASP_CLOSER, Ouse2Act::HAKOGRASP_CLOSER, kNoTimeLimit},
    {Ouse2Macro::OUSE2_CHANGE_TO_OUSE_IN, Ouse2Act::MODE_RETURN, kNoTimeLimit},
    {Ouse2Macro::OUSE2_CHANGE_TO_OUSE_COMP, Ouse2Act::MODE_RETURN_OUT, kSelfEndingTime},
};

const MacroAct* FindMacroAct(int32_t macro)
{
    for (const MacroAct& row : kMacroActs)
        if (row.macro == macro)
            return &row;
    return nullptr;
}

// Pad 0: the first held group action (9 to 12) and then the first held
// second action (16, 15, 8, 6) choose the act; kPadAppearMacro asks for the
// change from OUSE instead.
constexpr int32_t kPadGroupActions[] = {9, 10, 11, 12};
constexpr int32_t kPadSecondActions[] = {16, 15, 8, 6};
constexpr int32_t kPadAppearMacro = -2;
constexpr int32_t kPadChoices = 5;
// Per group: the act for each second action, then for none of them.
constexpr int32_t kPadActs[4][kPadChoices] = {
    {Ouse2Act::MODE_RETURN, Ouse2Act::STAND, Ouse2Act::DEAD_REACTION, Ouse2Act::HAKOGRASP_ST,
     Ouse2Act::MOVE_TO_TARGET},
    {kPadAppearMacro, Ouse2Act::STAND, Ouse2Act::DAMAGE_REACTION, Ouse2Act::HAKOGRASP_STOP,
     Ouse2Act::STAND_GRAPPLE},
    {Ouse2Act::STAND, Ouse2Act::STAND, Ouse2Act::STAND, Ouse2Act::HAKOGRASP_SLIDE_L, Ouse2Act::STAND},
    {Ouse2Act::MODE_RETURN_OUT, Ouse2Act::STAND, Ouse2Act::HAKOGRASP_CLOSER, Ouse2Act::HAKOGRASP_SLIDE_R,
     Ouse2Act::STAND},
};

int32_t PadAct()
{
    for (int32_t g = 0; g < 4; ++g) {
        if (!IsPadActionHeld(kPadGroupActions[g]))
            continue;
        int32_t choice = kPadChoices - 1;
        for (int32_t s = 0; s < kPadChoices - 1; ++s) {
            if (IsPadActionHeld(kPadSecondActions[s])) {
                choice = s;
                break;
            }
        }
        return kPadActs[g][choice];
    }
    return Ouse2Act::STAND;
}

void ClearCounters(Act::Blackboard& blackboard)
{
    blackboard.GetInt(ActKey::CounterA) = 0;
    blackboard.GetInt(ActKey::CounterD) = 0;
    blackboard.GetInt(ActKey::CounterB) = 0;
}

}  // namespace

int32_t Initialize::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, Ouse2Act::INIT, kInitTime);
    ClearCounters(blackboard);
    return Act::kBehaviorSuccess;
}

bool EVENT_MODE::Check(Act::Blackboard& blackboard)
{
    return HasMacroRequest(blackboard) || IsInMode(blackboard, Ouse2Mode::OUSE2_EVENT_MODE);
}

bool CHECK_EVENT_BEGIN::Check(Act::Blackboard& blackboard) { return HasMacroRequest(blackboard); }

int32_t CHECK_EVENT_BEGIN::Run(Act::Blackboard& blackboard)
{
    int32_t& macro = blackboard.GetInt(ActKey::RequestedMacro);
    const int32_t request = macro;
    macro = -1;
    // The change from OUSE: the appearance follows in this decision.
    if (request == Ouse2Macro::OUSE2_CHANGE_FROM_OUSE) {
        blackboard.GetInt(ActKey::Mode) = Ouse2Mode::OUSE2_APPEAR_MODE;
        return Act::kBehaviorFailure;
    }
    if (const MacroAct* row = FindMacroAct(request))
        RequestAct(blackboard, row->act, row->seconds);
    else if (!RunCommonMacro(blackboard, request, kOuse2CommonMacros))
        return Act::kBehaviorFailure;
    blackboard.GetInt(ActKey::Mode) = Ouse2Mode::OUSE2_NORMAL_MODE;
    return Act::kBehaviorSuccess;
}

// A timer of 0 never counts down: the grasp holds while the joint act
// lasts and is decided again every time.
bool GRASP::Check(Act::Blackboard& blackboard) { return IsActLinked(blackboard); }
int32_t GRASP::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, Ouse2Act::GRASP, kGraspTime);
    return Act::kBehaviorSuccess;
}

bool INIT_APPEAR_MODE::Check(Act::Blackboard& blackboard)
{
    return IsInMode(blackboard, Ouse2Mode::OUSE2_APPEAR_MODE);
}
int32_t INIT_APPEAR_MODE::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, Ouse2Act::INIT_APPEAR_MODE, kSelfEndingTime);
    ClearCounters(blackboard);
    return Act::kBehaviorSuccess;
}

// Once the event act's time is out, back to the normal mode.
int32_t CHECK_EVENT_END::Run(Act::Blackboard& blackboard)
{
    if (HasTimeLeft(blackboard))
        return Act::kBehaviorSuccess;
    blackboard.GetInt(ActKey::Mode) = Ouse2Mode::OUSE2_NORMAL_MODE;
    return Act::kBehaviorFailure;
}

bool CHECK_STATUS::Check(Act::Blackboard& blackboard) { return HasTimeLeft(blackboard); }
int32_t CHECK_STATUS::Run(Act::Blackboard& blackboard) { return HoldUnlessShot(blackboard); }

bool MORROW_REACTION::Check(Act::Blackboard& blackboard) { return blackboard.FindBool(ActKey::MorrowHit); }
int32_t MORROW_REACTION::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, Ouse2Act::MORROW_REACTION, kSelfEndingTime);
    return Act::kBehaviorSuccess;
}

bool DAMAGE_REACTION_L::Check(Act::Blackboard& blackboard) { return IsStrongHit(blackboard); }
int32_t DAMAGE_REACTION_L::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, Ouse2Act::DAMAGE_REACTION, kSelfEndingTime);
    return Act::kBehaviorSuccess;
}

bool DEAD_REACTION::Check(Act::Blackboard& blackboard) { return IsDead(blackboard); }
int32_t DEAD_REACTION::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, Ouse2Act::DEAD_REACTION, kSelfEndingTime);
    return Act::kBehaviorSuccess;
}

bool DAMAGE_REACTION_S::Check(Act::Blackboard& blackboard) { return IsLightHit(blackboard); }
int32_t DAMAGE_REACTION_S::Run(Act::Blackboard& blackboard)
{
    if (static_cast<int32_t>(qmx::math::RandomFloat() * 2.0f) == 0)
        RandomBehaviorSelector::Run(blackboard);
    int32_t& score = blackboard.GetInt(ActKey::CounterA);
    score = Math::AddClamped(score, kLightHitScore);
    return Act::kBehaviorSuccess;
}

// No counter while reacting, attacking or grappling, nor while another
// character attacks the player.
bool DAMAGE_COUNTER::Check(Act::Blackboard& blackboard)
{
    const int32_t act = blackboard.FindInt(ActKey::RequestedAct);
    return act != Ouse2Act::DAMAGE_REACTION && act != Ouse2Act::ATTACK && act != Ouse2Act::STAND_GRAPPLE &&
           IsFreeToAttack(blackboard);
}

// After its appearance OUSE2 summons first.
bool INIT_APPEAR_MODE_TRANSITION::Check(Act::Blackboard& blackboard)
{
    return IsRequested(blackboard, Ouse2Act::INIT_APPEAR_MODE);
}
int32_t INIT_APPEAR_MODE_TRANSITION::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, Ouse2Act::SUMMON_ISAME, kSelfEndingTime);
    return Act::kBehaviorSuccess;
}

bool SUMMON_ISAME_UNION::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindBool(ActKey::TargetDown) && blackboard.FindInt(ActKey::IsameCount) == 0;
}
int32_t SUMMON_ISAME_UNION::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, Ouse2Act::SUMMON_ISAME_UNION, kSelfEndingTime);
    return Act::kBehaviorSuccess;
}

bool SUMMON_ISAME::Check(Act::Blackboard& blackboard)
{
    const float seconds = static_cast<float>(blackboard.FindInt(ActKey::CounterC)) * (1.0f / kPassesPerSecond);
    return seconds >= kSummonAfterSeconds;
}
// Half the count stays, so the next summon comes sooner.
int32_t SUMMON_ISAME::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, Ouse2Act::SUMMON_ISAME, kSelfEndingTime);
    int32_t& passes = blackboard.GetInt(ActKey::CounterC);
    passes /= 2;
    return Act::kBehaviorSuccess;
}

// The time limit 0 lets the pad decide again every frame; the change from
// OUSE is left to the decision tree, which runs in the same decision.
int32_t PAD_CONTROL::Run(Act::Blackboard& blackboard)
{
    const int32_t act = PadAct();
    if (act == kPadAppearMacro) {
        blackboard.GetInt(ActKey::RequestedMacro) = Ouse2Macro::OUSE2_CHANGE_FROM_OUSE;
        return Act::kBehaviorFailure;
    }
    RequestAct(blackboard, act, 0.0f);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::OUSE2_ComBehavior

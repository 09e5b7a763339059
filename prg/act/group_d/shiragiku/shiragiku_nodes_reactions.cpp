// The Check and Run of SHIRAGIKU's nodes above the two face halves and of
// the Initialize and pad control roots: event macros, the grasp, holding
// the current act, hits, death, a downed target and the safe warp. A fake
// (modes 11 and 12) answers every hit, and its death, with its dying act.
#include "character/act/blackboard.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_node_steps.h"
#include "act/group_d/shiragiku/shiragiku_behavior.h"
#include "act/group_d/shiragiku/shiragiku_node_steps.h"
#include "act/tree_context.h"
#include "character/act/act_context.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::SHIRAGIKU_ComBehavior {
namespace {

using namespace GroupD;

// The start act's limit.
constexpr float kInitTime = 1.0f;
// The face-down act: time, placement of the warp that ends it, and the
// summon urge it adds.
constexpr DrawSpan kFaceDownTime{1.0f, 10.6f};
constexpr DrawSpan kFaceDownDistance{50.0f, 350.0f};
constexpr DrawSpan kFaceDownAngle{340.0f, -170.0f};
constexpr int32_t kFaceDownSummonUrge = 10;
// The final-battle flag's value.
constexpr int32_t kReactionFinalBattle = 1;

// Pad 0's game actions.
constexpr int32_t kPadActs = 9;
constexpr int32_t kPadModes = 10;
constexpr int32_t kPadModifier = 8;
constexpr int32_t kPadAlternative = 15;
constexpr int32_t kPadWalks[] = {11, 12};

constexpr int32_t kFaceDownActs[] = {
    ShiragikuAct::HIDE_PEEK_LEFT,    ShiragikuAct::HIDE_PEEK_RIGHT,  ShiragikuAct::HIDE_TURN_MOVE_LEFT,
    ShiragikuAct::HIDE_TURN_MOVE_RIGHT, ShiragikuAct::HIDE_ATTACK, ShiragikuAct::HIDE_WARP_ATTACK,
    ShiragikuAct::HIDE_STAND_GRAPPLE, ShiragikuAct::HIDE_WARP_STAND_GRAPPLE,
};
constexpr int32_t kPushAttackActs[] = {
    ShiragikuAct::SHOW_ATTACK,
    ShiragikuAct::HIDE_ATTACK,
    ShiragikuAct::HIDE_WARP_ATTACK,
    ShiragikuAct::FAKE_SHIRAGIKU_MOVE_TO_ATTACK,
};

constexpr CommonMacros kShiragikuCommonMacros{
    ShiragikuMacro::CMN_ENEMY_STAND,
    ShiragikuMacro::CMN_ENEMY_STAND_TURN,
    ShiragikuMacro::CMN_ENEMY_WARP_APPEAR,
    ShiragikuMacro::CMN_ENEMY_WARP_BACK_APPEAR,
    ShiragikuMacro::CMN_ENEMY_WARP_SURPRISE_APPEAR,
    ShiragikuAct::CMN_ENEMY_STAND,
    ShiragikuAct::CMN_ENEMY_STAND_TURN,
    ShiragikuAct::EVENT_CMN_WARP_APPEAR,
    ShiragikuMode::SOLO,
};

bool CanGrappleDowned(const Act::Blackboard& blackboard)
{
    return blackboard.FindUInt(ActKey::ActiveEnemyCount) == 1 && !blackboard.FindBool(ActKey::SummonSuppressed) &&
           blackboard.FindBool(ActKey::TargetDown);
}

}  // namespace

int32_t Initialize::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ShiragikuAct::INIT, kInitTime);
    blackboard.GetInt(ActKey::CounterA) = 0;
    blackboard.GetInt(ActKey::CounterD) = 0;
    blackboard.GetInt(ActKey::CounterB) = 0;
    blackboard.GetInt(ActKey::Mode) = ShiragikuMode::SOLO_FAKE_1ST;
    blackboard.GetInt(ActKey::CounterC) = 0;
    blackboard.GetInt(ActKey::PassesSinceSafeWarp) = 0;
    return Act::kBehaviorSuccess;
}

bool EVENT::Check(Act::Blackboard& blackboard) { return HasMacroRequest(blackboard); }

int32_t EVENT::Run(Act::Blackboard& blackboard)
{
    const int32_t request = blackboard.GetInt(ActKey::RequestedMacro);
    blackboard.GetInt(ActKey::RequestedMacro) = -1;
    if (RunCommonMacro(blackboard, request, kShiragikuCommonMacros))
        return Act::kBehaviorSuccess;
    switch (request) {
    case ShiragikuMacro::CMN_ENEMY_COMBAT:
        blackboard.GetInt(ActKey::Mode) = ShiragikuMode::SOLO_FAKE_1ST;
        blackboard.GetBool(ActKey::EndActRequest) = true;
        return Act::kBehaviorSuccess;
    case ShiragikuMacro::HONDEN_STAND_01:
    case ShiragikuMacro::HONDEN_STAND_02:
        RequestAct(blackboard, ShiragikuAct::CMN_ENEMY_STAND_TURN, kNoTimeLimit);
        return Act::kBehaviorSuccess;
    case ShiragikuMacro::SIT_SAIDAN_LOOP:
        RequestAct(blackboard, ShiragikuAct::SIT_SAIDAN_LOOP, kNoTimeLimit);
        return Act::kBehaviorSuccess;
    case ShiragikuMacro::SIT_SAIDAN_OUT:
        RequestAct(blackboard, ShiragikuAct::SIT_SAIDAN_OUT, kNoTimeLimit);
        blackboard.GetInt(ActKey::Mode) = ShiragikuMode::SOLO_FAKE_1ST;
        return Act::kBehaviorSuccess;
    case ShiragikuMacro::FINAL_BATTLE_COMBAT:
        blackboard.GetInt(ActKey::Mode) = ShiragikuMode::SOLO_FAKE_1ST;
        blackboard.GetInt(ActKey::CounterC) = kReactionFinalBattle;
        blackboard.GetBool(ActKey::EndActRequest) = true;
        return Act::kBehaviorSuccess;
    default:
        return Act::kBehaviorFailure;
    }
}

bool GRASP::Check(Act::Blackboard& blackboard) { return IsActLinked(blackboard); }
int32_t GRASP::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ShiragikuAct::GRASP, kGraspTime);
    return Act::kBehaviorSuccess;
}

bool CHECK_STATUS::Check(Act::Blackboard& blackboard) { return HasTimeLeft(blackboard); }

// A fake whose summoner is back in the solo mode has had its part in the
// joint attack: it dies.
int32_t CHECK_STATUS::Run(Act::Blackboard& blackboard)
{
    if (IsFakeActing(blackboard) && Act::CountInModeIndex(blackboard, ShiragikuMode::SOLO) >= 1)
        RequestAct(blackboard, ShiragikuAct::FAKE_SHIRAGIKU_DEAD_REACTION, kLongActTime);
    return HoldUnlessShot(blackboard);
}

bool FACE_DOWN::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindInt(ActKey::HitPoints) > 0 && IsStrongHit(blackboard) &&
           IsCurrentActIn(blackboard, kFaceDownActs);
}
int32_t FACE_DOWN::Run(Act::Blackboard& blackboard)
{
    RequestRandomWarp(blackboard, ShiragikuAct::FACE_DOWN, Draw(kFaceDownTime), kFaceDownDistance, kFaceDownAngle);
    int32_t& summon = blackboard.GetInt(ActKey::CounterD);
    summon = Math::AddClamped(summon, kFaceDownSummonUrge);
    return Act::kBehaviorSuccess;
}

bool DAMAGE_REACTION_L::Check(Act::Blackboard& blackboard) { return IsStrongHit(blackboard); }
int32_t DAMAGE_REACTION_L::Run(Act::Blackboard& blackboard)
{
    int32_t act = ShiragikuAct::DAMAGE_REACTION_L;
    if (IsFakeActing(blackboard)) {
        act = ShiragikuAct::FAKE_SHIRAGIKU_DEAD_REACTION;
    } else if (IsInMode(blackboard, ShiragikuMode::FAKE_SUMMON)) {
        act = ShiragikuAct::DAMAGE_HATE_LIGHT;
        blackboard.GetInt(ActKey::Mode) = ShiragikuMode::SOLO;
    } else if (blackboard.FindBool(ActKey::MorrowHit)) {
        act = ShiragikuAct::MORROW_REACTION;
    }
    RequestAct(blackboard, act, kLongActTime);
    return Act::kBehaviorSuccess;
}

bool DAMAGE_REACTION_S::Check(Act::Blackboard& blackboard) { return IsLightHit(blackboard); }
// A small hit on the real ghost outside the summon mode swallows the
// decision: the running act goes on.
int32_t DAMAGE_REACTION_S::Run(Act::Blackboard& blackboard)
{
    if (IsFakeActing(blackboard))
        RequestAct(blackboard, ShiragikuAct::FAKE_SHIRAGIKU_DEAD_REACTION, kLongActTime);
    if (IsInMode(blackboard, ShiragikuMode::FAKE_SUMMON)) {
        RequestAct(blackboard, ShiragikuAct::DAMAGE_HATE_LIGHT, kLongActTime);
        blackboard.GetInt(ActKey::Mode) = ShiragikuMode::SOLO;
    }
    return Act::kBehaviorSuccess;
}

bool DEAD_REACTION::Check(Act::Blackboard& blackboard) { return IsDead(blackboard); }
int32_t DEAD_REACTION::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard,
               IsFakeActing(blackboard) ? ShiragikuAct::FAKE_SHIRAGIKU_DEAD_REACTION : ShiragikuAct::DEAD_REACTION,
               kLongActTime);
    return Act::kBehaviorSuccess;
}

bool DOWN_GRAPPLE::Check(Act::Blackboard& blackboard) { return CanGrappleDowned(blackboard); }
bool PUSH_ATTACK_TRANSITION::Check(Act::Blackboard& blackboard)
{
    return CanGrappleDowned(blackboard) && IsCurrentActIn(blackboard, kPushAttackActs);
}
int32_t SUMMON_DOLL_DOWN_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ShiragikuAct::SUMMON_DOLL_DOWN_GRAPPLE, kLongActTime);
    return Act::kBehaviorSuccess;
}

bool SAFE_WARP::Check(Act::Blackboard& blackboard) { return NeedsSafeWarp(blackboard); }
int32_t SAFE_WARP::Run(Act::Blackboard& blackboard)
{
    RequestSafeWarp(blackboard, ShiragikuAct::SAFE_WARP);
    return Act::kBehaviorSuccess;
}

int32_t PAD_CONTROL::Run(Act::Blackboard& blackboard)
{
    const bool keep = IsPadActionHeld(kPadKeepAction);
    int32_t act = ShiragikuAct::SHOW_STAND;
    if (keep)
        act = blackboard.GetInt(ActKey::RequestedAct);
    else if (IsFaceCovered(blackboard))
        act = ShiragikuAct::HIDE_STAND;
    const bool acts = IsPadActionHeld(kPadActs);
    const bool modes = IsPadActionHeld(kPadModes);
    const bool modifier = IsPadActionHeld(kPadModifier);
    const bool alternative = IsPadActionHeld(kPadAlternative);
    if (acts) {
        if (modifier)
            act = ShiragikuAct::SIT_SAIDAN_OUT;
        else if (keep)
            act = ShiragikuAct::SIT_SAIDAN_LOOP;
        else if (alternative)
            act = ShiragikuAct::FACE_DOWN;
        else
            act = ShiragikuAct::HIDE_MOVE_TO_TARGET;
    } else if (modes && !modifier) {
        if (keep)
            blackboard.GetInt(ActKey::RequestedMacro) = ShiragikuMacro::FINAL_BATTLE_COMBAT;
        else if (alternative)
            blackboard.GetInt(ActKey::Mode) = ShiragikuMode::SOLO_FAKE_1ST;
        else
            act = ShiragikuAct::HIDE_MOVE_TO_TARGET;
    } else if (!modes && (IsPadActionHeld(kPadWalks[0]) || IsPadActionHeld(kPadWalks[1]))) {
        act = ShiragikuAct::HIDE_MOVE_TO_TARGET;
    }
    RequestAct(blackboard, act, 0.0f);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::SHIRAGIKU_ComBehavior

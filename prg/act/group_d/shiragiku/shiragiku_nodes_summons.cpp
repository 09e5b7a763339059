// The Check and Run of SHIRAGIKU's summon, fake and doll nodes, and the
// mode protocol between the real ghost and its fakes: the summoner spawns
// two fakes and waits in the fake summon mode (6); a fake plays its birth
// act in a born mode (7-10) and joins the joint attack in an act mode (11,
// 12); the summoner's return to the solo mode (0) ends every fake.
#include "character/act/blackboard.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_node_steps.h"
#include "act/group_d/shiragiku/shiragiku_behavior.h"
#include "act/group_d/shiragiku/shiragiku_node_steps.h"

namespace CharacterAct::SHIRAGIKU_ComBehavior {
namespace {

using namespace GroupD;

// The final-battle flag's value; the first summon's hit-point bound.
constexpr int32_t kSummonFinalBattle = 1;
constexpr float kFirstSummonRatio = 0.5f;
// Time limits.
constexpr float kSummonTime = 10.0f;
constexpr float kSummonStandTime = 2.0f;
constexpr float kBirthTime = 5.0f;
constexpr float kJointAttackTime = 100.0f;
constexpr float kBackToStandTime = 1.0f;
constexpr DrawSpan kDollGetTime{0.5f, 3.5f};
// Placements (distance, angle in degrees).
constexpr DrawSpan kSummonDistance{50.0f, 350.0f};
constexpr DrawSpan kFinalSummonAngle{360.0f, -180.0f};
constexpr DrawSpan kSummonAngle{90.0f, -45.0f};
constexpr float kFirstSummonAngle = 0.0f;
constexpr DrawSpan kBirthWarpDistance{50.0f, 350.0f};
constexpr DrawSpan kBirthWarpAngle{360.0f, -180.0f};
constexpr DrawSpan kDollWarpDistance{50.0f, 300.0f};
constexpr DrawSpan kDollWarpAngle{360.0f, -180.0f};
constexpr DrawSpan kDollGetDistance{50.0f, 350.0f};
constexpr DrawSpan kDollGetAngle{70.0f, -35.0f};
// The doll urge that starts a doll creation, and the fewest dolls made.
constexpr int32_t kDollUrge = 16;
constexpr int32_t kFewestDolls = 4;

constexpr int32_t kDollWarpActs[] = {ShiragikuAct::SHOW_CREATE_DOLL_WARP, ShiragikuAct::HIDE_CREATE_DOLL_WARP};

bool MayCreateDolls(const Act::Blackboard& blackboard)
{
    return !blackboard.FindBool(ActKey::SummonSuppressed) && blackboard.FindInt(ActKey::CounterB) >= kDollUrge &&
           blackboard.FindUInt(ActKey::ActiveEnemyCount) == 1;
}

// The doll creation's act without a limit, its warp and the dolls to make.
void RequestDollWarp(Act::Blackboard& blackboard, int32_t act)
{
    RequestRandomWarp(blackboard, act, kNoTimeLimit, kDollWarpDistance, kDollWarpAngle);
    blackboard.GetInt(ActKey::CounterB) = kFewestDolls + DrawCoin();
}

}  // namespace

bool SUMMON_FAKE::Check(Act::Blackboard& blackboard)
{
    return !blackboard.FindBool(ActKey::SummonSuppressed) && IsInMode(blackboard, ShiragikuMode::SOLO);
}
// The angle is drawn before the distance.
int32_t SUMMON_FAKE::Run(Act::Blackboard& blackboard)
{
    const bool finalBattle = blackboard.FindInt(ActKey::CounterC) != 0;
    const float angle = Draw(finalBattle ? kFinalSummonAngle : kSummonAngle);
    RequestAct(blackboard, finalBattle ? ShiragikuAct::SUMMON_FAKE : ShiragikuAct::SUMMON_FAKE_1ST, kSummonTime);
    SetWarp(blackboard, angle, Draw(kSummonDistance));
    blackboard.GetInt(ActKey::CounterD) = 0;
    return Act::kBehaviorSuccess;
}

bool SUMMON_FAKE_1ST::Check(Act::Blackboard& blackboard)
{
    return IsInMode(blackboard, ShiragikuMode::SOLO_FAKE_1ST) && !blackboard.FindBool(ActKey::SummonSuppressed) &&
           (blackboard.FindInt(ActKey::CounterC) == kSummonFinalBattle ||
            blackboard.FindFloat(ActKey::HitPointRatio) <= kFirstSummonRatio);
}
int32_t SUMMON_FAKE_1ST::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ShiragikuAct::SUMMON_FAKE_1ST, kSummonTime);
    SetWarp(blackboard, kFirstSummonAngle, Draw(kSummonDistance));
    blackboard.GetInt(ActKey::CounterD) = 0;
    return Act::kBehaviorSuccess;
}

bool SUMMON_FAKE_1ST_TRANSITION::Check(Act::Blackboard& blackboard)
{
    return IsRequested(blackboard, ShiragikuAct::SUMMON_FAKE_1ST);
}
bool SUMMON_FAKE_TRANSITION::Check(Act::Blackboard& blackboard)
{
    return IsRequested(blackboard, ShiragikuAct::SUMMON_FAKE);
}
int32_t FAKE_SUMMON_1ST_HIDE_STAND::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ShiragikuAct::HIDE_STAND, kSummonStandTime);
    blackboard.GetInt(ActKey::Mode) = ShiragikuMode::FAKE_SUMMON;
    return Act::kBehaviorSuccess;
}
int32_t FAKE_SUMMON_HIDE_STAND::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ShiragikuAct::HIDE_STAND_FADE_IN, kSummonStandTime);
    blackboard.GetInt(ActKey::Mode) = ShiragikuMode::FAKE_SUMMON;
    return Act::kBehaviorSuccess;
}

bool FAKE_SHIRAGIKU_BORN_MOVE::Check(Act::Blackboard& blackboard)
{
    const int32_t mode = blackboard.FindInt(ActKey::Mode);
    return mode >= ShiragikuMode::FAKE_LEFT_BORN && mode <= ShiragikuMode::FAKE_RIGHT_BORN_WARP;
}
int32_t FAKE_SHIRAGIKU_BORN_MOVE::Run(Act::Blackboard& blackboard)
{
    const int32_t mode = blackboard.GetInt(ActKey::Mode);
    switch (mode) {
    case ShiragikuMode::FAKE_LEFT_BORN:
        RequestAct(blackboard, ShiragikuAct::FAKE_SHIRAGIKU_LEFT_MOVE, kBirthTime);
        blackboard.GetInt(ActKey::Mode) = ShiragikuMode::FAKE_ACT1;
        break;
    case ShiragikuMode::FAKE_RIGHT_BORN:
        RequestAct(blackboard, ShiragikuAct::FAKE_SHIRAGIKU_RIGHT_MOVE, kBirthTime);
        blackboard.GetInt(ActKey::Mode) = ShiragikuMode::FAKE_ACT2;
        break;
    case ShiragikuMode::FAKE_LEFT_BORN_WARP:
        RequestRandomWarp(blackboard, ShiragikuAct::FAKE_SHIRAGIKU_LEFT_MOVE_WARP, kBirthTime, kBirthWarpDistance,
                          kBirthWarpAngle);
        blackboard.GetInt(ActKey::Mode) = ShiragikuMode::FAKE_ACT1;
        break;
    default:
        RequestRandomWarp(blackboard, ShiragikuAct::FAKE_SHIRAGIKU_RIGHT_MOVE_WARP, kBirthTime, kBirthWarpDistance,
                          kBirthWarpAngle);
        blackboard.GetInt(ActKey::Mode) = ShiragikuMode::FAKE_ACT2;
        break;
    }
    return Act::kBehaviorSuccess;
}

bool FAKE_SHIRAGIKU_MOVE_TO_ATTACK::Check(Act::Blackboard& blackboard)
{
    return IsFakeActing(blackboard) || IsInMode(blackboard, ShiragikuMode::FAKE_SUMMON);
}
int32_t FAKE_SHIRAGIKU_MOVE_TO_ATTACK::Run(Act::Blackboard& blackboard)
{
    if (!IsRequested(blackboard, ShiragikuAct::FAKE_SHIRAGIKU_MOVE_TO_ATTACK)) {
        RequestAct(blackboard, ShiragikuAct::FAKE_SHIRAGIKU_MOVE_TO_ATTACK, kJointAttackTime);
    } else if (IsInMode(blackboard, ShiragikuMode::FAKE_SUMMON)) {
        blackboard.GetInt(ActKey::Mode) = ShiragikuMode::SOLO;
        RequestAct(blackboard, ShiragikuAct::SHOW_STAND, kBackToStandTime);
    } else {
        RequestAct(blackboard, ShiragikuAct::FAKE_SHIRAGIKU_DEAD_REACTION, kJointAttackTime);
    }
    return Act::kBehaviorSuccess;
}

bool HIDE_CREATE_DOLL_WARP::Check(Act::Blackboard& blackboard) { return MayCreateDolls(blackboard); }
int32_t HIDE_CREATE_DOLL_WARP::Run(Act::Blackboard& blackboard)
{
    RequestDollWarp(blackboard, ShiragikuAct::HIDE_CREATE_DOLL_WARP);
    return Act::kBehaviorSuccess;
}
bool SHOW_CREATE_DOLL_WARP::Check(Act::Blackboard& blackboard) { return MayCreateDolls(blackboard); }
int32_t SHOW_CREATE_DOLL_WARP::Run(Act::Blackboard& blackboard)
{
    RequestDollWarp(blackboard, ShiragikuAct::SHOW_CREATE_DOLL_WARP);
    return Act::kBehaviorSuccess;
}

bool CREATE_DOLL_WARP_TRANSITION::Check(Act::Blackboard& blackboard)
{
    return IsCurrentActIn(blackboard, kDollWarpActs);
}
int32_t CREATE_DOLL_WARP_TRANSITION::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ShiragikuAct::FAKE_SHIRAGIKU_MOVE_TO_ATTACK, kJointAttackTime);
    return Act::kBehaviorSuccess;
}

int32_t SHOW_WARP_DOLL_GET::Run(Act::Blackboard& blackboard)
{
    RequestRandomWarp(blackboard, ShiragikuAct::SHOW_WARP_DOLL_GET, Draw(kDollGetTime), kDollGetDistance,
                      kDollGetAngle);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::SHIRAGIKU_ComBehavior

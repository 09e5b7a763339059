// Group F's plain movement leaves: STAND with a timer that grows with the
// ghost's angle behind its target, the approach and the back-off, and the
// turns toward a target far to one side.
#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/shared/group_f_kind_table.h"
#include "act/group_f/shared/group_f_shared_nodes.h"
#include "act/group_f/shared/node_steps.h"
#include "qmx/math/random.h"

namespace CharacterAct::GroupF {
namespace {

// A stand lasts its base plus a second per 90 degrees behind the target.
constexpr float kStandPerDegree = 90.0f;
constexpr float kLongStandBase = 1.5f;
constexpr float kShortStandBase = 1.0f;
// YUUKON_K stands 1.5 to 2 s.
constexpr float kYuukonKStandBase = 1.5f;
constexpr float kYuukonKStandSpread = 0.5f;
// The moves' reach: HAKOME_K approaches from this far, YUUKON_K moves beyond this.
constexpr float kHakomeKApproachDistance = 400.0f;
constexpr float kYuukonKMoveDistance = 200.0f;
// The turns: a target farther than this to a side.
constexpr float kTurnAngle = 60.0f;
// TOBIORI_G turns for 2 to 5.7 s.
constexpr float kTobioriGTurnBase = 2.0f;
constexpr float kTobioriGTurnSpread = 3.6999998f;

// The move timers: a spread draw, (spread r + base) + tail seconds ...
struct SpreadTimer {
    float spread;
    float base;
    float tail;
};
constexpr SpreadTimer kHakomeGApproach{1.0f, 1.5f, 4.667f};
constexpr SpreadTimer kHakomeGBackOff{3.0f, 2.0f, 1.667f};
constexpr SpreadTimer kHakomeKApproach{3.0f, 3.0f, 4.667f};
constexpr SpreadTimer kHakomeKBackOff{3.0f, 3.0f, 1.667f};
constexpr SpreadTimer kYuukonKMove{1.0f, 0.0f, 6.0f};
// ... or a coin, base + step m(r) seconds.
struct CoinTimer {
    float base;
    float step;
};
constexpr CoinTimer kJishouApproach{2.067f, 3.667f};
constexpr CoinTimer kJishouBackOff{2.0f, 3.7f};
constexpr CoinTimer kJishouGLivingBackOff{2.133f, 4.833f};
// JISHOU_G approaches for a fixed time while living.
constexpr float kJishouGLivingApproach = 4.433f;

// min(int(2 r), 1): 0 below one half, else 1.
float Coin()
{
    const int32_t m = static_cast<int32_t>(2.0f * qmx::math::RandomFloat());
    return static_cast<float>(m < 1 ? m : 1);
}

float Time(const SpreadTimer& t) { return (t.spread * qmx::math::RandomFloat() + t.base) + t.tail; }
float Time(const CoinTimer& t) { return t.base + t.step * Coin(); }

}  // namespace

template <GroupFKind K>
bool StandLeaf<K>::Check(Act::Blackboard& blackboard)
{
    if constexpr (K == kYuukonK)
        return ModeOf(blackboard) == YuukonKMode::FRONT;
    return true;
}

template <GroupFKind K>
int32_t StandLeaf<K>::Run(Act::Blackboard& blackboard)
{
    constexpr int32_t stand = RowOf(K).stand;
    if constexpr (K == kYuukonK) {
        SetAct(blackboard, stand, kYuukonKStandBase + kYuukonKStandSpread * qmx::math::RandomFloat());
    } else {
        constexpr bool longStand = K == kHakomeK || K == kJishouG || K == kJishouK;
        SetAct(blackboard, stand,
               AngleBehindTime(blackboard, kStandPerDegree, longStand ? kLongStandBase : kShortStandBase));
        if constexpr (K == kKubitsuriG || K == kTobioriK)
            blackboard.GetInt(KeysF::SecondaryPressure) = 0;
    }
    return Act::kBehaviorSuccess;
}

template <GroupFKind K>
bool MoveToTargetLeaf<K>::Check(Act::Blackboard& blackboard)
{
    if constexpr (K == kHakomeK)
        return blackboard.FindFloat(KeysF::TargetDistance) >= kHakomeKApproachDistance;
    if constexpr (K == kYuukonK)
        return ModeOf(blackboard) == YuukonKMode::FRONT &&
               blackboard.FindFloat(KeysF::TargetDistance) > kYuukonKMoveDistance;
    return true;
}

template <GroupFKind K>
int32_t MoveToTargetLeaf<K>::Run(Act::Blackboard& blackboard)
{
    if constexpr (K == kHakomeG) {
        SetAct(blackboard, HakomeGAct::MOVE_TO_TARGET, Time(kHakomeGApproach));
    } else if constexpr (K == kHakomeK) {
        SetAct(blackboard, HakomeKAct::MOVE_TO_TARGET, Time(kHakomeKApproach));
    } else if constexpr (K == kJishouG) {
        const bool live = ModeOf(blackboard) == JishouGMode::LIVE;
        SetAct(blackboard, JishouGAct::MOVE_TO_TARGET, live ? kJishouGLivingApproach : Time(kJishouApproach));
    } else if constexpr (K == kJishouK) {
        SetAct(blackboard, JishouKAct::MOVE_TO_TARGET, Time(kJishouApproach));
    } else if constexpr (K == kYuukonK) {
        SetAct(blackboard, YuukonKAct::MOVE_TO_TARGET, Time(kYuukonKMove));
    }
    return Act::kBehaviorSuccess;
}

template <GroupFKind K>
bool MoveBackLeaf<K>::Check(Act::Blackboard& blackboard)
{
    if constexpr (K == kYuukonK)
        return ModeOf(blackboard) == YuukonKMode::BACK &&
               blackboard.FindFloat(KeysF::TargetDistance) > kYuukonKMoveDistance;
    return true;
}

template <GroupFKind K>
int32_t MoveBackLeaf<K>::Run(Act::Blackboard& blackboard)
{
    if constexpr (K == kHakomeG) {
        SetAct(blackboard, HakomeGAct::MOVE_BACK, Time(kHakomeGBackOff));
    } else if constexpr (K == kHakomeK) {
        SetAct(blackboard, HakomeKAct::MOVE_BACK, Time(kHakomeKBackOff));
    } else if constexpr (K == kJishouG) {
        if (ModeOf(blackboard) == JishouGMode::LIVE) {
            SetAct(blackboard, JishouGAct::MOVE_BACK, Time(kJishouGLivingBackOff));
            blackboard.GetInt(KeysF::BackOffCount) += 1;
        } else {
            SetAct(blackboard, JishouGAct::MOVE_BACK, Time(kJishouBackOff));
        }
    } else if constexpr (K == kJishouK) {
        SetAct(blackboard, JishouKAct::MOVE_BACK, Time(kJishouBackOff));
    } else if constexpr (K == kYuukonK) {
        SetAct(blackboard, YuukonKAct::MOVE_BACK, Time(kYuukonKMove));
    }
    return Act::kBehaviorSuccess;
}

namespace {

// The kind's turn: TOBIORI_G turns for a drawn time, the others until the tree decides.
template <GroupFKind K>
void RunTurn(Act::Blackboard& blackboard, int32_t act)
{
    if constexpr (K == kTobioriG)
        SetAct(blackboard, act, kTobioriGTurnBase + kTobioriGTurnSpread * qmx::math::RandomFloat());
    else
        SetAct(blackboard, act, kLongActTime);
}

}  // namespace

template <GroupFKind K>
bool TurnLeftLeaf<K>::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(KeysF::TargetSignedAngle) < -kTurnAngle;
}

template <GroupFKind K>
bool TurnRightLeaf<K>::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(KeysF::TargetSignedAngle) > kTurnAngle;
}

#define GROUP_F_TURN_RUNS(K, N)                                      \
    template <>                                                      \
    int32_t TurnLeftLeaf<K>::Run(Act::Blackboard& blackboard)        \
    {                                                                \
        RunTurn<K>(blackboard, N##Act::TURN_LEFT);                   \
        return Act::kBehaviorSuccess;                                \
    }                                                                \
    template <>                                                      \
    int32_t TurnRightLeaf<K>::Run(Act::Blackboard& blackboard)       \
    {                                                                \
        RunTurn<K>(blackboard, N##Act::TURN_RIGHT);                  \
        return Act::kBehaviorSuccess;                                \
    }                                                                \
    template class TurnLeftLeaf<K>;                                  \
    template class TurnRightLeaf<K>;
GROUP_F_TURN_RUNS(kHakomeG, HakomeG)
GROUP_F_TURN_RUNS(kHakomeK, HakomeK)
GROUP_F_TURN_RUNS(kJishouG, JishouG)
GROUP_F_TURN_RUNS(kJishouK, JishouK)
GROUP_F_TURN_RUNS(kKubitsuriK, KubitsuriK)
GROUP_F_TURN_RUNS(kTobioriG, TobioriG)
#undef GROUP_F_TURN_RUNS

template class StandLeaf<kHakomeK>;
template class StandLeaf<kKubitsuriK>;
template class StandLeaf<kKubitsuriG>;
template class StandLeaf<kTobioriK>;
template class StandLeaf<kTobioriG>;
template class StandLeaf<kJishouK>;
template class StandLeaf<kJishouG>;
template class StandLeaf<kYuukonK>;
#define GROUP_F_MOVES(K)               \
    template class MoveToTargetLeaf<K>; \
    template class MoveBackLeaf<K>;
GROUP_F_MOVES(kHakomeG)
GROUP_F_MOVES(kHakomeK)
GROUP_F_MOVES(kJishouG)
GROUP_F_MOVES(kJishouK)
GROUP_F_MOVES(kYuukonK)
#undef GROUP_F_MOVES

}  // namespace CharacterAct::GroupF

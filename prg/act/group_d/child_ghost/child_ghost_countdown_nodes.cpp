// The child ghosts' countdown attack: one child calls, the others join,
// all warp into a formation, stand, and feint or walk the timed steps to
// the success act. The pattern and the voice of a countdown live in the
// act command queue's shared slots, so all three children read the same.
// CHECK_STATUS holds a running act until its time is up (unless a shot hit
// this update), and on its way turns a downed child to crying and breaks
// the attack up when an enemy is slowed or stopped, a child failed or a
// child cries.
#include <cstdint>

#include "character/act/blackboard.h"
#include "act/group_d/child_ghost/child_ghost_instances.h"
#include "act/group_d/child_ghost/child_ghost_nodes.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_node_steps.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "qmx/math/random.h"

namespace CharacterAct::ChildGhost {
namespace {

using namespace GroupD;
namespace Mode = ChildDecideMode;

// Time limits (seconds).
constexpr float kCallTime = 50.0f;
constexpr float kFormationWarpTime = 2.0f;
constexpr float kCountdownStandTime = 3.0f;
constexpr float kSuccessTime = 20.0f;
constexpr float kMoveStepTimes[kCountdownWalks] = {22.0f, 11.0f, 16.0f, 14.0f};
// The cry after a fall lasts the kind's base and up to one second more.
constexpr float kCrySpan = 1.0f;
// A call needs this much readiness.
constexpr int32_t kCallReadiness = 9;
// The pattern draw spans 0-100, the voice draw the three voices.
constexpr float kPatternScale = 100.0f;
constexpr int32_t kPatternCount = 5;
constexpr float kVoiceCount = 3.0f;
constexpr int32_t kLastVoice = 2;

bool HasTroubledEnemy(const Act::Blackboard& bb)
{
    return bb.FindUInt(ActKey::SlowedEnemyCount) >= 1 || bb.FindUInt(ActKey::StoppedEnemyCount) >= 1;
}

bool SomeoneIn(const Act::Blackboard& bb, int32_t mode) { return Act::CountInModeIndex(bb, mode) >= 1; }

bool SomeChildCries(const Act::Blackboard& bb)
{
    return SomeoneIn(bb, Mode::BOY_K_CRY_MODE) || SomeoneIn(bb, Mode::GIRL_K_CRY_MODE) ||
           SomeoneIn(bb, Mode::GIRL_G_CRY_MODE);
}

// The acts a break-off aborts: the call to the move steps, not the feint
// stand nor the success.
bool IsAbortable(int32_t act)
{
    return (act >= ChildAct::COUNTDOWN_ATTACK_CALL && act <= ChildAct::COUNTDOWN_ATTACK_STAND) ||
           (act >= ChildAct::COUNTDOWN_ATTACK_MOVE1 && act <= ChildAct::COUNTDOWN_ATTACK_MOVE4);
}

void BreakOff(Act::Blackboard& bb, int32_t freeMode, bool warp)
{
    if (warp)
        RequestWarpAway(bb);
    bb.GetInt(ActKey::Mode) = freeMode;
    bb.GetInt(ActKey::CounterD) = 0;
}

// The pattern of a new countdown (a decision mode): 00 while the script
// disables the choice; otherwise drawn over the kind's thresholds, and
// never the last one played (the next one instead, 04 wrapping to 00).
int32_t ChoosePattern(const Act::Blackboard& bb, const ChildKind& k)
{
    if (Act::FindSharedModeIndex(bb, ChildSlot::kSwitch) == Mode::DISABLED)
        return Mode::CHILDREN_CDATK_00;
    const int32_t b = static_cast<int32_t>(kPatternScale * qmx::math::RandomFloat());
    int32_t step = 0;
    while (step < kPatternThresholds && b >= k.patternThresholds[step])
        ++step;
    if (Mode::CHILDREN_CDATK_00 + step == Act::FindSharedModeIndex(bb, ChildSlot::kLastPattern))
        step = (step + 1) % kPatternCount;
    return Mode::CHILDREN_CDATK_00 + step;
}

int32_t ChooseVoice()
{
    int32_t n = static_cast<int32_t>(kVoiceCount * qmx::math::RandomFloat());
    if (n > kLastVoice)
        n = kLastVoice;
    return Mode::CHILDREN_CDATK_VOICE_BOY_K + n;
}

bool PatternIs(const Act::Blackboard& bb, int32_t pattern)
{
    return Act::FindSharedModeIndex(bb, ChildSlot::kPattern) == pattern;
}

int32_t RequestMoveStep(Act::Blackboard& bb, int32_t step)
{
    RequestAct(bb, ChildAct::COUNTDOWN_ATTACK_MOVE1 + step, kMoveStepTimes[step]);
    return Act::kBehaviorSuccess;
}

}  // namespace

template <class K>
bool CHECK_STATUS<K>::Check(Act::Blackboard& blackboard)
{
    return HasTimeLeft(blackboard);
}
template <class K>
int32_t CHECK_STATUS<K>::Run(Act::Blackboard& blackboard)
{
    const ChildKind& k = K::kConstants;
    const int32_t act = blackboard.FindInt(ActKey::RequestedAct);
    if (HoldUnlessShot(blackboard) == Act::kBehaviorFailure)
        return Act::kBehaviorFailure;
    int32_t& mode = blackboard.GetInt(ActKey::Mode);
    if (mode == k.downMode) {
        RequestAct(blackboard, ChildAct::DOWN, Draw(DrawSpan{kCrySpan, k.downTimeBase}));
        blackboard.GetInt(ActKey::DownFlag) = 1;
        mode = k.cryMode;
        blackboard.GetInt(ActKey::CounterD) = 0;
    }
    const bool troubled = HasTroubledEnemy(blackboard);
    if (troubled || SomeoneIn(blackboard, Mode::CHILDREN_CDATK_FAILURE_MODE)) {
        if (mode == Mode::CHILDREN_CDATK_READY_MODE)
            BreakOff(blackboard, k.freeMode, true);
        else if (!SomeoneIn(blackboard, Mode::CHILDREN_CDATK_READY_MODE))
            BreakOff(blackboard, k.freeMode, false);
    }
    if (IsAbortable(act) && (troubled || SomeChildCries(blackboard)))
        BreakOff(blackboard, k.freeMode, true);
    return Act::kBehaviorSuccess;
}

template <class K>
bool CDATK_STATE_CHECK<K>::Check(Act::Blackboard& blackboard)
{
    return !HasTimeLeft(blackboard);
}
// Joins a call in progress before anyone is ready; never decides itself.
template <class K>
int32_t CDATK_STATE_CHECK<K>::Run(Act::Blackboard& blackboard)
{
    if (SomeoneIn(blackboard, Mode::CHILDREN_CDATK_CALL_MODE) &&
        blackboard.FindInt(ActKey::Mode) != Mode::CHILDREN_CDATK_READY_MODE &&
        !SomeoneIn(blackboard, Mode::CHILDREN_CDATK_READY_MODE))
        blackboard.GetInt(ActKey::Mode) = Mode::CHILDREN_CDATK_CALL_MODE;
    return Act::kBehaviorFailure;
}

// The cheap keys first; the counts walk the characters (both types in one walk).
template <class K>
bool COUNTDOWN_ATTACK_CALL<K>::Check(Act::Blackboard& blackboard)
{
    const ChildKind& k = K::kConstants;
    if (HasTroubledEnemy(blackboard) || blackboard.FindInt(ActKey::CounterB) < kCallReadiness ||
        !IsInMode(blackboard, k.freeMode))
        return false;
    int32_t first = 0;
    int32_t second = 0;
    Character::CharacterManager::CountOfTypes(k.otherTypes[0], k.otherTypes[1], true, &first, &second);
    return first == 1 && second == 1 && !SomeoneIn(blackboard, Mode::CHILDREN_CDATK_CALL_MODE);
}
template <class K>
int32_t COUNTDOWN_ATTACK_CALL<K>::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ChildAct::COUNTDOWN_ATTACK_CALL, kCallTime);
    blackboard.GetInt(ActKey::Mode) = Mode::CHILDREN_CDATK_CALL_MODE;
    blackboard.GetInt(ActKey::CounterB) = 0;
    Act::SetSharedMode(blackboard, ChildSlot::kPattern, ChoosePattern(blackboard, K::kConstants));
    Act::SetSharedMode(blackboard, ChildSlot::kVoice, ChooseVoice());
    return Act::kBehaviorSuccess;
}

template <class K>
bool COUNTDOWN_ATTACK_CALL_TRANSITION<K>::Check(Act::Blackboard& blackboard)
{
    return IsRequested(blackboard, ChildAct::COUNTDOWN_ATTACK_CALL) ||
           IsRequested(blackboard, ChildAct::COUNTDOWN_ATTACK_CALL_WAIT);
}

template <class K>
bool COUNTDOWN_ATTACK_CALL_WAIT<K>::Check(Act::Blackboard& blackboard)
{
    return IsInMode(blackboard, Mode::CHILDREN_CDATK_CALL_MODE);
}
template <class K>
int32_t COUNTDOWN_ATTACK_CALL_WAIT<K>::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ChildAct::COUNTDOWN_ATTACK_CALL_WAIT, kCallTime);
    blackboard.GetInt(ActKey::CounterB) = 0;
    return Act::kBehaviorSuccess;
}

template <class K>
int32_t COUNTDOWN_ATTACK_WARP<K>::Run(Act::Blackboard& blackboard)
{
    const ChildKind& k = K::kConstants;
    RequestAct(blackboard, ChildAct::COUNTDOWN_ATTACK_WARP, kFormationWarpTime);
    blackboard.GetFloat(ActKey::WarpDistance) = k.formationDistance;
    blackboard.GetFloat(ActKey::WarpAngle) = Draw(DrawSpan{k.formationAngleScale, k.formationAngleBase});
    blackboard.GetInt(ActKey::CounterB) = 0;
    return Act::kBehaviorSuccess;
}

template <class K>
bool COUNTDOWN_ATTACK_WARP_TRANSITION<K>::Check(Act::Blackboard& blackboard)
{
    return IsRequested(blackboard, ChildAct::COUNTDOWN_ATTACK_WARP);
}
// The pattern reached its step: it is the last one played from now on.
template <class K>
int32_t COUNTDOWN_ATTACK_WARP_TRANSITION<K>::Run(Act::Blackboard& blackboard)
{
    Act::SetSharedMode(blackboard, ChildSlot::kLastPattern, Act::FindSharedModeIndex(blackboard, ChildSlot::kPattern));
    return Priority::Run(blackboard);
}

template <class K>
bool COUNTDOWN_ATTACK_FEINT_STAND<K>::Check(Act::Blackboard& blackboard)
{
    return PatternIs(blackboard, Mode::CHILDREN_CDATK_00);
}
template <class K>
int32_t COUNTDOWN_ATTACK_FEINT_STAND<K>::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ChildAct::COUNTDOWN_ATTACK_FEINT_STAND, kCountdownStandTime);
    blackboard.GetInt(ActKey::Mode) = K::kConstants.freeMode;
    return Act::kBehaviorSuccess;
}

template <class K>
int32_t COUNTDOWN_ATTACK_STAND<K>::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ChildAct::COUNTDOWN_ATTACK_STAND, kCountdownStandTime);
    return Act::kBehaviorSuccess;
}

template <class K>
bool COUNTDOWN_ATTACK_STAND_TRANSITION<K>::Check(Act::Blackboard& blackboard)
{
    return IsRequested(blackboard, ChildAct::COUNTDOWN_ATTACK_STAND);
}

// The four move steps, each for its pattern 01-04.
#define QM_CHILD_MOVE_STEP(NAME, STEP)                                     \
    template <class K>                                                     \
    bool NAME<K>::Check(Act::Blackboard& blackboard)                       \
    {                                                                      \
        return PatternIs(blackboard, Mode::CHILDREN_CDATK_00 + 1 + STEP); \
    }                                                                      \
    template <class K>                                                     \
    int32_t NAME<K>::Run(Act::Blackboard& blackboard)                      \
    {                                                                      \
        return RequestMoveStep(blackboard, STEP);                          \
    }
QM_CHILD_MOVE_STEP(COUNTDOWN_ATTACK_MOVE1, 0)
QM_CHILD_MOVE_STEP(COUNTDOWN_ATTACK_MOVE2, 1)
QM_CHILD_MOVE_STEP(COUNTDOWN_ATTACK_MOVE3, 2)
QM_CHILD_MOVE_STEP(COUNTDOWN_ATTACK_MOVE4, 3)
#undef QM_CHILD_MOVE_STEP

template <class K>
bool COUNTDOWN_ATTACK_MOVE_TRANSITION<K>::Check(Act::Blackboard& blackboard)
{
    const int32_t act = blackboard.FindInt(ActKey::RequestedAct);
    return act >= ChildAct::COUNTDOWN_ATTACK_MOVE1 && act <= ChildAct::COUNTDOWN_ATTACK_MOVE4;
}

template <class K>
int32_t COUNTDOWN_ATTACK_SUCCESS<K>::Run(Act::Blackboard& blackboard)
{
    const ChildKind& k = K::kConstants;
    RequestAct(blackboard, ChildAct::COUNTDOWN_ATTACK_SUCCESS, kSuccessTime);
    SetWarp(blackboard, k.successWarpAngle, k.successWarpDistance);
    blackboard.GetInt(ActKey::Mode) = k.freeMode;
    return Act::kBehaviorSuccess;
}

QM_CHILD_INSTANTIATE(CHECK_STATUS);
QM_CHILD_INSTANTIATE(CDATK_STATE_CHECK);
QM_CHILD_INSTANTIATE(COUNTDOWN_ATTACK_CALL);
QM_CHILD_INSTANTIATE(COUNTDOWN_ATTACK_CALL_TRANSITION);
QM_CHILD_INSTANTIATE(COUNTDOWN_ATTACK_CALL_WAIT);
QM_CHILD_INSTANTIATE(COUNTDOWN_ATTACK_FEINT_STAND);
QM_CHILD_INSTANTIATE(COUNTDOWN_ATTACK_MOVE1);
QM_CHILD_INSTANTIATE(COUNTDOWN_ATTACK_MOVE2);
QM_CHILD_INSTANTIATE(COUNTDOWN_ATTACK_MOVE3);
QM_CHILD_INSTANTIATE(COUNTDOWN_ATTACK_MOVE4);
QM_CHILD_INSTANTIATE(COUNTDOWN_ATTACK_MOVE_TRANSITION);
QM_CHILD_INSTANTIATE(COUNTDOWN_ATTACK_STAND);
QM_CHILD_INSTANTIATE(COUNTDOWN_ATTACK_STAND_TRANSITION);
QM_CHILD_INSTANTIATE(COUNTDOWN_ATTACK_SUCCESS);
QM_CHILD_INSTANTIATE(COUNTDOWN_ATTACK_WARP);
QM_CHILD_INSTANTIATE(COUNTDOWN_ATTACK_WARP_TRANSITION);

}  // namespace CharacterAct::ChildGhost

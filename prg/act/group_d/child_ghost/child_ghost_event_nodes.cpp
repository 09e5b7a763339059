// The child ghosts' event macros, the hide-and-seek mini game, pad control
// and the starting values of a new behaviour. An event act requested by a
// macro has no time limit: it lasts until something requests another.
#include <cstdint>

#include "character/act/blackboard.h"
#include "act/group_d/child_ghost/child_ghost_instances.h"
#include "act/group_d/child_ghost/child_ghost_nodes.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_lists.h"
#include "act/group_d/group_d_node_steps.h"
#include "act/tree_context.h"
#include "qmgl/core/math/math_types.h"

namespace CharacterAct::ChildGhost {
namespace {

using namespace GroupD;

// The macros at the same positions in the three lists.
namespace ChildMacro {
enum : int32_t {
    CMN_ENEMY_COMBAT = 0,
    CMN_ENEMY_STAND = 1,
    CMN_ENEMY_STAND_TURN = 2,
    CMN_ENEMY_WARP_APPEAR = 6,
    CMN_ENEMY_WARP_BACK_APPEAR = 7,
    CMN_ENEMY_WARP_SURPRISE_APPEAR = 8,
};
}  // namespace ChildMacro

// Time limits (seconds).
constexpr float kChildStartTime = 2.0f;
constexpr float kPadActTime = 0.0f;
// The starting readiness (a countdown may start at once) and the frames
// since the last buddy grapple (one may start at once).
constexpr int32_t kStartReadiness = 10;
constexpr int32_t kStartBuddyGrappleFrames = 900;
// Pad 0's game actions: the modifier, the event choice, the strike.
constexpr int32_t kPadModifierAction = 8;
constexpr int32_t kPadEventAction = 9;
constexpr int32_t kPadStrikeAction = 10;
// The point BOY_K's pad run-in heads for.
constexpr Math::Vector4 kPadRunInPoint{5000.0f, 0.0f, 5000.0f, 0.0f};

template <class K>
constexpr CommonMacros kChildCommonMacros{
    ChildMacro::CMN_ENEMY_STAND,
    ChildMacro::CMN_ENEMY_STAND_TURN,
    ChildMacro::CMN_ENEMY_WARP_APPEAR,
    ChildMacro::CMN_ENEMY_WARP_BACK_APPEAR,
    ChildMacro::CMN_ENEMY_WARP_SURPRISE_APPEAR,
    K::kConstants.cmnEnemyStand,
    K::kConstants.cmnEnemyStandTurn,
    K::kConstants.eventCmnWarpAppear,
    K::kConstants.freeMode,
};

int32_t MacroCountOf(Kind kind)
{
    const StoryActor::NameList& macros = ListsOf(kind).macros;
    return static_cast<int32_t>(macros.end - macros.first);
}

}  // namespace

// The position is checked against the list before the table is read: a
// macro past the list is dropped.
template <class K>
bool EVENT<K>::Check(Act::Blackboard& blackboard)
{
    return HasMacroRequest(blackboard);
}
template <class K>
int32_t EVENT<K>::Run(Act::Blackboard& blackboard)
{
    const ChildKind& k = K::kConstants;
    int32_t& macro = blackboard.GetInt(ActKey::RequestedMacro);
    const int32_t request = macro;
    macro = -1;
    if (request >= MacroCountOf(k.lists) || request >= kMaxChildMacros)
        return Act::kBehaviorFailure;
    if (request == ChildMacro::CMN_ENEMY_COMBAT) {
        blackboard.GetInt(ActKey::Mode) = k.freeMode;
        blackboard.GetBool(ActKey::EndActRequest) = true;
    } else if (!RunCommonMacro(blackboard, request, kChildCommonMacros<K>) && k.macroActs[request] != kNoMacroAct) {
        RequestAct(blackboard, k.macroActs[request], kNoTimeLimit);
    }
    return Act::kBehaviorSuccess;
}

template <class K>
bool MINI_GAME<K>::Check(Act::Blackboard& blackboard)
{
    return IsInMode(blackboard, ChildDecideMode::MINI_GAME_MODE);
}

template <class K>
bool MINI_GAME_CHECK_STATUS<K>::Check(Act::Blackboard& blackboard)
{
    return HasTimeLeft(blackboard);
}
template <class K>
int32_t MINI_GAME_CHECK_STATUS<K>::Run(Act::Blackboard& blackboard)
{
    return HoldUnlessShot(blackboard);
}

template <class K>
int32_t ZARNE_KAKURENBO<K>::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ChildAct::ZARNE_KAKURENBO, kNoTimeLimit);
    return Act::kBehaviorSuccess;
}

// Pad 0 drives the child: held actions pick the act or a macro (a missing
// pad holds nothing), and the time limit 0 lets the pad decide again every
// frame. BOY_K's run-in answers failure so that the decision tree carries
// its macro out in the same update.
template <class K>
int32_t PAD_CONTROL<K>::Run(Act::Blackboard& blackboard)
{
    const ChildKind& k = K::kConstants;
    const bool keep = IsPadActionHeld(kPadKeepAction);
    int32_t act = keep ? blackboard.FindInt(ActKey::RequestedAct) : ChildAct::STAND;
    if (IsPadActionHeld(kPadEventAction)) {
        if (IsPadActionHeld(kPadModifierAction)) {
            blackboard.GetInt(ActKey::RequestedMacro) = k.padMacro;
        } else if (k.padRunInMacro < 0) {
            act = ChildAct::MOVE_TO_TARGET;
        } else if (!IsRequested(blackboard, k.evPosRunIn)) {
            blackboard.GetInt(ActKey::RequestedMacro) = k.padRunInMacro;
            blackboard.GetVector(ActKey::MacroPosition) = kPadRunInPoint;
            return Act::kBehaviorFailure;
        }
    } else if (IsPadActionHeld(kPadStrikeAction)) {
        if (IsPadActionHeld(kPadModifierAction))
            act = k.padAction10Act;
        else if (keep)
            act = k.evChildRunAway;
        else
            act = ChildAct::ATTACK;
    }
    RequestAct(blackboard, act, kPadActTime);
    return Act::kBehaviorSuccess;
}

template <class K>
int32_t Initialize<K>::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ChildAct::STAND, kChildStartTime);
    blackboard.GetInt(ActKey::CounterA) = 0;
    blackboard.GetInt(ActKey::CounterD) = 0;
    blackboard.GetInt(ActKey::CounterB) = kStartReadiness;
    blackboard.GetInt(ActKey::Mode) = K::kConstants.freeMode;
    blackboard.GetInt(ActKey::FramesSinceBuddyGrapple) = kStartBuddyGrappleFrames;
    blackboard.GetInt(ActKey::PassesSinceSafeWarp) = 0;
    return Act::kBehaviorSuccess;
}

QM_CHILD_INSTANTIATE(EVENT);
QM_CHILD_INSTANTIATE(Initialize);
QM_CHILD_INSTANTIATE(MINI_GAME);
QM_CHILD_INSTANTIATE(MINI_GAME_CHECK_STATUS);
QM_CHILD_INSTANTIATE(ZARNE_KAKURENBO);
QM_CHILD_INSTANTIATE(PAD_CONTROL);

}  // namespace CharacterAct::ChildGhost

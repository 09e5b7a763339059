// Names the family's node classes of one kind in that kind's namespace:
// QM_CHILD_GHOST_NAMES(Kind) inside CharacterAct::<KIND>_ComBehavior makes
// ATTACK, STAND, ... that kind's own classes. The kind-only classes
// (OVERLAP_CHECK, RESET_RANGE_ACTION) are named by the kind's header.
//
// Immutable declarations; any thread.
#pragma once
#include "act/group_d/child_ghost/child_ghost_nodes.h"

#define QM_CHILD_GHOST_NAMES(K)                                                                 \
    using Root = ChildGhost::Root<K>;                                                           \
    using PadControl = ChildGhost::PadControl<K>;                                               \
    using COMBAT_MODE = ChildGhost::COMBAT_MODE<K>;                                             \
    using WARP_OR_STAND = ChildGhost::WARP_OR_STAND<K>;                                         \
    using ATTACK = ChildGhost::ATTACK<K>;                                                       \
    using ATTACK_TRANSITION = ChildGhost::ATTACK_TRANSITION<K>;                                 \
    using BUDDY_GRAPPLE = ChildGhost::BUDDY_GRAPPLE<K>;                                         \
    using BUDDY_GRASP_TRANSITION = ChildGhost::BUDDY_GRASP_TRANSITION<K>;                       \
    using BUDDY_TO_SAFE = ChildGhost::BUDDY_TO_SAFE<K>;                                         \
    using DAMAGE_REACTION_L = ChildGhost::DAMAGE_REACTION_L<K>;                                 \
    using DAMAGE_REACTION_S = ChildGhost::DAMAGE_REACTION_S<K>;                                 \
    using DAMAGE_REACTION_TRANSITION = ChildGhost::DAMAGE_REACTION_TRANSITION<K>;               \
    using DEAD_REACTION = ChildGhost::DEAD_REACTION<K>;                                         \
    using DOWN_COUNTER = ChildGhost::DOWN_COUNTER<K>;                                           \
    using DOWN_GRAPPLE = ChildGhost::DOWN_GRAPPLE<K>;                                           \
    using DOWN_MOVE_WARP = ChildGhost::DOWN_MOVE_WARP<K>;                                       \
    using DOWN_TRANSITION = ChildGhost::DOWN_TRANSITION<K>;                                     \
    using GRASP = ChildGhost::GRASP<K>;                                                         \
    using MOVE_BACK = ChildGhost::MOVE_BACK<K>;                                                 \
    using MOVE_BACK2 = ChildGhost::MOVE_BACK2<K>;                                               \
    using MOVE_LEFT = ChildGhost::MOVE_LEFT<K>;                                                 \
    using MOVE_RIGHT = ChildGhost::MOVE_RIGHT<K>;                                               \
    using MOVE_SIDE_TRANSITION = ChildGhost::MOVE_SIDE_TRANSITION<K>;                           \
    using MOVE_TO_TARGET = ChildGhost::MOVE_TO_TARGET<K>;                                       \
    using MOVE_TO_TARGET_ATTACK = ChildGhost::MOVE_TO_TARGET_ATTACK<K>;                         \
    using MOVE_TO_TARGET_SHORT = ChildGhost::MOVE_TO_TARGET_SHORT<K>;                           \
    using MOVE_TO_TARGET_STOP = ChildGhost::MOVE_TO_TARGET_STOP<K>;                             \
    using MOVE_TO_TARGET_STOP_TRANSITION = ChildGhost::MOVE_TO_TARGET_STOP_TRANSITION<K>;       \
    using MOVE_TURN = ChildGhost::MOVE_TURN<K>;                                                 \
    using SIDE_MOVE_TURN = ChildGhost::SIDE_MOVE_TURN<K>;                                       \
    using SIDE_TURN_LEFT = ChildGhost::SIDE_TURN_LEFT<K>;                                       \
    using SIDE_TURN_RIGHT = ChildGhost::SIDE_TURN_RIGHT<K>;                                     \
    using TURN_LEFT = ChildGhost::TURN_LEFT<K>;                                                 \
    using TURN_RIGHT = ChildGhost::TURN_RIGHT<K>;                                               \
    using CDATK_STATE_CHECK = ChildGhost::CDATK_STATE_CHECK<K>;                                 \
    using CHECK_STATUS = ChildGhost::CHECK_STATUS<K>;                                           \
    using COUNTDOWN_ATTACK_CALL = ChildGhost::COUNTDOWN_ATTACK_CALL<K>;                         \
    using COUNTDOWN_ATTACK_CALL_TRANSITION = ChildGhost::COUNTDOWN_ATTACK_CALL_TRANSITION<K>;   \
    using COUNTDOWN_ATTACK_CALL_WAIT = ChildGhost::COUNTDOWN_ATTACK_CALL_WAIT<K>;               \
    using COUNTDOWN_ATTACK_FEINT_STAND = ChildGhost::COUNTDOWN_ATTACK_FEINT_STAND<K>;           \
    using COUNTDOWN_ATTACK_MOVE1 = ChildGhost::COUNTDOWN_ATTACK_MOVE1<K>;                       \
    using COUNTDOWN_ATTACK_MOVE2 = ChildGhost::COUNTDOWN_ATTACK_MOVE2<K>;                       \
    using COUNTDOWN_ATTACK_MOVE3 = ChildGhost::COUNTDOWN_ATTACK_MOVE3<K>;                       \
    using COUNTDOWN_ATTACK_MOVE4 = ChildGhost::COUNTDOWN_ATTACK_MOVE4<K>;                       \
    using COUNTDOWN_ATTACK_MOVE_TRANSITION = ChildGhost::COUNTDOWN_ATTACK_MOVE_TRANSITION<K>;   \
    using COUNTDOWN_ATTACK_STAND = ChildGhost::COUNTDOWN_ATTACK_STAND<K>;                       \
    using COUNTDOWN_ATTACK_STAND_TRANSITION = ChildGhost::COUNTDOWN_ATTACK_STAND_TRANSITION<K>; \
    using COUNTDOWN_ATTACK_SUCCESS = ChildGhost::COUNTDOWN_ATTACK_SUCCESS<K>;                   \
    using COUNTDOWN_ATTACK_WARP = ChildGhost::COUNTDOWN_ATTACK_WARP<K>;                         \
    using COUNTDOWN_ATTACK_WARP_TRANSITION = ChildGhost::COUNTDOWN_ATTACK_WARP_TRANSITION<K>;   \
    using EVENT = ChildGhost::EVENT<K>;                                                         \
    using Initialize = ChildGhost::Initialize<K>;                                               \
    using LONG_RANGE_ACTION = ChildGhost::LONG_RANGE_ACTION<K>;                                 \
    using LONG_WARP_RANDOM = ChildGhost::LONG_WARP_RANDOM<K>;                                   \
    using MIDDLE_RANGE_ACTION = ChildGhost::MIDDLE_RANGE_ACTION<K>;                             \
    using MINI_GAME = ChildGhost::MINI_GAME<K>;                                                 \
    using MINI_GAME_CHECK_STATUS = ChildGhost::MINI_GAME_CHECK_STATUS<K>;                       \
    using ZARNE_KAKURENBO = ChildGhost::ZARNE_KAKURENBO<K>;                                     \
    using PAD_CONTROL = ChildGhost::PAD_CONTROL<K>;                                             \
    using SAFE_WARP = ChildGhost::SAFE_WARP<K>;                                                 \
    using SHORT_RANGE_ACTION = ChildGhost::SHORT_RANGE_ACTION<K>;                               \
    using STAND = ChildGhost::STAND<K>;                                                         \
    using WARP_RANDOM = ChildGhost::WARP_RANDOM<K>;                                             \
    using WARP_TRANSITION = ChildGhost::WARP_TRANSITION<K>

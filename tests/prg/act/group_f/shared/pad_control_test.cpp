// PAD_CONTROL over the nine kinds, from a scripted pad 0: every cell of
// the kinds' tables, the order in which directions and modifiers are read,
// and what is not held.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "support/arena_scope.h"
#include "support/input/game_input_rig.h"
#include "support/act/group_f_node_rig.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"

namespace {

namespace KeysF = CharacterAct::KeysF;
using namespace CharacterAct::GroupF;

constexpr int32_t kKeep = -100;
constexpr float kPadUnset = -7.0f;
constexpr int32_t kPadModeBefore = 77;

struct Cell {
    GroupFKind kind;
    int32_t direction;
    int32_t modifier;  // -1: none held
    int32_t act;
    int32_t mode;   // kKeep: not written
    int32_t macro;  // -1: none requested
    float distance;
    float angle;
};

// The kinds' tables, cell by cell.
const Cell kCells[] = {
    {kHakomeG, 9, -1, 17, kKeep, -1, kPadUnset, kPadUnset},  // 17 MOVE_TO_TARGET
    {kHakomeG, 9, 16, 23, kKeep, -1, kPadUnset, kPadUnset},  // 23 FLYING_ATTACK
    {kHakomeG, 9, 14, 0, 0, -1, kPadUnset, kPadUnset},  // 0 STAND, mode 0
    {kHakomeG, 9, 15, 29, kKeep, -1, kPadUnset, kPadUnset},  // 29 ANGUISH
    {kHakomeG, 9, 8, 6, kKeep, -1, kPadUnset, kPadUnset},  // 6 DEAD_REACTION_DROPDOWN
    {kHakomeG, 9, 6, 21, kKeep, -1, kPadUnset, kPadUnset},  // 21 MOVE_UP
    {kHakomeG, 10, -1, 18, kKeep, -1, kPadUnset, kPadUnset},  // 18 MOVE_BACK
    {kHakomeG, 10, 16, 24, kKeep, -1, kPadUnset, kPadUnset},  // 24 FLYING_ATTACK_BACK
    {kHakomeG, 10, 14, 0, 2, -1, kPadUnset, kPadUnset},  // 0 STAND, mode 2
    {kHakomeG, 10, 15, 2, kKeep, -1, kPadUnset, kPadUnset},  // 2 DAMAGE_REACTION_DROPDOWN
    {kHakomeG, 10, 8, 35, 0, -1, kPadUnset, kPadUnset},  // 35 EVENT_BOX_APPEAR, mode 0
    {kHakomeG, 10, 6, 22, kKeep, -1, kPadUnset, kPadUnset},  // 22 MOVE_DOWN
    {kHakomeG, 11, -1, 19, kKeep, -1, kPadUnset, kPadUnset},  // 19 MOVE_LEFT
    {kHakomeG, 11, 16, 25, kKeep, -1, kPadUnset, kPadUnset},  // 25 FLYING_DOWN_GRAPPLE
    {kHakomeG, 11, 14, 0, 1, -1, kPadUnset, kPadUnset},  // 0 STAND, mode 1
    {kHakomeG, 11, 15, 15, kKeep, -1, kPadUnset, kPadUnset},  // 15 TURN_LEFT
    {kHakomeG, 11, 8, 7, kKeep, -1, kPadUnset, kPadUnset},  // 7 DEAD_REACTION_GROUND
    {kHakomeG, 11, 6, 0, kKeep, -1, kPadUnset, kPadUnset},  // 0 STAND
    {kHakomeG, 12, -1, 20, kKeep, -1, kPadUnset, kPadUnset},  // 20 MOVE_RIGHT
    {kHakomeG, 12, 16, 26, 1, -1, kPadUnset, kPadUnset},  // 26 STAND_GRAPPLE, mode 1
    {kHakomeG, 12, 14, 27, kKeep, -1, kPadUnset, kPadUnset},  // 27 CRAWL_GRAPPLE
    {kHakomeG, 12, 15, 16, kKeep, -1, kPadUnset, kPadUnset},  // 16 TURN_RIGHT
    {kHakomeG, 12, 8, 0, kKeep, -1, kPadUnset, kPadUnset},  // 0 STAND
    {kHakomeG, 12, 6, 0, kKeep, -1, kPadUnset, kPadUnset},  // 0 STAND
    {kHakomeK, 9, -1, 12, kKeep, -1, kPadUnset, kPadUnset},  // 12 MOVE_TO_TARGET
    {kHakomeK, 9, 16, 18, kKeep, -1, kPadUnset, kPadUnset},  // 18 FLYING_ATTACK
    {kHakomeK, 9, 14, 0, 0, -1, kPadUnset, kPadUnset},  // 0 STAND, mode 0
    {kHakomeK, 9, 15, 0, kKeep, -1, kPadUnset, kPadUnset},  // 0 STAND
    {kHakomeK, 9, 8, 5, kKeep, -1, kPadUnset, kPadUnset},  // 5 DEAD_REACTION_DROPDOWN
    {kHakomeK, 9, 6, 16, kKeep, -1, kPadUnset, kPadUnset},  // 16 MOVE_UP
    {kHakomeK, 10, -1, 13, kKeep, -1, kPadUnset, kPadUnset},  // 13 MOVE_BACK
    {kHakomeK, 10, 16, 19, kKeep, -1, kPadUnset, kPadUnset},  // 19 FLYING_ATTACK_BACK
    {kHakomeK, 10, 14, 0, 1, -1, kPadUnset, kPadUnset},  // 0 STAND, mode 1
    {kHakomeK, 10, 15, 3, kKeep, -1, kPadUnset, kPadUnset},  // 3 DAMAGE_REACTION_CRAWL
    {kHakomeK, 10, 8, 23, kKeep, -1, kPadUnset, kPadUnset},  // 23 INBOX
    {kHakomeK, 10, 6, 17, kKeep, -1, kPadUnset, kPadUnset},  // 17 MOVE_DOWN
    {kHakomeK, 11, -1, 14, kKeep, -1, kPadUnset, kPadUnset},  // 14 MOVE_LEFT
    {kHakomeK, 11, 16, 20, kKeep, -1, kPadUnset, kPadUnset},  // 20 FLYING_DOWN_GRAPPLE
    {kHakomeK, 11, 14, 0, 0, -1, kPadUnset, kPadUnset},  // 0 STAND, mode 0
    {kHakomeK, 11, 15, 10, kKeep, -1, kPadUnset, kPadUnset},  // 10 TURN_LEFT
    {kHakomeK, 11, 8, 6, kKeep, -1, kPadUnset, kPadUnset},  // 6 DEAD_REACTION_CRAWL
    {kHakomeK, 11, 6, 7, kKeep, -1, kPadUnset, kPadUnset},  // 7 WARP_RANDOM
    {kHakomeK, 12, -1, 15, kKeep, -1, kPadUnset, kPadUnset},  // 15 MOVE_RIGHT
    {kHakomeK, 12, 16, 21, kKeep, -1, kPadUnset, kPadUnset},  // 21 FLYING_GRAPPLE
    {kHakomeK, 12, 14, 0, kKeep, -1, kPadUnset, kPadUnset},  // 0 STAND
    {kHakomeK, 12, 15, 11, kKeep, -1, kPadUnset, kPadUnset},  // 11 TURN_RIGHT
    {kHakomeK, 12, 8, 0, kKeep, 7, kPadUnset, kPadUnset},  // 0 STAND, `RequestedMacro` = 7
    {kHakomeK, 12, 6, 0, kKeep, -1, kPadUnset, kPadUnset},  // 0 STAND
    {kJishouG, 9, -1, 10, kKeep, -1, kPadUnset, kPadUnset},  // 10 MOVE_TO_TARGET
    {kJishouG, 9, 16, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kJishouG, 9, 15, 21, kKeep, -1, kPadUnset, kPadUnset},  // 21 SUICIDE
    {kJishouG, 9, 8, 3, kKeep, -1, kPadUnset, kPadUnset},  // 3 DEAD_REACTION
    {kJishouG, 9, 6, 1, kKeep, 7, kPadUnset, kPadUnset},  // 1 STAND, `RequestedMacro` = 7
    {kJishouG, 10, -1, 11, kKeep, -1, kPadUnset, kPadUnset},  // 11 MOVE_BACK
    {kJishouG, 10, 16, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kJishouG, 10, 15, 6, kKeep, -1, 600.0f, -45.0f},  // 6 WARP_RANDOM, `ActDistance` = 600, `ActAngle` = -45
    {kJishouG, 10, 8, 5, kKeep, -1, kPadUnset, kPadUnset},  // 5 DAMAGE_REACTION
    {kJishouG, 10, 6, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kJishouG, 11, -1, 18, kKeep, -1, kPadUnset, kPadUnset},  // 18 FEINT_RIGHT
    {kJishouG, 11, 16, 14, kKeep, -1, kPadUnset, kPadUnset},  // 14 DASH_GRAPPLE
    {kJishouG, 11, 15, 20, kKeep, -1, kPadUnset, kPadUnset},  // 20 CROUCH
    {kJishouG, 11, 8, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kJishouG, 11, 6, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kJishouG, 12, -1, 9, kKeep, -1, kPadUnset, kPadUnset},  // 9 TURN_RIGHT
    {kJishouG, 12, 16, 13, kKeep, -1, kPadUnset, kPadUnset},  // 13 DASH_ATTACK
    {kJishouG, 12, 15, 17, kKeep, -1, kPadUnset, kPadUnset},  // 17 LIVE_DASH_GRAPPLE
    {kJishouG, 12, 8, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kJishouG, 12, 6, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kJishouK, 9, -1, 11, kKeep, -1, kPadUnset, kPadUnset},  // 11 MOVE_TO_TARGET
    {kJishouK, 9, 16, 13, kKeep, -1, kPadUnset, kPadUnset},  // 13 ATTACK
    {kJishouK, 9, 15, 22, kKeep, -1, kPadUnset, kPadUnset},  // 22 DRAW_KNIFE
    {kJishouK, 9, 8, 3, kKeep, -1, kPadUnset, kPadUnset},  // 3 DEAD_REACTION
    {kJishouK, 9, 6, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kJishouK, 10, -1, 12, kKeep, -1, kPadUnset, kPadUnset},  // 12 MOVE_BACK
    {kJishouK, 10, 16, 14, kKeep, -1, kPadUnset, kPadUnset},  // 14 DASH_ATTACK
    {kJishouK, 10, 15, 6, kKeep, -1, 300.0f, -45.0f},  // 6 WARP_RANDOM, `ActDistance` = 300, `ActAngle` = -45
    {kJishouK, 10, 8, 5, kKeep, -1, kPadUnset, kPadUnset},  // 5 DAMAGE_REACTION
    {kJishouK, 10, 6, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kJishouK, 11, -1, 20, kKeep, -1, kPadUnset, kPadUnset},  // 20 FEINT_RIGHT
    {kJishouK, 11, 16, 16, kKeep, -1, kPadUnset, kPadUnset},  // 16 DASH_GRAPPLE
    {kJishouK, 11, 15, 23, kKeep, -1, kPadUnset, kPadUnset},  // 23 CROUCH
    {kJishouK, 11, 8, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kJishouK, 11, 6, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kJishouK, 12, -1, 10, kKeep, -1, kPadUnset, kPadUnset},  // 10 TURN_RIGHT
    {kJishouK, 12, 16, 19, kKeep, -1, kPadUnset, kPadUnset},  // 19 SUICIDE_GRAPPLE
    {kJishouK, 12, 15, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kJishouK, 12, 8, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kJishouK, 12, 6, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kKubitsuriG, 9, -1, 16, kKeep, -1, kPadUnset, kPadUnset},  // 16 GROUND_MOVE_TO_TARGET
    {kKubitsuriG, 9, 15, 10, kKeep, -1, kPadUnset, kPadUnset},  // 10 WARP_DROP_FAKE
    {kKubitsuriG, 9, 8, 4, kKeep, -1, kPadUnset, kPadUnset},  // 4 GROUND_DEAD_REACTION
    {kKubitsuriG, 9, 6, 1, kKeep, 14, kPadUnset, kPadUnset},  // 1 STAND, `RequestedMacro` = 14
    {kKubitsuriG, 9, 16, 19, kKeep, -1, kPadUnset, kPadUnset},  // 19 GROUND_ATTACK
    {kKubitsuriG, 10, -1, 17, kKeep, -1, kPadUnset, kPadUnset},  // 17 GROUND_MOVE_BACK
    {kKubitsuriG, 10, 15, 11, kKeep, -1, kPadUnset, kPadUnset},  // 11 GROUND_MOVE_WARP
    {kKubitsuriG, 10, 8, 7, kKeep, -1, kPadUnset, kPadUnset},  // 7 GROUND_DAMAGE_REACTION
    {kKubitsuriG, 10, 6, 1, kKeep, 14, kPadUnset, kPadUnset},  // 1 STAND, `RequestedMacro` = 14
    {kKubitsuriG, 10, 16, 20, kKeep, -1, kPadUnset, kPadUnset},  // 20 GROUND_DROP_ATTACK
    {kKubitsuriG, 11, -1, 12, kKeep, -1, kPadUnset, kPadUnset},  // 12 TURN_LEFT
    {kKubitsuriG, 11, 15, 22, kKeep, -1, kPadUnset, kPadUnset},  // 22 HANGED_DASH_ATTACK_IMMEDIATE
    {kKubitsuriG, 11, 8, 3, kKeep, -1, kPadUnset, kPadUnset},  // 3 HANGED_DEAD_REACTION
    {kKubitsuriG, 11, 6, 14, kKeep, -1, kPadUnset, kPadUnset},  // 14 LOOK_AROUND_A
    {kKubitsuriG, 11, 16, 23, kKeep, -1, kPadUnset, kPadUnset},  // 23 CHOKING_GRAPPLE
    {kKubitsuriG, 12, -1, 13, kKeep, -1, kPadUnset, kPadUnset},  // 13 TURN_RIGHT
    {kKubitsuriG, 12, 15, 21, kKeep, -1, kPadUnset, kPadUnset},  // 21 HANGED_DASH_ATTACK
    {kKubitsuriG, 12, 8, 6, kKeep, -1, kPadUnset, kPadUnset},  // 6 HANGED_DAMAGE_REACTION
    {kKubitsuriG, 12, 6, 15, kKeep, -1, kPadUnset, kPadUnset},  // 15 LOOK_AROUND_B
    {kKubitsuriG, 12, 16, 24, kKeep, -1, kPadUnset, kPadUnset},  // 24 GROUND_DOWN_GRAPPLE
    {kKubitsuriK, 9, -1, 27, kKeep, -1, kPadUnset, kPadUnset},  // 27 GROUND_MOVE_TO_TARGET
    {kKubitsuriK, 9, 15, 21, kKeep, -1, kPadUnset, kPadUnset},  // 21 HANGED_MOVE_TO_TARGET
    {kKubitsuriK, 9, 8, 5, kKeep, -1, kPadUnset, kPadUnset},  // 5 GROUND_DEAD_REACTION
    {kKubitsuriK, 9, 6, 32, kKeep, -1, kPadUnset, kPadUnset},  // 32 HANGED_DOWN_GRAPPLE
    {kKubitsuriK, 9, 16, 29, kKeep, -1, kPadUnset, kPadUnset},  // 29 HANGED_HURL_ATTACK
    {kKubitsuriK, 10, -1, 28, kKeep, -1, kPadUnset, kPadUnset},  // 28 GROUND_MOVE_BACK
    {kKubitsuriK, 10, 15, 34, kKeep, -1, kPadUnset, kPadUnset},  // 34 FACE_TO_TARGET
    {kKubitsuriK, 10, 8, 8, kKeep, -1, kPadUnset, kPadUnset},  // 8 GROUND_DAMAGE_REACTION
    {kKubitsuriK, 10, 6, 17, kKeep, -1, 500.0f, -180.0f},  // 17 GROUND_MOVE_WARP, `ActDistance` = 500, `ActAngle` = -180
    {kKubitsuriK, 10, 16, 1, kKeep, 8, kPadUnset, kPadUnset},  // 1 STAND, `RequestedMacro` = 8
    {kKubitsuriK, 11, -1, 19, kKeep, -1, kPadUnset, kPadUnset},  // 19 TURN_LEFT
    {kKubitsuriK, 11, 15, 1, kKeep, 7, kPadUnset, kPadUnset},  // 1 STAND, `RequestedMacro` = 7
    {kKubitsuriK, 11, 8, 3, kKeep, -1, kPadUnset, kPadUnset},  // 3 HANGED_DEAD_REACTION_1
    {kKubitsuriK, 11, 6, 11, kKeep, -1, 500.0f, -180.0f},  // 11 WARP_RANDOM, `ActDistance` = 500, `ActAngle` = -180
    {kKubitsuriK, 11, 16, 23, kKeep, -1, kPadUnset, kPadUnset},  // 23 HANGED_MOVE_SLIDE_FORWARD
    {kKubitsuriK, 12, -1, 20, kKeep, -1, kPadUnset, kPadUnset},  // 20 TURN_RIGHT
    {kKubitsuriK, 12, 15, 14, kKeep, -1, kPadUnset, kPadUnset},  // 14 HANGED_MOVE_WARP_LEFT
    {kKubitsuriK, 12, 8, 6, kKeep, -1, kPadUnset, kPadUnset},  // 6 HANGED_DAMAGE_REACTION
    {kKubitsuriK, 12, 6, 16, kKeep, -1, kPadUnset, kPadUnset},  // 16 HANGED_CLOSE_TO_TARGET_WARP
    {kKubitsuriK, 12, 16, 18, kKeep, -1, kPadUnset, kPadUnset},  // 18 HANG_UP_GRAPPLE_WARP
    {kTobioriG, 9, -1, 33, kKeep, -1, kPadUnset, kPadUnset},  // 33 TOBIORI_G_JIDOU_M04A_RYOKA_ROOF_FALL
    {kTobioriG, 9, 16, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kTobioriG, 9, 15, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kTobioriG, 9, 8, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kTobioriG, 9, 6, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kTobioriG, 10, -1, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kTobioriG, 10, 16, 20, kKeep, -1, kPadUnset, kPadUnset},  // 20 DOWN_GRAPPLE
    {kTobioriG, 10, 15, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kTobioriG, 10, 8, 6, kKeep, -1, kPadUnset, kPadUnset},  // 6 DAMAGE_REACTION_FRONT
    {kTobioriG, 10, 6, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kTobioriG, 11, -1, 12, kKeep, -1, kPadUnset, kPadUnset},  // 12 TURN_LEFT
    {kTobioriG, 11, 16, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kTobioriG, 11, 15, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kTobioriG, 11, 8, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kTobioriG, 11, 6, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kTobioriG, 12, -1, 13, kKeep, -1, kPadUnset, kPadUnset},  // 13 TURN_RIGHT
    {kTobioriG, 12, 16, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kTobioriG, 12, 15, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kTobioriG, 12, 8, 1, kKeep, 6, kPadUnset, kPadUnset},  // 1 STAND, `RequestedMacro` = 6
    {kTobioriG, 12, 6, 1, kKeep, 7, kPadUnset, kPadUnset},  // 1 STAND, `RequestedMacro` = 7
    {kTobioriK, 9, -1, 13, kKeep, -1, kPadUnset, kPadUnset},  // 13 MOVE_AWAY
    {kTobioriK, 9, 16, 15, kKeep, -1, kPadUnset, kPadUnset},  // 15 STAND_GRAPPLE_FRONT
    {kTobioriK, 9, 15, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kTobioriK, 9, 8, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kTobioriK, 9, 6, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kTobioriK, 10, -1, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kTobioriK, 10, 16, 17, kKeep, -1, kPadUnset, kPadUnset},  // 17 DOWN_GRAPPLE
    {kTobioriK, 10, 15, 10, kKeep, -1, 50.0f, -45.0f},  // 10 WARP_RANDOM, `ActDistance` = 50, `ActAngle` = -45
    {kTobioriK, 10, 8, 6, kKeep, -1, kPadUnset, kPadUnset},  // 6 DAMAGE_REACTION_FRONT
    {kTobioriK, 10, 6, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kTobioriK, 11, -1, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kTobioriK, 11, 16, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kTobioriK, 11, 15, 20, kKeep, -1, kPadUnset, kPadUnset},  // 20 CROUCH
    {kTobioriK, 11, 8, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kTobioriK, 11, 6, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kTobioriK, 12, -1, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kTobioriK, 12, 16, 16, kKeep, -1, kPadUnset, kPadUnset},  // 16 STAND_GRAPPLE_BACK
    {kTobioriK, 12, 15, 1, kKeep, 6, kPadUnset, kPadUnset},  // 1 STAND, `RequestedMacro` = 6
    {kTobioriK, 12, 8, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kTobioriK, 12, 6, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 STAND
    {kYuukonK, 9, -1, 1, kKeep, -1, kPadUnset, kPadUnset},  // 1 MOVE_TO_TARGET
    {kYuukonK, 9, 8, 3, kKeep, -1, kPadUnset, kPadUnset},  // 3 FRONT_ATTACK
    {kYuukonK, 9, 6, 5, kKeep, -1, kPadUnset, kPadUnset},  // 5 FRONT_GRAPPLE
    {kYuukonK, 9, 15, 2, kKeep, -1, kPadUnset, kPadUnset},  // 2 MOVE_TO_TARGET2
    {kYuukonK, 10, -1, 0, kKeep, 4, kPadUnset, kPadUnset},  // 0 STAND, `RequestedMacro` = 4
    {kYuukonK, 10, 8, 11, kKeep, -1, kPadUnset, kPadUnset},  // 11 BACK_ATTACK
    {kYuukonK, 10, 6, 13, kKeep, -1, kPadUnset, kPadUnset},  // 13 BACK_GRAPPLE
    {kYuukonK, 10, 15, 10, kKeep, -1, kPadUnset, kPadUnset},  // 10 MOVE_BACK2
    {kYuukonK, 11, -1, 0, kKeep, -1, kPadUnset, kPadUnset},  // 0 STAND
    {kYuukonK, 11, 8, 0, 0, -1, kPadUnset, kPadUnset},  // 0 STAND, mode 0
    {kYuukonK, 11, 6, 0, kKeep, -1, kPadUnset, kPadUnset},  // 0 STAND
    {kYuukonK, 11, 15, 0, kKeep, -1, kPadUnset, kPadUnset},  // 0 STAND
    {kYuukonK, 12, -1, 0, kKeep, -1, kPadUnset, kPadUnset},  // 0 STAND
    {kYuukonK, 12, 8, 0, 1, -1, kPadUnset, kPadUnset},  // 0 STAND, mode 1
    {kYuukonK, 12, 6, 0, kKeep, -1, kPadUnset, kPadUnset},  // 0 STAND
    {kYuukonK, 12, 15, 0, kKeep, -1, kPadUnset, kPadUnset},  // 0 STAND
};

// Each kind's modifiers in the order they are read.
const std::vector<int32_t> kModifierOrders[kKindCount] = {
    {16, 14, 15, 8, 6},  // HAKOME_K
    {16, 14, 15, 8, 6},  // HAKOME_G
    {15, 8, 6, 16},  // KUBITSURI_K
    {15, 8, 6, 16},  // KUBITSURI_G
    {16, 15, 8, 6},  // TOBIORI_K
    {16, 15, 8, 6},  // TOBIORI_G
    {16, 15, 8, 6},  // JISHOU_K
    {16, 15, 8, 6},  // JISHOU_G
    {8, 6, 15},  // YUUKON_K
};

const testsupport::GroupFNodeRunner kPad[kKindCount] = GROUP_F_NODE_TABLE(testsupport::RunGroupFNode, PAD_CONTROL);
// The standing act of each kind.
constexpr int32_t kStand[kKindCount] = {0, 0, 1, 1, 1, 1, 1, 1, 0};

class GroupFPadControlTest : public testsupport::GameInputRig {
protected:
    void SetUp() override
    {
        GameInputRig::SetUp();
        env.backend.ConnectGamepad(0);
        Frame();
    }
    // Runs the kind's PAD_CONTROL on a blackboard with marked keys.
    Act::Blackboard& Run(GroupFKind kind)
    {
        bb = std::make_unique<Act::Blackboard>();
        bb->GetInt(KeysF::BehaviorMode) = kPadModeBefore;
        bb->GetInt(KeysF::CurrentAct) = 66;
        bb->GetFloat(KeysF::ActTimer) = 3.0f;
        bb->GetFloat(KeysF::ActDistance) = kPadUnset;
        bb->GetFloat(KeysF::ActAngle) = kPadUnset;
        const auto result = kPad[kind](*bb);
        EXPECT_TRUE(result.checked);
        EXPECT_EQ(result.answer, Act::kBehaviorSuccess);
        return *bb;
    }

    testsupport::ArenaScope arenas;
    std::unique_ptr<Act::Blackboard> bb;
};

TEST_F(GroupFPadControlTest, EveryCellOfTheKindsTables)
{
    for (const Cell& cell : kCells) {
        SCOPED_TRACE(testing::Message() << "kind " << cell.kind << " direction " << cell.direction << " modifier "
                                        << cell.modifier);
        if (cell.modifier < 0)
            HoldActions({cell.direction});
        else
            HoldActions({cell.direction, cell.modifier});
        const Act::Blackboard& b = Run(cell.kind);
        EXPECT_EQ(b.FindInt(KeysF::CurrentAct), cell.act);
        EXPECT_EQ(b.FindFloat(KeysF::ActTimer), 0.0f);
        EXPECT_EQ(b.FindInt(KeysF::BehaviorMode), cell.mode == kKeep ? kPadModeBefore : cell.mode);
        EXPECT_EQ(b.FindInt(KeysF::RequestedMacro), cell.macro);
        EXPECT_EQ(b.FindFloat(KeysF::ActDistance), cell.distance);
        EXPECT_EQ(b.FindFloat(KeysF::ActAngle), cell.angle);
    }
}

// The first held direction and the first held modifier win.
TEST_F(GroupFPadControlTest, TheFirstHeldDirectionAndModifierWin)
{
    for (int32_t k = 0; k < kKindCount; ++k) {
        SCOPED_TRACE(k);
        const auto kind = static_cast<GroupFKind>(k);
        const std::vector<int32_t>& order = kModifierOrders[k];
        // Directions 10 and 12 with the last two modifiers: 10 and the
        // earlier of the two.
        const int32_t early = order[order.size() - 2];
        const int32_t late = order[order.size() - 1];
        HoldActions({12, 10, late, early});
        const int32_t act = Run(kind).FindInt(KeysF::CurrentAct);
        const Cell* expected = nullptr;
        for (const Cell& cell : kCells) {
            if (cell.kind == kind && cell.direction == 10 && cell.modifier == early)
                expected = &cell;
        }
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(act, expected->act);
    }
}

// Held together: the first direction of 9, 10, 11, 12, then the first
// modifier of the kind's order.
TEST_F(GroupFPadControlTest, HeldTogetherTheFirstInOrderWins)
{
    struct Case {
        GroupFKind kind;
        std::vector<int32_t> held;
        int32_t act;
        int32_t mode;
        int32_t macro;
    };
    const Case cases[] = {
        {kHakomeG, {9, 10, 16}, HakomeGAct::FLYING_ATTACK, kPadModeBefore, -1},
        {kHakomeG, {16}, HakomeGAct::STAND, kPadModeBefore, -1},
        {kHakomeG, {11, 14}, HakomeGAct::STAND, HakomeGMode::GROUND, -1},
        {kHakomeG, {12, 6, 8, 15}, HakomeGAct::TURN_RIGHT, kPadModeBefore, -1},
        {kYuukonK, {10}, YuukonKAct::STAND, kPadModeBefore, YuukonKMacro::YUUKON_K_KINDAN},
        {kKubitsuriG, {9, 16, 6}, KubitsuriGAct::STAND, kPadModeBefore, KubitsuriGMacro::KUBITSURI_G_CHOKING_GRAPPLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " first held " << c.held[0]);
        HoldActionList(c.held);
        const Act::Blackboard& b = Run(c.kind);
        EXPECT_EQ(b.FindInt(KeysF::CurrentAct), c.act);
        EXPECT_EQ(b.FindInt(KeysF::BehaviorMode), c.mode);
        EXPECT_EQ(b.FindInt(KeysF::RequestedMacro), c.macro);
    }
}

// Without a direction the ghost stands, whatever else is held; with
// nothing held too.
TEST_F(GroupFPadControlTest, NoDirectionGivesTheStandingAct)
{
    for (int32_t k = 0; k < kKindCount; ++k) {
        SCOPED_TRACE(k);
        HoldActions({16, 14, 15, 8, 6});
        EXPECT_EQ(Run(static_cast<GroupFKind>(k)).FindInt(KeysF::CurrentAct), kStand[k]);
        EXPECT_EQ(bb->FindInt(KeysF::BehaviorMode), kPadModeBefore);
        HoldActions({});
        EXPECT_EQ(Run(static_cast<GroupFKind>(k)).FindInt(KeysF::CurrentAct), kStand[k]);
    }
}

// A disabled action is not held: HAKOME_G with 9 and 16 held but 16
// disabled approaches instead of attacking; with 9 disabled it stands.
TEST_F(GroupFPadControlTest, ADisabledActionIsNotHeld)
{
    HoldActions({9, 16});
    EXPECT_EQ(Run(kHakomeG).FindInt(KeysF::CurrentAct), HakomeGAct::FLYING_ATTACK);
    System::Input::SetActionDisabled(16, true);
    EXPECT_EQ(Run(kHakomeG).FindInt(KeysF::CurrentAct), HakomeGAct::MOVE_TO_TARGET);
    System::Input::SetActionDisabled(9, true);
    EXPECT_EQ(Run(kHakomeG).FindInt(KeysF::CurrentAct), HakomeGAct::STAND);
    System::Input::ClearDisabledActions();
}

// Without pad 0 (no input set up) nothing is held: every kind stands.
TEST(GroupFPadControlWithoutPad, EveryKindStands)
{
    testsupport::ArenaScope arenas;
    ASSERT_EQ(System::Input::GetPad(0), nullptr);
    for (int32_t k = 0; k < kKindCount; ++k) {
        Act::Blackboard b;
        b.GetInt(KeysF::CurrentAct) = 66;
        EXPECT_EQ(kPad[k](b).answer, Act::kBehaviorSuccess);
        EXPECT_EQ(b.FindInt(KeysF::CurrentAct), kStand[k]) << "kind " << k;
    }
}

}  // namespace

// The ante-mortem behaviour's name lists: 20 decision acts, 21 movement
// acts (the decision list with "ANTE_MORTEM_STAND" inserted at position 6,
// so decision acts 6-19 are movement acts 7-20 and movement act 6 is never
// reached) and 20 act macros. Both mode lists are empty.
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

#include "act/story_actor/story_actor_names.h"

namespace CharacterAct::ANTE_MORTEM_ComBehavior {

// Positions in AnteMortemActNames (decision numbering).
namespace AnteMortemAct {
enum : int32_t {
    STAND = 0,
    MOVE_TO_TARGET = 1,
    TURN_LEFT = 2,
    TURN_RIGHT = 3,
    TURN_LEFT_AROUND = 4,
    TURN_RIGHT_AROUND = 5,
    ANTE_MORTEM_WALK_IN = 6,
    ANTE_MORTEM_WALK_OUT = 7,
    ANTE_MORTEM_LEFT_TURN = 8,
    ANTE_MORTEM_RIGHT_TURN_AROUND_TO_WALK = 15,
    PATH_MOVE = 16,
    EVENT_STAND = 17,
    THINKING_WALK = 18,
    DIRU_CAM_EQUIP = 19,
};
}  // namespace AnteMortemAct

// Positions in AnteMortemMacroNames.
namespace AnteMortemMacro {
enum : int32_t {
    ANTE_MORTEM_STAND = 0,
    ANTE_MORTEM_WALK_IN = 1,
    ANTE_MORTEM_WALK_OUT = 2,
    ANTE_MORTEM_LEFT_TURN = 3,
    ANTE_MORTEM_RIGHT_TURN_AROUND_TO_WALK = 10,
    ANTE_MORTEM_RESET = 11,
    ANTE_MORTEM_PATH_MOVE = 12,
    VEVEROZ_JIDOU_M08A_MYIGM_WALK_01 = 13,
    DORODI_M10A_STAND_ZIDIZE_ROOM_FRONT = 17,
    DIRU_CAM_EQUIP = 19,
};
}  // namespace AnteMortemMacro

constexpr int32_t kAnteMortemActCount = 20;
constexpr int32_t kAnteMortemMoveActCount = 21;
constexpr int32_t kAnteMortemMacroCount = 20;

StoryActor::NameList AnteMortemActNames();
StoryActor::NameList AnteMortemMoveActNames();
StoryActor::NameList AnteMortemMacroNames();

}  // namespace CharacterAct::ANTE_MORTEM_ComBehavior

namespace CharacterAct::ANTE_MORTEM_MoveBehavior {

// Positions in AnteMortemMoveActNames (movement numbering).
namespace AnteMortemMoveAct {
enum : int32_t {
    STAND = 0,
    MOVE_TO_TARGET = 1,
    TURN_LEFT = 2,
    TURN_RIGHT_AROUND = 5,
    ANTE_MORTEM_STAND = 6,
    ANTE_MORTEM_WALK_IN = 7,
    ANTE_MORTEM_WALK_OUT = 8,
    ANTE_MORTEM_LEFT_TURN = 9,
    ANTE_MORTEM_RIGHT_TURN_AROUND = 12,
    ANTE_MORTEM_LEFT_TURN_TO_WALK = 13,
    ANTE_MORTEM_RIGHT_TURN_AROUND_TO_WALK = 16,
    PATH_MOVE = 17,
    EVENT_STAND = 18,
    THINKING_WALK = 19,
    DIRU_CAM_EQUIP = 20,
};
}  // namespace AnteMortemMoveAct

}  // namespace CharacterAct::ANTE_MORTEM_MoveBehavior

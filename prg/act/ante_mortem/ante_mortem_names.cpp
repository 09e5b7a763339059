#include "act/ante_mortem/ante_mortem_names.h"

namespace CharacterAct::ANTE_MORTEM_ComBehavior {
namespace {

using StoryActor::ListName;

constexpr Character::ActNameView kAnteMortemActs[] = {
    ListName("STAND"),                                  // 0
    ListName("MOVE_TO_TARGET"),                         // 1
    ListName("TURN_LEFT"),                              // 2
    ListName("TURN_RIGHT"),                             // 3
    ListName("TURN_LEFT_AROUND"),                       // 4
    ListName("TURN_RIGHT_AROUND"),                      // 5
    ListName("ANTE_MORTEM_WALK_IN"),                    // 6
    ListName("ANTE_MORTEM_WALK_OUT"),                   // 7
    ListName("ANTE_MORTEM_LEFT_TURN"),                  // 8
    ListName("ANTE_MORTEM_LEFT_TURN_AROUND"),           // 9
    ListName("ANTE_MORTEM_RIGHT_TURN"),                 // 10
    ListName("ANTE_MORTEM_RIGHT_TURN_AROUND"),          // 11
    ListName("ANTE_MORTEM_LEFT_TURN_TO_WALK"),          // 12
    ListName("ANTE_MORTEM_LEFT_TURN_AROUND_TO_WALK"),   // 13
    ListName("ANTE_MORTEM_RIGHT_TURN_TO_WALK"),         // 14
    ListName("ANTE_MORTEM_RIGHT_TURN_AROUND_TO_WALK"),  // 15
    ListName("PATH_MOVE"),                              // 16
    ListName("EVENT_STAND"),                            // 17
    ListName("THINKING_WALK"),                          // 18
    ListName("DIRU_CAM_EQUIP"),                         // 19
};

constexpr Character::ActNameView kAnteMortemMoveActs[] = {
    ListName("STAND"),                                  // 0
    ListName("MOVE_TO_TARGET"),                         // 1
    ListName("TURN_LEFT"),                              // 2
    ListName("TURN_RIGHT"),                             // 3
    ListName("TURN_LEFT_AROUND"),                       // 4
    ListName("TURN_RIGHT_AROUND"),                      // 5
    ListName("ANTE_MORTEM_STAND"),                      // 6
    ListName("ANTE_MORTEM_WALK_IN"),                    // 7
    ListName("ANTE_MORTEM_WALK_OUT"),                   // 8
    ListName("ANTE_MORTEM_LEFT_TURN"),                  // 9
    ListName("ANTE_MORTEM_LEFT_TURN_AROUND"),           // 10
    ListName("ANTE_MORTEM_RIGHT_TURN"),                 // 11
    ListName("ANTE_MORTEM_RIGHT_TURN_AROUND"),          // 12
    ListName("ANTE_MORTEM_LEFT_TURN_TO_WALK"),          // 13
    ListName("ANTE_MORTEM_LEFT_TURN_AROUND_TO_WALK"),   // 14
    ListName("ANTE_MORTEM_RIGHT_TURN_TO_WALK"),         // 15
    ListName("ANTE_MORTEM_RIGHT_TURN_AROUND_TO_WALK"),  // 16
    ListName("PATH_MOVE"),                              // 17
    ListName("EVENT_STAND"),                            // 18
    ListName("THINKING_WALK"),                          // 19
    ListName("DIRU_CAM_EQUIP"),                         // 20
};

constexpr Character::ActNameView kAnteMortemMacros[] = {
    ListName("ANTE_MORTEM_STAND"),                        // 0
    ListName("ANTE_MORTEM_WALK_IN"),                      // 1
    ListName("ANTE_MORTEM_WALK_OUT"),                     // 2
    ListName("ANTE_MORTEM_LEFT_TURN"),                    // 3
    ListName("ANTE_MORTEM_LEFT_TURN_AROUND"),             // 4
    ListName("ANTE_MORTEM_RIGHT_TURN"),                   // 5
    ListName("ANTE_MORTEM_RIGHT_TURN_AROUND"),            // 6
    ListName("ANTE_MORTEM_LEFT_TURN_TO_WALK"),            // 7
    ListName("ANTE_MORTEM_LEFT_TURN_AROUND_TO_WALK"),     // 8
    ListName("ANTE_MORTEM_RIGHT_TURN_TO_WALK"),           // 9
    ListName("ANTE_MORTEM_RIGHT_TURN_AROUND_TO_WALK"),    // 10
    ListName("ANTE_MORTEM_RESET"),                        // 11
    ListName("ANTE_MORTEM_PATH_MOVE"),                    // 12
    ListName("VEVEROZ_JIDOU_M08A_MYIGM_WALK_01"),         // 13
    ListName("VEVEROZ_JIDOU_M08A_MYIGM_WALK_02"),         // 14
    ListName("VEVEROZ_JIDOU_M08A_MYIGM_WALK_03"),         // 15
    ListName("VEVEROZ_JIDOU_M08A_MYIGM_WALK_04"),         // 16
    ListName("DORODI_M10A_STAND_ZIDIZE_ROOM_FRONT"),      // 17
    ListName("DORODI_M10A_STAND_ZIDIZE_ROOM_BOOKSHELF"),  // 18
    ListName("DIRU_CAM_EQUIP"),                           // 19
};

static_assert(sizeof(kAnteMortemActs) / sizeof(kAnteMortemActs[0]) == kAnteMortemActCount);
static_assert(sizeof(kAnteMortemMoveActs) / sizeof(kAnteMortemMoveActs[0]) == kAnteMortemMoveActCount);
static_assert(sizeof(kAnteMortemMacros) / sizeof(kAnteMortemMacros[0]) == kAnteMortemMacroCount);

}  // namespace

StoryActor::NameList AnteMortemActNames() { return StoryActor::ListOf(kAnteMortemActs); }
StoryActor::NameList AnteMortemMoveActNames() { return StoryActor::ListOf(kAnteMortemMoveActs); }
StoryActor::NameList AnteMortemMacroNames() { return StoryActor::ListOf(kAnteMortemMacros); }

}  // namespace CharacterAct::ANTE_MORTEM_ComBehavior

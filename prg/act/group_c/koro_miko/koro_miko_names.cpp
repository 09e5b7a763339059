#include "act/group_c/koro_miko/koro_miko_names.h"

namespace CharacterAct::KORO_MIKO_ComBehavior {
namespace {

using StoryActor::ListName;

// The decision's numbers.
constexpr Character::ActNameView kKoroMikoMoveStates[] = {
    ListName("STAND"),                                              // 0
    ListName("TURN_LEFT"),                                          // 1
    ListName("TURN_RIGHT"),                                         // 2
    ListName("MOVE_TO_TARGET"),                                     // 3
    ListName("INV_MOVE_TO_TARGET"),                                 // 4
    ListName("MOVE_BACK"),                                          // 5
    ListName("INV_MOVE_BACK"),                                      // 6
    ListName("MOVE_BACK2"),                                         // 7
    ListName("ATTACK"),                                             // 8
    ListName("INV_ATTACK"),                                         // 9
    ListName("INV_DOUBLE_ATTACK"),                                  // 10
    ListName("FACE_GRAPPLE"),                                       // 11
    ListName("DOWN_GRAPPLE"),                                       // 12
    ListName("DAMAGE_REACTION_L"),                                  // 13
    ListName("DAMAGE_REACTION_L2"),                                 // 14
    ListName("DEAD_REACTION"),                                      // 15
    ListName("DEAD_REACTION2"),                                     // 16
    ListName("MOVE_WARP"),                                          // 17
    ListName("WARP_RANDOM"),                                        // 18
    ListName("GRASP"),                                              // 19
    ListName("FLOAT"),                                              // 20
    ListName("DOWN"),                                               // 21
    ListName("DOWN_GRAPPLE_WARP"),                                  // 22
    ListName("MOVE_TO_TARGET_RIGHT_SLIDE"),                         // 23
    ListName("MOVE_TO_TARGET_LEFT_SLIDE"),                          // 24
    ListName("MOVE_BACK_RIGHT_SLIDE"),                              // 25
    ListName("MOVE_BACK2_LEFT_SLIDE"),                              // 26
    ListName("FREE_TURN_LEFT"),                                     // 27
    ListName("FREE_TURN_RIGHT"),                                    // 28
    ListName("FREE_SLIDE_BEFORE_TURN_LEFT"),                        // 29
    ListName("FREE_SLIDE_BEFORE_TURN_RIGHT"),                       // 30
    ListName("FREE_MOVE_SLIDE"),                                    // 31
    ListName("WAIT_WARP_RANDOM"),                                   // 32
    ListName("FREE_STAND"),                                         // 33
    ListName("FREE_INV_ATTACK"),                                    // 34
    ListName("FREE_WARP_RANDOM"),                                   // 35
    ListName("WARP_GRAPPLE"),                                       // 36
    ListName("EV_STAND"),                                           // 37
    ListName("EV_TURN_LEFT"),                                       // 38
    ListName("EV_TURN_RIGHT"),                                      // 39
    ListName("CMN_ENEMY_STAND"),                                    // 40
    ListName("CMN_ENEMY_STAND_TURN"),                               // 41
    ListName("EVENT_CMN_WARP_APPEAR"),                              // 42
    ListName("JIDOU_M03A_JYUKA_RIVER_FLOAT"),                       // 43
    ListName("JIDOU_M03A_OIRAN_POOL_LOOK_LEFT"),                    // 44
    ListName("JIDOU_M03A_OIRAN_POOL_LOOK_RIGHT"),                   // 45
    ListName("JIDOU_M03A_OIRAN_POOL_LOOK_FRONT"),                   // 46
    ListName("KORO_MIKO_JIDOU_M06A_JYUKA_BROKEN_EYES_WITH_KILLER"), // 47
    ListName("CMN_SNEAK_WANDERING_WALK"),                           // 48
    ListName("CMN_SNEAK_WANDERING_LOOK"),                           // 49
    ListName("CMN_SNEAK_WATCHMOVE_TURN"),                           // 50
    ListName("CMN_SNEAK_WATCHMOVE_WALK"),                           // 51
    ListName("CMN_SNEAK_WATCHMOVE_WARP"),                           // 52
    ListName("CMN_SNEAK_DAMAGE_STUN"),                              // 53
    ListName("BUDDY_GRAPPLE"),                                      // 54
    ListName("BUDDY_TO_SAFE"),                                      // 55
    ListName("SAFE_WARP"),                                          // 56
};

// The movement root's numbers: "WARP_GRAPPLE" after the event stands and
// turns.
constexpr Character::ActNameView kKoroMikoActs[] = {
    ListName("STAND"),                                              // 0
    ListName("TURN_LEFT"),                                          // 1
    ListName("TURN_RIGHT"),                                         // 2
    ListName("MOVE_TO_TARGET"),                                     // 3
    ListName("INV_MOVE_TO_TARGET"),                                 // 4
    ListName("MOVE_BACK"),                                          // 5
    ListName("INV_MOVE_BACK"),                                      // 6
    ListName("MOVE_BACK2"),                                         // 7
    ListName("ATTACK"),                                             // 8
    ListName("INV_ATTACK"),                                         // 9
    ListName("INV_DOUBLE_ATTACK"),                                  // 10
    ListName("FACE_GRAPPLE"),                                       // 11
    ListName("DOWN_GRAPPLE"),                                       // 12
    ListName("DAMAGE_REACTION_L"),                                  // 13
    ListName("DAMAGE_REACTION_L2"),                                 // 14
    ListName("DEAD_REACTION"),                                      // 15
    ListName("DEAD_REACTION2"),                                     // 16
    ListName("MOVE_WARP"),                                          // 17
    ListName("WARP_RANDOM"),                                        // 18
    ListName("GRASP"),                                              // 19
    ListName("FLOAT"),                                              // 20
    ListName("DOWN"),                                               // 21
    ListName("DOWN_GRAPPLE_WARP"),                                  // 22
    ListName("MOVE_TO_TARGET_RIGHT_SLIDE"),                         // 23
    ListName("MOVE_TO_TARGET_LEFT_SLIDE"),                          // 24
    ListName("MOVE_BACK_RIGHT_SLIDE"),                              // 25
    ListName("MOVE_BACK2_LEFT_SLIDE"),                              // 26
    ListName("FREE_TURN_LEFT"),                                     // 27
    ListName("FREE_TURN_RIGHT"),                                    // 28
    ListName("FREE_SLIDE_BEFORE_TURN_LEFT"),                        // 29
    ListName("FREE_SLIDE_BEFORE_TURN_RIGHT"),                       // 30
    ListName("FREE_MOVE_SLIDE"),                                    // 31
    ListName("WAIT_WARP_RANDOM"),                                   // 32
    ListName("FREE_STAND"),                                         // 33
    ListName("FREE_INV_ATTACK"),                                    // 34
    ListName("FREE_WARP_RANDOM"),                                   // 35
    ListName("EV_STAND"),                                           // 36
    ListName("EV_TURN_LEFT"),                                       // 37
    ListName("EV_TURN_RIGHT"),                                      // 38
    ListName("CMN_ENEMY_STAND"),                                    // 39
    ListName("CMN_ENEMY_STAND_TURN"),                               // 40
    ListName("WARP_GRAPPLE"),                                       // 41
    ListName("EVENT_CMN_WARP_APPEAR"),                              // 42
    ListName("JIDOU_M03A_JYUKA_RIVER_FLOAT"),                       // 43
    ListName("JIDOU_M03A_OIRAN_POOL_LOOK_LEFT"),                    // 44
    ListName("JIDOU_M03A_OIRAN_POOL_LOOK_RIGHT"),                   // 45
    ListName("JIDOU_M03A_OIRAN_POOL_LOOK_FRONT"),                   // 46
    ListName("KORO_MIKO_JIDOU_M06A_JYUKA_BROKEN_EYES_WITH_KILLER"), // 47
    ListName("CMN_SNEAK_WANDERING_WALK"),                           // 48
    ListName("CMN_SNEAK_WANDERING_LOOK"),                           // 49
    ListName("CMN_SNEAK_WATCHMOVE_TURN"),                           // 50
    ListName("CMN_SNEAK_WATCHMOVE_WALK"),                           // 51
    ListName("CMN_SNEAK_WATCHMOVE_WARP"),                           // 52
    ListName("CMN_SNEAK_DAMAGE_STUN"),                              // 53
    ListName("BUDDY_GRAPPLE"),                                      // 54
    ListName("BUDDY_TO_SAFE"),                                      // 55
    ListName("SAFE_WARP"),                                          // 56
};

constexpr Character::ActNameView kKoroMikoDecideModes[] = {
    ListName("KORO_MIKO_FREE_MODE"),          // 0
    ListName("KORO_MIKO_NOTICE_MODE"),        // 1
    ListName("KORO_MIKO_WARP_GRAPPLE_MODE"),  // 2
    ListName("KORO_MIKO_FLOAT_MODE"),         // 3
    ListName("KORO_MIKO_EVENT_MODE"),         // 4
};

// Free, notice and float: the movement root has no warp-grapple or event mode.
constexpr Character::ActNameView kKoroMikoMoveModes[] = {kKoroMikoDecideModes[0], kKoroMikoDecideModes[1],
                                                         kKoroMikoDecideModes[3]};

constexpr Character::ActNameView kKoroMikoMacros[] = {
    ListName("CMN_ENEMY_COMBAT"),                                   // 0
    ListName("CMN_ENEMY_STAND"),                                    // 1
    ListName("CMN_ENEMY_STAND_TURN"),                               // 2
    ListName("KORO_MIKO_JIDOU_M03A_OIRAN_POOL_STAND"),              // 3
    ListName("KORO_MIKO_JIDOU_M03A_OIRAN_POOL_TURN_LEFT_FADEOUT"),  // 4
    ListName("KORO_MIKO_JIDOU_M03A_OIRAN_POOL_TURN_RIGHT_FADEOUT"), // 5
    ListName("CMN_ENEMY_WARP_APPEAR"),                              // 6
    ListName("CMN_ENEMY_WARP_BACK_APPEAR"),                         // 7
    ListName("CMN_ENEMY_WARP_SURPRISE_APPEAR"),                     // 8
    ListName("KORO_MIKO_JIDOU_M03A_OIRAN_POOL_LOOK_LEFT"),          // 9
    ListName("KORO_MIKO_JIDOU_M03A_OIRAN_POOL_LOOK_RIGHT"),         // 10
    ListName("KORO_MIKO_JIDOU_M03A_OIRAN_POOL_LOOK_FRONT"),         // 11
    ListName("KORO_MIKO_JIDOU_M03A_JYUKA_RIVER_FLOAT"),             // 12
    ListName("KORO_MIKO_JIDOU_M06A_JYUKA_BROKEN_EYES_WITH_KILLER"), // 13
    ListName("CMN_SNEAK_WANDERING_WALK"),                           // 14
    ListName("CMN_SNEAK_WANDERING_STAND"),                          // 15
    ListName("CMN_SNEAK_WANDERING_LOOK"),                           // 16
    ListName("CMN_SNEAK_WATCHMOVE_TURN"),                           // 17
    ListName("CMN_SNEAK_WATCHMOVE_WALK"),                           // 18
    ListName("CMN_SNEAK_WATCHMOVE_WARP"),                           // 19
    ListName("CMN_SNEAK_COMBAT_MODE"),                              // 20
    ListName("CMN_SNEAK_DAMAGE_STUN"),                              // 21
};

static_assert(sizeof(kKoroMikoMoveStates) / sizeof(kKoroMikoMoveStates[0]) == kKoroMikoStateCount);
static_assert(sizeof(kKoroMikoActs) / sizeof(kKoroMikoActs[0]) == kKoroMikoStateCount);
static_assert(sizeof(kKoroMikoDecideModes) / sizeof(kKoroMikoDecideModes[0]) == kKoroMikoDecideModeCount);
static_assert(sizeof(kKoroMikoMoveModes) / sizeof(kKoroMikoMoveModes[0]) == kKoroMikoMoveModeCount);
static_assert(sizeof(kKoroMikoMacros) / sizeof(kKoroMikoMacros[0]) == kKoroMikoMacroCount);

}  // namespace

StoryActor::NameList KoroMikoMoveStateNames() { return StoryActor::ListOf(kKoroMikoMoveStates); }
StoryActor::NameList KoroMikoActNames() { return StoryActor::ListOf(kKoroMikoActs); }
StoryActor::NameList KoroMikoDecideModeNames() { return StoryActor::ListOf(kKoroMikoDecideModes); }
StoryActor::NameList KoroMikoMoveModeNames() { return StoryActor::ListOf(kKoroMikoMoveModes); }
StoryActor::NameList KoroMikoMacroNames() { return StoryActor::ListOf(kKoroMikoMacros); }

}  // namespace CharacterAct::KORO_MIKO_ComBehavior

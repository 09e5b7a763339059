#include "act/group_b/kagome/kagome_names.h"

namespace CharacterAct::KAGOME_ComBehavior {
namespace {

using StoryActor::ListName;

// Both sides: the movement root numbers its states as the decision does.
constexpr Character::ActNameView kKagomeMoveStates[] = {
    ListName("STAND"),                    // 0
    ListName("GRASP"),                    // 1
    ListName("DEAD_REACTION"),            // 2
    ListName("MORROW_REACTION"),          // 3
    ListName("DAMAGE_REACTION"),          // 4
    ListName("WARP_RANDOM"),              // 5
    ListName("WARP_FAST_RISE"),           // 6
    ListName("WARP_FAST_RISE_BARRIER"),   // 7
    ListName("WARP_FAKE"),                // 8
    ListName("WARP_ATTACK"),              // 9
    ListName("WARP_DASH_ATTACK"),         // 10
    ListName("WARP_LIE_GRAPPLE"),         // 11
    ListName("WARP_UPSIDEDOWN_GRAPPLE"),  // 12
    ListName("WARP_DISTURB"),             // 13
    ListName("TURN_LEFT"),                // 14
    ListName("TURN_RIGHT"),               // 15
    ListName("MOVE_TO_TARGET"),           // 16
    ListName("MOVE_BACKWARD"),            // 17
    ListName("MOVE_UP"),                  // 18
    ListName("MOVE_DOWN"),                // 19
    ListName("MOVE_LEFT"),                // 20
    ListName("MOVE_RIGHT"),               // 21
    ListName("ATTACK"),                   // 22
    ListName("DASH_ATTACK"),              // 23
    ListName("LIE_GRAPPLE"),              // 24
    ListName("UPSIDEDOWN_GRAPPLE"),       // 25
    ListName("DOWN_GRAPPLE"),             // 26
    ListName("HAIR_ATTACK"),              // 27
    ListName("WRITHE"),                   // 28
    ListName("PAIN"),                     // 29
    ListName("EVENT_CMN_STAND"),          // 30
    ListName("EVENT_CMN_STAND_TURN"),     // 31
    ListName("EVENT_CMN_WARP_APPEAR"),    // 32
    ListName("CMN_SNEAK_WANDERING_WALK"),  // 33
    ListName("CMN_SNEAK_WANDERING_LOOK"),  // 34
    ListName("CMN_SNEAK_WATCHMOVE_TURN"),  // 35
    ListName("CMN_SNEAK_WATCHMOVE_WALK"),  // 36
    ListName("CMN_SNEAK_WATCHMOVE_WARP"),  // 37
    ListName("CMN_SNEAK_DAMAGE_STUN"),    // 38
    ListName("BUDDY_GRAPPLE"),            // 39
    ListName("BUDDY_TO_SAFE"),            // 40
    ListName("SAFE_WARP"),                // 41
};

constexpr Character::ActNameView kKagomeDecideModes[] = {
    ListName("KAGOME_G_NORMAL_MODE"),  // 0
    ListName("KAGOME_G_ANGRY_MODE"),  // 1
    ListName("KAGOME_G_SAVAGE_MODE"),  // 2
    ListName("KAGOME_EVENT_MODE"),    // 3
};

// The decision modes without the event mode.
constexpr Character::ActNameView kKagomeMoveModes[] = {kKagomeDecideModes[0], kKagomeDecideModes[1], kKagomeDecideModes[2]};

constexpr Character::ActNameView kKagomeMacros[] = {
    ListName("CMN_ENEMY_STAND"),                // 0
    ListName("CMN_ENEMY_STAND_TURN"),           // 1
    ListName("CMN_ENEMY_COMBAT"),               // 2
    ListName("CMN_ENEMY_WARP_APPEAR"),          // 3
    ListName("CMN_ENEMY_WARP_BACK_APPEAR"),     // 4
    ListName("CMN_ENEMY_WARP_SURPRISE_APPEAR"),  // 5
    ListName("KAGOME_KINDAN"),                  // 6
    ListName("CMN_SNEAK_WANDERING_WALK"),       // 7
    ListName("CMN_SNEAK_WANDERING_STAND"),      // 8
    ListName("CMN_SNEAK_WANDERING_LOOK"),       // 9
    ListName("CMN_SNEAK_WATCHMOVE_TURN"),       // 10
    ListName("CMN_SNEAK_WATCHMOVE_WALK"),       // 11
    ListName("CMN_SNEAK_WATCHMOVE_WARP"),       // 12
    ListName("CMN_SNEAK_COMBAT_MODE"),          // 13
    ListName("CMN_SNEAK_DAMAGE_STUN"),          // 14
};

static_assert(sizeof(kKagomeMoveStates) / sizeof(kKagomeMoveStates[0]) == kKagomeStateCount);
static_assert(sizeof(kKagomeDecideModes) / sizeof(kKagomeDecideModes[0]) == kKagomeDecideModeCount);
static_assert(sizeof(kKagomeMoveModes) / sizeof(kKagomeMoveModes[0]) == kKagomeMoveModeCount);
static_assert(sizeof(kKagomeMacros) / sizeof(kKagomeMacros[0]) == kKagomeMacroCount);

}  // namespace

StoryActor::NameList KagomeMoveStateNames() { return StoryActor::ListOf(kKagomeMoveStates); }
StoryActor::NameList KagomeDecideModeNames() { return StoryActor::ListOf(kKagomeDecideModes); }
StoryActor::NameList KagomeMoveModeNames() { return StoryActor::ListOf(kKagomeMoveModes); }
StoryActor::NameList KagomeMacroNames() { return StoryActor::ListOf(kKagomeMacros); }

}  // namespace CharacterAct::KAGOME_ComBehavior

#include "act/buddy/buddy_names.h"

namespace CharacterAct::BUDDY_ComBehavior {
namespace {

using StoryActor::ListName;

constexpr Character::ActNameView kBuddyActs[] = {
    ListName("STAND"),  // 0
    ListName("MOVE_TO_TARGET"),  // 1
    ListName("RUN_TO_TARGET"),  // 2
    ListName("BACK_TO_TARGET"),  // 3
    ListName("DAMAGE_REACTION_FRONT_L"),  // 4
    ListName("DAMAGE_REACTION"),  // 5
    ListName("DEAD_REACTION"),  // 6
    ListName("TURN_LEFT"),  // 7
    ListName("TURN_RIGHT"),  // 8
    ListName("TURN_LEFT_AROUND"),  // 9
    ListName("TURN_RIGHT_AROUND"),  // 10
    ListName("WALK_GET_BEHIND"),  // 11
    ListName("RUN_GET_BESIDE"),  // 12
    ListName("RUN_GET_BEHIND"),  // 13
    ListName("BACK_FROM_ENEMY"),  // 14
    ListName("STAND_AT_BACK"),  // 15
    ListName("GRASP"),  // 16
    ListName("GRASP_CANCEL"),  // 17
    ListName("FACEUP"),  // 18
    ListName("FACEUP_TO_STAND"),  // 19
    ListName("PHOTO_REACTION"),  // 20
    ListName("BATTLE_FEAR_STAND"),  // 21
    ListName("BATTLE_WALK_TO_PLAYER"),  // 22
    ListName("BATTLE_CLOSE_TO_PLAYER"),  // 23
    ListName("BATTLE_END"),  // 24
    ListName("LOOK_PLAYER_TURN"),  // 25
    ListName("ESCAPE_LOOK_PLAYER_TURN"),  // 26
    ListName("LOOK_ENEMY_TURN"),  // 27
    ListName("LOOK_ENEMY_STAND"),  // 28
    ListName("LOOK_ENEMY_WALK_BACK"),  // 29
    ListName("STAND_IDLE"),  // 30
    ListName("TARGETED_REACTION"),  // 31
    ListName("WALL_HIT_ACTION"),  // 32
    ListName("WALL_HIT_MOVE"),  // 33
    ListName("DOOR_BACK"),  // 34
    ListName("DOOR_WALK"),  // 35
    ListName("DOOR_STAND"),  // 36
    ListName("MOVE_FRAME_OUT"),  // 37
    ListName("PATH_RUN_TO_POSITION"),  // 38
    ListName("BUDDY_WALK_IN"),  // 39
    ListName("BUDDY_WALK_OUT"),  // 40
    ListName("BUDDY_RUN_IN"),  // 41
    ListName("BUDDY_RUN_OUT"),  // 42
    ListName("BUDDY_LEFT_TURN"),  // 43
    ListName("BUDDY_LEFT_TURN_AROUND"),  // 44
    ListName("BUDDY_RIGHT_TURN"),  // 45
    ListName("BUDDY_RIGHT_TURN_AROUND"),  // 46
    ListName("BUDDY_LEFT_TURN_TO_WALK"),  // 47
    ListName("BUDDY_LEFT_TURN_AROUND_TO_WALK"),  // 48
    ListName("BUDDY_RIGHT_TURN_TO_WALK"),  // 49
    ListName("BUDDY_RIGHT_TURN_AROUND_TO_WALK"),  // 50
    ListName("VUZU_HANGING_LOOP"),  // 51
    ListName("VUZU_HANGING_DROP"),  // 52
    ListName("EVENT_STAND"),  // 53
    ListName("EVENT_SIT"),  // 54
    ListName("BUDDY_SIT_PHOTO_REACTION_TO_LOOP"),  // 55
    ListName("EVENT_WALK_IN"),  // 56
    ListName("EVENT_NODAMAGE_STAND"),  // 57
    ListName("RESET_STAND"),  // 58
    ListName("PATH_MOVE"),  // 59
    ListName("PATH_MOVE_TO_POSITION"),  // 60
    ListName("BUDDY_PATH_RUN_TO_POSITION"),  // 61
    ListName("BUDDY_M12A_PATH_RUN_TO_POSITION"),  // 62
    ListName("BATTLE_PATH_MOVE"),  // 63
    ListName("WARP_BEHIND_PLAYER"),  // 64
    ListName("RUVARU_SLEEP"),  // 65
    ListName("DIZ_BUDDY_SIT_DOWN_CBCAR"),  // 66
    ListName("EVENT_CRAWL"),  // 67
    ListName("EVENT_CRAWL_TO_STAND"),  // 68
    ListName("EVENT_CRAWL_WALK_OUT_RESET"),  // 69
    ListName("EVENT_CRAWL_OUT_TO_WALK"),  // 70
    ListName("RUVARU_JIDOU_M06A_CLOTH_TURN"),  // 71
    ListName("ZUVEDO_SPECIAL_IDLE"),  // 72
    ListName("ZUVEDO_SPECIAL_IDLE_END"),  // 73
    ListName("ZUVEDO_SPECIAL_IDLE_RESET_END"),  // 74
    ListName("ZIDIZE_SPECIAL_IDLE"),  // 75
    ListName("ZIDIZE_SPECIAL_IDLE_END"),  // 76
    ListName("ZIDIZE_SPECIAL_IDLE_RESET_END"),  // 77
    ListName("BUDDY_FORCE_WALK_IN"),  // 78
    ListName("BUDDY_FORCE_STAND"),  // 79
};

constexpr Character::ActNameView kBuddyMoveActs[] = {
    ListName("STAND"),  // 0
    ListName("MOVE_TO_TARGET"),  // 1
    ListName("RUN_TO_TARGET"),  // 2
    ListName("BACK_TO_TARGET"),  // 3
    ListName("DAMAGE_REACTION_FRONT_L"),  // 4
    ListName("DAMAGE_REACTION"),  // 5
    ListName("DEAD_REACTION"),  // 6
    ListName("TURN_LEFT"),  // 7
    ListName("TURN_RIGHT"),  // 8
    ListName("TURN_LEFT_AROUND"),  // 9
    ListName("TURN_RIGHT_AROUND"),  // 10
    ListName("WALK_GET_BEHIND"),  // 11
    ListName("RUN_GET_BESIDE"),  // 12
    ListName("RUN_GET_BEHIND"),  // 13
    ListName("BACK_FROM_ENEMY"),  // 14
    ListName("STAND_AT_BACK"),  // 15
    ListName("GRASP"),  // 16
    ListName("GRASP_CANCEL"),  // 17
    ListName("FACEUP"),  // 18
    ListName("FACEUP_TO_STAND"),  // 19
    ListName("PHOTO_REACTION"),  // 20
    ListName("BATTLE_FEAR_STAND"),  // 21
    ListName("BATTLE_WALK_TO_PLAYER"),  // 22
    ListName("BATTLE_CLOSE_TO_PLAYER"),  // 23
    ListName("BATTLE_END"),  // 24
    ListName("LOOK_PLAYER_TURN"),  // 25
    ListName("ESCAPE_LOOK_PLAYER_TURN"),  // 26
    ListName("LOOK_ENEMY_TURN"),  // 27
    ListName("LOOK_ENEMY_STAND"),  // 28
    ListName("LOOK_ENEMY_WALK_BACK"),  // 29
    ListName("STAND_IDLE"),  // 30
    ListName("TARGETED_REACTION"),  // 31
    ListName("WALL_HIT_ACTION"),  // 32
    ListName("WALL_HIT_MOVE"),  // 33
    ListName("DOOR_BACK"),  // 34
    ListName("DOOR_WALK"),  // 35
    ListName("DOOR_STAND"),  // 36
    ListName("MOVE_FRAME_OUT"),  // 37
    ListName("BUDDY_WALK_IN"),  // 38
    ListName("BUDDY_WALK_OUT"),  // 39
    ListName("BUDDY_RUN_IN"),  // 40
    ListName("BUDDY_RUN_OUT"),  // 41
    ListName("BUDDY_LEFT_TURN"),  // 42
    ListName("BUDDY_LEFT_TURN_AROUND"),  // 43
    ListName("BUDDY_RIGHT_TURN"),  // 44
    ListName("BUDDY_RIGHT_TURN_AROUND"),  // 45
    ListName("BUDDY_LEFT_TURN_TO_WALK"),  // 46
    ListName("BUDDY_LEFT_TURN_AROUND_TO_WALK"),  // 47
    ListName("BUDDY_RIGHT_TURN_TO_WALK"),  // 48
    ListName("BUDDY_RIGHT_TURN_AROUND_TO_WALK"),  // 49
    ListName("VUZU_HANGING_LOOP"),  // 50
    ListName("VUZU_HANGING_DROP"),  // 51
    ListName("PATH_MOVE"),  // 52
    ListName("PATH_MOVE_TO_POSITION"),  // 53
    ListName("BATTLE_PATH_MOVE"),  // 54
    ListName("BUDDY_PATH_RUN_TO_POSITION"),  // 55
    ListName("BUDDY_M12A_PATH_RUN_TO_POSITION"),  // 56
    ListName("WARP_BEHIND_PLAYER"),  // 57
    ListName("VUZU_M04A_RYOKA_OKUJO_HANGING_LOOP"),  // 58
    ListName("VUZU_M04A_RYOKA_OKUJO_HANGING_DROP"),  // 59
    ListName("EVENT_STAND"),  // 60
    ListName("EVENT_SIT"),  // 61
    ListName("BUDDY_SIT_PHOTO_REACTION_TO_LOOP"),  // 62
    ListName("EVENT_WALK_IN"),  // 63
    ListName("EVENT_NODAMAGE_STAND"),  // 64
    ListName("RESET_STAND"),  // 65
    ListName("ZIDIZE_SPECIAL_STAND"),  // 66
    ListName("RUVARU_SLEEP"),  // 67
    ListName("DIZ_BUDDY_SIT_DOWN_CBCAR"),  // 68
    ListName("EVENT_CRAWL"),  // 69
    ListName("EVENT_CRAWL_TO_STAND"),  // 70
    ListName("EVENT_CRAWL_WALK_OUT_RESET"),  // 71
    ListName("EVENT_CRAWL_OUT_TO_WALK"),  // 72
    ListName("RUVARU_JIDOU_M06A_CLOTH_TURN"),  // 73
    ListName("ZUVEDO_SPECIAL_IDLE"),  // 74
    ListName("ZUVEDO_SPECIAL_IDLE_END"),  // 75
    ListName("ZUVEDO_SPECIAL_IDLE_RESET_END"),  // 76
    ListName("ZIDIZE_SPECIAL_IDLE"),  // 77
    ListName("ZIDIZE_SPECIAL_IDLE_END"),  // 78
    ListName("ZIDIZE_SPECIAL_IDLE_RESET_END"),  // 79
    ListName("BUDDY_FORCE_WALK_IN"),  // 80
    ListName("BUDDY_FORCE_STAND"),  // 81
};

constexpr Character::ActNameView kBuddyModes[] = {
    ListName("BUDDY_NORMAL_MODE"),  // 0
    ListName("BUDDY_BATTLE_MODE"),  // 1
    ListName("BUDDY_ESCAPE_MODE"),  // 2
    ListName("BUDDY_TRANCE_MODE"),  // 3
    ListName("BUDDY_PATH_MOVE"),  // 4
    ListName("BUDDY_TARGETED"),  // 5
    ListName("BUDDY_FREE"),  // 6
    ListName("BUDDY_WALL_HIT_ON"),  // 7
    ListName("BUDDY_WALL_HIT_OFF"),  // 8
    ListName("BUDDY_DOOR_ON"),  // 9
    ListName("BUDDY_DOOR_OFF"),  // 10
};

constexpr Character::ActNameView kBuddyMoveModes[] = {
    ListName("BUDDY_NOMAL_MODE"),  // 0
    ListName("BUDDY_BATTLE_MODE"),  // 1
    ListName("BUDDY_ESCAPE_MODE"),  // 2
    ListName("BUDDY_TRANCE_MODE"),  // 3
    ListName("BUDDY_PATH_MOVE"),  // 4
    ListName("BUDDY_TARGETED"),  // 5
    ListName("BUDDY_FREE"),  // 6
    ListName("BUDDY_WALL_HIT_ON"),  // 7
    ListName("BUDDY_WALL_HIT_OFF"),  // 8
    ListName("BUDDY_DOOR_ON"),  // 9
    ListName("BUDDY_DOOR_OFF"),  // 10
};

constexpr Character::ActNameView kBuddyMacros[] = {
    ListName("NORMAL_PHOTO_REACTION"),  // 0
    ListName("BUDDY_STAND"),  // 1
    ListName("BUDDY_WALK_IN"),  // 2
    ListName("BUDDY_WALK_OUT"),  // 3
    ListName("BUDDY_RUN_IN"),  // 4
    ListName("BUDDY_RUN_OUT"),  // 5
    ListName("BUDDY_LEFT_TURN"),  // 6
    ListName("BUDDY_LEFT_TURN_AROUND"),  // 7
    ListName("BUDDY_RIGHT_TURN"),  // 8
    ListName("BUDDY_RIGHT_TURN_AROUND"),  // 9
    ListName("BUDDY_LEFT_TURN_TO_WALK"),  // 10
    ListName("BUDDY_LEFT_TURN_AROUND_TO_WALK"),  // 11
    ListName("BUDDY_RIGHT_TURN_TO_WALK"),  // 12
    ListName("BUDDY_RIGHT_TURN_AROUND_TO_WALK"),  // 13
    ListName("BUDDY_GRASP_CANCEL"),  // 14
    ListName("BUDDY_SIT_LOOP"),  // 15
    ListName("BUDDY_SIT_PHOTO_REACTION_TO_LOOP"),  // 16
    ListName("BUDDY_RESET"),  // 17
    ListName("BUDDY_PATH_MOVE"),  // 18
    ListName("BUDDY_PATH_MOVE_TO_POSITION"),  // 19
    ListName("BUDDY_PATH_RUN_TO_POSITION"),  // 20
    ListName("BUDDY_M12A_PATH_RUN_TO_POSITION"),  // 21
    ListName("BUDDY_WARP_BEHIND_PLAYER"),  // 22
    ListName("VUZU_M04A_RYOKA_OKUJO_HANGING_LOOP"),  // 23
    ListName("VUZU_M04A_RYOKA_OKUJO_HANGING_DROP"),  // 24
    ListName("ZIDIZE_JIDOU_M09A_YAMAM_WALK_01"),  // 25
    ListName("ZIDIZE_JIDOU_M09A_YAMAM_WALK_02"),  // 26
    ListName("ZIDIZE_JIDOU_M09A_BOCHI_WALK_01"),  // 27
    ListName("ZIDIZE_JIDOU_M09A_BOCHI_WALK_02"),  // 28
    ListName("ZIDIZE_JIDOU_M09A_BOCHI_WALK_03"),  // 29
    ListName("ZIDIZE_JIDOU_M09A_BOCHI_WALK_04"),  // 30
    ListName("ZIDIZE_JIDOU_M09A_ZARNE_WALK_01"),  // 31
    ListName("ZIDIZE_JIDOU_M09A_ZARNE_WALK_02"),  // 32
    ListName("RUVARU_JIDOU_M06A_JYUKAI_PAST_01"),  // 33
    ListName("RUVARU_JIDOU_M06A_OIRAN_PAST_00"),  // 34
    ListName("RUVARU_JIDOU_M06A_OIRAN_PAST_01"),  // 35
    ListName("RUVARU_JIDOU_M06A_OIRAN_PAST_02"),  // 36
    ListName("M06A_RUVARU_SLEEP"),  // 37
    ListName("RUVARU_JIDOU_M06A_CLOTH_TURN"),  // 38
    ListName("DIZ_BUDDY_SIT_DOWN_CBCAR"),  // 39
    ListName("BUDDY_CRAWL"),  // 40
    ListName("BUDDY_CRAWL_TO_STAND"),  // 41
    ListName("BUDDY_CRAWL_WALK_OUT_RESET"),  // 42
    ListName("BUDDY_CRAWL_OUT_TO_WALK"),  // 43
    ListName("BUDDY_DOOR_MODE_SET"),  // 44
    ListName("ZUVEDO_SPECIAL_IDLE"),  // 45
    ListName("ZUVEDO_SPECIAL_IDLE_END"),  // 46
    ListName("ZUVEDO_SPECIAL_IDLE_RESET_END"),  // 47
    ListName("ZIDIZE_SPECIAL_IDLE"),  // 48
    ListName("ZIDIZE_SPECIAL_IDLE_END"),  // 49
    ListName("ZIDIZE_SPECIAL_IDLE_RESET_END"),  // 50
    ListName("BUDDY_FORCE_WALK_IN"),  // 51
    ListName("BUDDY_FORCE_STAND"),  // 52
    ListName("BUDDY_ESCAPE_RESET"),  // 53
    ListName("BUDDY_NODAMAGE_STAND"),  // 54
};

static_assert(sizeof(kBuddyActs) / sizeof(kBuddyActs[0]) == kBuddyActCount);
static_assert(sizeof(kBuddyMoveActs) / sizeof(kBuddyMoveActs[0]) == kBuddyMoveActCount);
static_assert(sizeof(kBuddyModes) / sizeof(kBuddyModes[0]) == kBuddyModeCount);
static_assert(sizeof(kBuddyMoveModes) / sizeof(kBuddyMoveModes[0]) == kBuddyModeCount);
static_assert(sizeof(kBuddyMacros) / sizeof(kBuddyMacros[0]) == kBuddyMacroCount);

}  // namespace

NameList BuddyActNames() { return StoryActor::ListOf(kBuddyActs); }
NameList BuddyMoveActNames() { return StoryActor::ListOf(kBuddyMoveActs); }
NameList BuddyModeNames() { return StoryActor::ListOf(kBuddyModes); }
NameList BuddyMoveModeNames() { return StoryActor::ListOf(kBuddyMoveModes); }
NameList BuddyMacroNames() { return StoryActor::ListOf(kBuddyMacros); }

}  // namespace CharacterAct::BUDDY_ComBehavior

#include "act/player/player_names.h"

#include "character/act/act_name_tables.h"

namespace CharacterAct::PLAYER_ComBehavior {
namespace {

using Character::ActNameView;

// A list entry of a literal: its characters without the terminator.
template <uint64_t N>
constexpr ActNameView PlayerName(const char (&text)[N])
{
    return ActNameView{text, N - 1};
}

constexpr ActNameView kActNames[] = {
    PlayerName("STAND_IN_DEFAULT"),  // 0
    PlayerName("STAND_MANUAL"),  // 1
    PlayerName("STAND_ZAVURO_CHANGE_STATUS_SP"),  // 2
    PlayerName("STAND_ZAVURO_CHANGE_STATUS_NORMAL"),  // 3
    PlayerName("STAND"),  // 4
    PlayerName("STAND_BATTLE_END"),  // 5
    PlayerName("STAND_ZAVURO_CONCENTRATION"),  // 6
    PlayerName("STAND_ZAVURO_CONCENTRATION_OUT"),  // 7
    PlayerName("PAD_TURN"),  // 8
    PlayerName("MANUAL_TURN"),  // 9
    PlayerName("MANUAL_TURN_TO_TARGET"),  // 10
    PlayerName("MANUAL_TURN_WITH_CAMRESET"),  // 11
    PlayerName("PAD_WALK"),  // 12
    PlayerName("PAD_WALK_OUT"),  // 13
    PlayerName("MANUAL_WALK"),  // 14
    PlayerName("MANUAL_WALK_OUT"),  // 15
    PlayerName("MANUAL_WALK_BACK"),  // 16
    PlayerName("MANUAL_WALK_BACK_OUT"),  // 17
    PlayerName("PAD_RUN_IN"),  // 18
    PlayerName("PAD_RUN"),  // 19
    PlayerName("PAD_RUN_OUT"),  // 20
    PlayerName("MANUAL_RUN"),  // 21
    PlayerName("MANUAL_RUN_TO_TARGET_IN"),  // 22
    PlayerName("MANUAL_RUN_TO_TARGET"),  // 23
    PlayerName("MANUAL_RUN_OUT"),  // 24
    PlayerName("CAM_IN_INIT"),  // 25
    PlayerName("CAM_IN"),  // 26
    PlayerName("CAM_WALK"),  // 27
    PlayerName("CAM_SHOT"),  // 28
    PlayerName("CAM_OUT"),  // 29
    PlayerName("DMG_FRONT_S"),  // 30
    PlayerName("DMG_FRONT_L"),  // 31
    PlayerName("DMG_BACK_S"),  // 32
    PlayerName("DMG_BACK_L"),  // 33
    PlayerName("DOWN_DMG_FRONT_CHECK_AVOID"),  // 34
    PlayerName("DOWN_DMG_FRONT"),  // 35
    PlayerName("DOWN_ENDURE_FRONT"),  // 36
    PlayerName("DOWN_DMG_BACK_CHECK_AVOID"),  // 37
    PlayerName("DOWN_DMG_BACK"),  // 38
    PlayerName("DOWN_ENDURE_BACK"),  // 39
    PlayerName("FACE_UP"),  // 40
    PlayerName("FACE_UP_INSTANT"),  // 41
    PlayerName("FACE_UP_TO_STAND"),  // 42
    PlayerName("FACE_UP_CAM"),  // 43
    PlayerName("FACE_UP_CAM_OUT"),  // 44
    PlayerName("GRAPPLE_ATTACK"),  // 45
    PlayerName("GRAPPLE_DEFENCE_TO_CAM"),  // 46
    PlayerName("GRAPPLE_DEFENCE_TO_OUT"),  // 47
    PlayerName("GRAPPLE_DEFENCE_CAM_IN"),  // 48
    PlayerName("GRAPPLE_DEFENCE_CAM"),  // 49
    PlayerName("GRAPPLE_OUT"),  // 50
    PlayerName("AVOID"),  // 51
    PlayerName("CRAWL"),  // 52
    PlayerName("CRAWL_BACK"),  // 53
    PlayerName("CRAWL_TO_STAND"),  // 54
    PlayerName("CRAWL_TO_STAND_NO_INTERP"),  // 55
    PlayerName("PAD_CRAWL_WALK"),  // 56
    PlayerName("PAD_CRAWL_WALK_OUT"),  // 57
    PlayerName("PAD_CRAWL_WALK_BACK"),  // 58
    PlayerName("PAD_CRAWL_WALK_BACK_OUT"),  // 59
    PlayerName("PAD_CRAWL_TO_BACK"),  // 60
    PlayerName("PAD_BACK_TO_CRAWL"),  // 61
    PlayerName("MANUAL_CRAWL_WALK"),  // 62
    PlayerName("MANUAL_CRAWL_WALK_OUT"),  // 63
    PlayerName("MANUAL_CRAWL_BACK"),  // 64
    PlayerName("MANUAL_CRAWL_BACK_OUT"),  // 65
    PlayerName("CRAWL_CAM_IN"),  // 66
    PlayerName("CRAWL_CAM"),  // 67
    PlayerName("CRAWL_CAM_OUT"),  // 68
    PlayerName("EVENT_OPEN_DOOR_LOCKED"),  // 69
    PlayerName("EVENT_PROD_TO_STAND"),  // 70
    PlayerName("EVENT_PROD_LOOP"),  // 71
    PlayerName("EVENT_PROD_FORCE_LOOP"),  // 72
    PlayerName("EVENT_GRAPPLE_IN"),  // 73
    PlayerName("EVENT_GRAPPLE_CAM"),  // 74
    PlayerName("EVENT_GRAPPLE_OUT"),  // 75
};

constexpr ActNameView kModeNames[] = {
    PlayerName("PLAYER_ETC"),  // 0
    PlayerName("PLAYER_GRAPPLE_CAMECHECK"),  // 1
    PlayerName("PLAYER_GRAPPLE_CAMECHECK_END"),  // 2
};

constexpr ActNameView kMacroNames[] = {
    PlayerName("PLAYER_STAND"),  // 0
    PlayerName("PLAYER_STAND_NOFIT"),  // 1
    PlayerName("PLAYER_STAND_SLOW_INTERP"),  // 2
    PlayerName("PLAYER_STAND_QUICK_INTERP"),  // 3
    PlayerName("PLAYER_STAND_ZAVURO_CONCENTRATION"),  // 4
    PlayerName("PLAYER_BATTLE_END"),  // 5
    PlayerName("PLAYER_LEFT_TURN"),  // 6
    PlayerName("PLAYER_LEFT_TURN_AROUND"),  // 7
    PlayerName("PLAYER_RIGHT_TURN"),  // 8
    PlayerName("PLAYER_RIGHT_TURN_AROUND"),  // 9
    PlayerName("PLAYER_MANUAL_TURN"),  // 10
    PlayerName("PLAYER_CAM_IN"),  // 11
    PlayerName("PLAYER_CAM_IN_INSTANT"),  // 12
    PlayerName("PLAYER_CAM_OUT"),  // 13
    PlayerName("PLAYER_CAM_OUT_INSTANT"),  // 14
    PlayerName("PLAYER_FACE_UP"),  // 15
    PlayerName("PLAYER_FACE_UP_INSTANT"),  // 16
    PlayerName("PLAYER_FACE_UP_CAM_IN"),  // 17
    PlayerName("PLAYER_FACE_UP_CAM_OUT"),  // 18
    PlayerName("PLAYER_FACE_UP_TO_STAND"),  // 19
    PlayerName("PLAYER_DMG_FRONT"),  // 20
    PlayerName("PLAYER_WALK"),  // 21
    PlayerName("PLAYER_WALK_OUT"),  // 22
    PlayerName("PLAYER_WALK_BACK_IN"),  // 23
    PlayerName("PLAYER_WALK_BACK_OUT"),  // 24
    PlayerName("PLAYER_RUN"),  // 25
    PlayerName("PLAYER_RUN_OUT"),  // 26
    PlayerName("PLAYER_POS_RUN"),  // 27
    PlayerName("PLAYER_PICKUP_GROUND_OUT"),  // 28
    PlayerName("PLAYER_PICKUP_WAISTHIGH_OUT"),  // 29
    PlayerName("PLAYER_PICKUP_CHESTHIGH_OUT"),  // 30
    PlayerName("PLAYER_PICKUP_EYEHIGH_OUT"),  // 31
    PlayerName("PLAYER_PULL_CHEST_OUT"),  // 32
    PlayerName("PLAYER_PULL_DESK_OUT"),  // 33
    PlayerName("PLAYER_PULL_UNIT_OUT"),  // 34
    PlayerName("PLAYER_TAKE_OFF_CLOTH_STAND_OUT"),  // 35
    PlayerName("PLAYER_TAKE_OFF_CLOTH_SQUAT_OUT"),  // 36
    PlayerName("PLAYER_TAKE_OFF_PIECE_CLOTH_SQUAT_OUT"),  // 37
    PlayerName("PLAYER_MAREBITO_WINDOW_OPEN_MID_OUT"),  // 38
    PlayerName("PLAYER_MAREBITO_WINDOW_OPEN_LOW_OUT"),  // 39
    PlayerName("PLAYER_CRAWL_TO_STAND"),  // 40
    PlayerName("PLAYER_CRAWL_TO_STAND_NO_INTERP"),  // 41
    PlayerName("PLAYER_CRAWL"),  // 42
    PlayerName("PLAYER_CRAWL_WALK"),  // 43
    PlayerName("PLAYER_CRAWL_WALK_OUT"),  // 44
    PlayerName("PLAYER_CRAWL_BACK"),  // 45
    PlayerName("PLAYER_CRAWL_BACK_OUT"),  // 46
    PlayerName("PLAYER_CRAWL_CAM_IN"),  // 47
    PlayerName("PLAYER_CRAWL_CAM_IN_INSTANT"),  // 48
    PlayerName("PLAYER_CRAWL_CAM_OUT"),  // 49
    PlayerName("PLAYER_CRAWL_CAM_OUT_INSTANT"),  // 50
    PlayerName("PLAYER_EVENT_OPEN_DOOR_LOCKED"),  // 51
    PlayerName("P_VOZI_CBCAR_SIT_DOWN"),  // 52
    PlayerName("P_VOZI_CBCAR_SIT_DOWN_LOOKUP"),  // 53
    PlayerName("P_VOZI_RIDE_SHIP"),  // 54
    PlayerName("P_VOZI_LEAVE_SHIP"),  // 55
    PlayerName("P_VOZI_SIT_DOWN_BED"),  // 56
    PlayerName("P_VOZI_SIT_DOWN_BED_OUT"),  // 57
    PlayerName("P_VOZI_BED_STAND"),  // 58
    PlayerName("P_VOZI_BED_STAND_OUT"),  // 59
    PlayerName("P_VOZI_PHONE_LOOP"),  // 60
    PlayerName("P_VOZI_PHONE_OUT"),  // 61
    PlayerName("P_VOZI_BOX_HOLD"),  // 62
    PlayerName("P_VOZI_PULL_IN_GRAPPLE"),  // 63
    PlayerName("P_VOZI_TRANS_WALK_IN"),  // 64
    PlayerName("P_VOZI_TRANS_WALK_LOOP"),  // 65
    PlayerName("P_DIZ_CBCAR_SIT_DOWN"),  // 66
    PlayerName("P_DIZ_CBCAR_STAND"),  // 67
    PlayerName("P_DIZ_BED_STAND"),  // 68
    PlayerName("P_DIZ_BED_STAND_OUT"),  // 69
    PlayerName("P_DIZ_SLEEP"),  // 70
    PlayerName("P_DIZ_SLEEP_WITH_DAVI"),  // 71
    PlayerName("P_VUD_SIT_DOWN_MONITOR"),  // 72
    PlayerName("P_VUD_SIT_DOWN_SOFA"),  // 73
    PlayerName("P_VUD_SLEEP_SOFA"),  // 74
    PlayerName("P_VUD_FIND_ZUVEDO"),  // 75
    PlayerName("P_VUD_FIND_ZUVEDO_OUT"),  // 76
    PlayerName("P_VUD_EVENT_PHONE"),  // 77
    PlayerName("P_ZAVURO_LIGHT_ATTACK"),  // 78
    PlayerName("P_ZAVURO_STAND_TO_SNEAK_STAND"),  // 79
    PlayerName("P_ZAVURO_SNEAK_STAND_TO_STAND"),  // 80
    PlayerName("P_ZAVURO_STAND_TO_BATTLE_STAND"),  // 81
    PlayerName("P_ZAVURO_BATTLE_STAND_TO_STAND"),  // 82
    PlayerName("P_ZAVURO_STAND_TO_DYING_STAND"),  // 83
    PlayerName("P_ZAVURO_DYING_STAND_TO_STAND"),  // 84
    PlayerName("PLAYER_MUSUBIME_HAKOGRASP_IN"),  // 85
    PlayerName("PLAYER_MUSUBIME_HAKOGRASP_OUT"),  // 86
    PlayerName("PLAYER_OUSE_BRIDE_HAKOGRASP_IN"),  // 87
    PlayerName("PLAYER_OUSE_BRIDE_HAKOGRASP_OUT"),  // 88
    PlayerName("PLAYER_OUSE_HITOBASHIRA_HAKOGRASP_IN"),  // 89
};

static_assert(sizeof(kActNames) / sizeof(kActNames[0]) == kPlayerActCount);
static_assert(sizeof(kModeNames) / sizeof(kModeNames[0]) == kPlayerModeCount);
static_assert(sizeof(kMacroNames) / sizeof(kMacroNames[0]) == kPlayerMacroCount);

}  // namespace

PlayerNameList PlayerActNames() { return {kActNames, kActNames + kPlayerActCount}; }
PlayerNameList PlayerModeNames() { return {kModeNames, kModeNames + kPlayerModeCount}; }
PlayerNameList PlayerMacroNames() { return {kMacroNames, kMacroNames + kPlayerMacroCount}; }

}  // namespace CharacterAct::PLAYER_ComBehavior

#include "act/group_f/shared/event_rows.h"

#include "act/group_f/group_f_numbers.h"
#include "act/group_f/shared/group_f_kind_table.h"

namespace CharacterAct::GroupF {
namespace {

constexpr float kEventWarpTime = 1.0f;
constexpr float kCombatStandTime = 1.0f;
// TOBIORI_K stands only briefly on a sneak combat request.
constexpr float kTobioriKSneakCombatTime = 0.1f;
// A glass hit holds KUBITSURI_G this long.
constexpr float kHitGlassTime = 20.0f;
// YUUKON_K's boss direction.
constexpr float kBossDirectionTime = 30.0f;

constexpr EventRow Row(int32_t macro, int32_t mode, int32_t act, float time,
                       EventPlacement placement = EventPlacement::kNone, uint8_t flags = 0, int32_t deadAct = -1)
{
    return EventRow{macro, mode, act, time, placement, flags, deadAct};
}

// The six common enemy macros, with the kind's stand mode s and combat mode c.
#define GROUP_F_COMMON_ROWS(N, s, c)                                                                          \
    Row(N##Macro::CMN_ENEMY_STAND, s, N##Act::EVENT_CMN_STAND, kNoTimeLimit),                                \
        Row(N##Macro::CMN_ENEMY_STAND_TURN, s, N##Act::EVENT_CMN_STAND_TURN, kNoTimeLimit),                  \
        Row(N##Macro::CMN_ENEMY_COMBAT, c, N##Act::STAND, kCombatStandTime),                                 \
        Row(N##Macro::CMN_ENEMY_WARP_APPEAR, s, N##Act::EVENT_CMN_WARP_APPEAR, kEventWarpTime,               \
            EventPlacement::kAppear),                                                                        \
        Row(N##Macro::CMN_ENEMY_WARP_BACK_APPEAR, s, N##Act::EVENT_CMN_WARP_APPEAR, kEventWarpTime,          \
            EventPlacement::kBehind),                                                                        \
        Row(N##Macro::CMN_ENEMY_WARP_SURPRISE_APPEAR, s, N##Act::EVENT_CMN_WARP_APPEAR, kEventWarpTime,      \
            EventPlacement::kSurprise)

// The eight sneak macros: mode 0, no limit but the combat stand's.
#define GROUP_F_SNEAK_ROWS(N, combatTime)                                                                     \
    Row(N##Macro::CMN_SNEAK_WANDERING_WALK, 0, N##Act::CMN_SNEAK_WANDERING_WALK, kNoTimeLimit),             \
        Row(N##Macro::CMN_SNEAK_WANDERING_STAND, 0, N##Act::EVENT_CMN_STAND, kNoTimeLimit),                  \
        Row(N##Macro::CMN_SNEAK_WANDERING_LOOK, 0, N##Act::CMN_SNEAK_WANDERING_LOOK, kNoTimeLimit),          \
        Row(N##Macro::CMN_SNEAK_WATCHMOVE_TURN, 0, N##Act::CMN_SNEAK_WATCHMOVE_TURN, kNoTimeLimit),          \
        Row(N##Macro::CMN_SNEAK_WATCHMOVE_WALK, 0, N##Act::CMN_SNEAK_WATCHMOVE_WALK, kNoTimeLimit),          \
        Row(N##Macro::CMN_SNEAK_WATCHMOVE_WARP, 0, N##Act::CMN_SNEAK_WATCHMOVE_WARP, kNoTimeLimit,           \
            EventPlacement::kWatchWarp),                                                                     \
        Row(N##Macro::CMN_SNEAK_COMBAT_MODE, 0, N##Act::STAND, combatTime),                                  \
        Row(N##Macro::CMN_SNEAK_DAMAGE_STUN, 0, N##Act::CMN_SNEAK_DAMAGE_STUN, kNoTimeLimit)

constexpr EventRow kHakomeKRows[] = {
    GROUP_F_COMMON_ROWS(HakomeK, HakomeKMode::FLYING, HakomeKMode::FLYING),
    Row(HakomeKMacro::HAKOME_M06A_CRAWL, HakomeKMode::CRAWL, HakomeKAct::M06A_CRAWL, kNoTimeLimit),
    Row(HakomeKMacro::HAKOME_M08A_BOXOUT, HakomeKMode::FLYING, HakomeKAct::M08A_BOXOUT, kNoTimeLimit),
    Row(HakomeKMacro::HAKOME_BOXOUT_COMBAT, HakomeKMode::FLYING, HakomeKAct::M08A_BOXOUT, kNoTimeLimit),
    Row(HakomeKMacro::HAKOME_BOXOUT_COMBAT2, HakomeKMode::FLYING, HakomeKAct::EVENT_BOXOUT_COMBAT, kNoTimeLimit),
    GROUP_F_SNEAK_ROWS(HakomeK, kCombatStandTime),
};

constexpr EventRow kHakomeGRows[] = {
    GROUP_F_COMMON_ROWS(HakomeG, HakomeGMode::GROUND, HakomeGMode::FLYING),
    Row(HakomeGMacro::RUVARU_SHOWS_FROM_CORNER, HakomeGMode::GROUND, HakomeGAct::EVENT_SHOWS_FROM_CORNER,
        kNoTimeLimit),
    Row(HakomeGMacro::HAKOME_G_BOX_APPEAR, HakomeGMode::FLYING, HakomeGAct::EVENT_BOX_APPEAR, kNoTimeLimit),
    Row(HakomeGMacro::HAKOME_G_M10A_2F_SOUKO_FRONT_STAND, HakomeGMode::GROUND, HakomeGAct::EVENT_CMN_STAND,
        kNoTimeLimit),
};

constexpr EventRow kKubitsuriKRows[] = {
    Row(KubitsuriKMacro::HIT_ROPE, kKeepMode, KubitsuriKAct::HANGED_DAMAGE_REACTION_HIT_ROPE, kLongActTime),
    GROUP_F_COMMON_ROWS(KubitsuriK, KubitsuriKMode::FLYING, KubitsuriKMode::FLYING),
    Row(KubitsuriKMacro::KUBITSURI_K_HANGED_UP_GRAPPLE, KubitsuriKMode::EVENT, KubitsuriKAct::EVENT_HANGED_UP_GRAPPLE,
        kNoTimeLimit),
    Row(KubitsuriKMacro::KUBITSURI_K_JIDOU_M03A_JYUKA_KUBITREE_TURN, KubitsuriKMode::FLYING,
        KubitsuriKAct::EVENT_JIDOU_M03A_JYUKA_KUBITREE_TURN, kNoTimeLimit),
    Row(KubitsuriKMacro::KUBITSURI_K_HANGED_STAND, KubitsuriKMode::FLYING, KubitsuriKAct::EVENT_HANGED_STAND_STOP,
        kNoTimeLimit),
    Row(KubitsuriKMacro::KUBITSURI_K_HANGED_FACE_UP, KubitsuriKMode::FLYING, KubitsuriKAct::EVENT_HANGED_FACE_UP,
        kNoTimeLimit),
    GROUP_F_SNEAK_ROWS(KubitsuriK, kCombatStandTime),
};

// KUBITSURI_G's event acts; mode 1 is its ground mode.
constexpr int32_t kKgGround = KubitsuriGMode::GROUND;
constexpr EventRow kKubitsuriGRows[] = {
    Row(KubitsuriGMacro::HIT_GLASS, kKeepMode, KubitsuriGAct::GROUND_DAMAGE_REACTION_HIT_GLASS, kHitGlassTime,
        EventPlacement::kNone, kEventClearsSecondary),
    GROUP_F_COMMON_ROWS(KubitsuriG, KubitsuriGMode::GROUND, KubitsuriGMode::GROUND),
    Row(KubitsuriGMacro::KUBITSURI_G_STAND, kKgGround, KubitsuriGAct::EVENT_HANGED_STAND_SWING, kNoTimeLimit),
    Row(KubitsuriGMacro::KUBITSURI_G_WALK, kKgGround, KubitsuriGAct::EVENT_WALK, kNoTimeLimit),
    Row(KubitsuriGMacro::KUBITSURI_G_TRANCE_WALK, kKgGround, KubitsuriGAct::EVENT_TRANCE_WALK, kNoTimeLimit),
    Row(KubitsuriGMacro::KUBITSURI_G_RYOKA_HANGED_DASH_APPEAR, KubitsuriGMode::EVENT,
        KubitsuriGAct::EVENT_RYOKA_HANGED_DASH_APPEAR, kNoTimeLimit),
    Row(KubitsuriGMacro::KUBITSURI_G_JIDOU_M04A_RYOKAN_GROUND_STAND, kKgGround,
        KubitsuriGAct::EVENT_JIDOU_M04A_RYOKAN_GROUND_STAND, kNoTimeLimit),
    Row(KubitsuriGMacro::KUBITSURI_G_JIDOU_M04A_RYOKAN_ROOF_JUMP_WAIT, kKgGround,
        KubitsuriGAct::EVENT_JIDOU_M04A_RYOKAN_ROOF_JUMP_WAIT, kNoTimeLimit),
    Row(KubitsuriGMacro::KUBITSURI_G_JIDOU_M04A_RYOKAN_ROOF_JUMP, kKgGround,
        KubitsuriGAct::EVENT_JIDOU_M04A_RYOKAN_ROOF_JUMP, kNoTimeLimit),
    Row(KubitsuriGMacro::KUBITSURI_G_CHOKING_GRAPPLE, KubitsuriGMode::EVENT, KubitsuriGAct::EVENT_CHOKING_GRAPPLE,
        kNoTimeLimit),
    Row(KubitsuriGMacro::KUBITSURI_G_JIDOU_M04A_RYOKAN_HANGED_STAND, kKgGround,
        KubitsuriGAct::EVENT_HANGED_STAND_SWING, kNoTimeLimit),
    Row(KubitsuriGMacro::KUBITSURI_G_JIDOU_M04A_RYOKAN_2F_HANGED_STAND, kKgGround,
        KubitsuriGAct::EVENT_HANGED_STAND_SWING, kNoTimeLimit),
    Row(KubitsuriGMacro::KUBITSURI_G_JIDOU_M04A_RYOKAN_3F_TRANCE_STAND, kKgGround,
        KubitsuriGAct::EVENT_HANGED_STAND_SWING, kNoTimeLimit),
    Row(KubitsuriGMacro::KUBITSURI_G_M02A_KUGURU_HANGED_STAND, kKgGround, KubitsuriGAct::EVENT_HANGED_STAND_SWING,
        kNoTimeLimit),
    Row(KubitsuriGMacro::KUBITSURI_G_M02A_OSHIIRE_HANGED_STAND, kKgGround, KubitsuriGAct::EVENT_HANGED_STAND_SWING,
        kNoTimeLimit),
    Row(KubitsuriGMacro::KUBITSURI_G_JIDOU_M04A_RYOKAN_2F_WALK_IN, kKgGround, KubitsuriGAct::EVENT_TRANCE_WALK,
        kNoTimeLimit),
    Row(KubitsuriGMacro::KUBITSURI_G_JIDOU_M04A_RYOKAN_2F_CROSS_WALK, kKgGround, KubitsuriGAct::EVENT_TRANCE_WALK,
        kNoTimeLimit),
    Row(KubitsuriGMacro::KUBITSURI_G_JIDOU_M04A_RYOKAN_1F_TRANCE_STAND, kKgGround, KubitsuriGAct::EVENT_TRANCE_STAND,
        kNoTimeLimit),
    Row(KubitsuriGMacro::KUBITSURI_G_JIDOU_M04A_RYOKAN_3F_LOOK_STAND, kKgGround, KubitsuriGAct::EVENT_TRANCE_STAND,
        kNoTimeLimit),
    Row(KubitsuriGMacro::KUBITSURI_G_M02A_IKIDOMARI_STAND_01, kKgGround, KubitsuriGAct::EVENT_TRANCE_STAND,
        kNoTimeLimit),
    Row(KubitsuriGMacro::KUBITSURI_G_M02A_IKIDOMARI_STAND_02, kKgGround, KubitsuriGAct::EVENT_TRANCE_STAND,
        kNoTimeLimit),
    Row(KubitsuriGMacro::KUBITSURI_G_M02A_UTSUMUKI_STAND, kKgGround, KubitsuriGAct::EVENT_TRANCE_STAND, kNoTimeLimit),
    Row(KubitsuriGMacro::KUBITSURI_G_M02A_ROUKA_WALK, kKgGround, KubitsuriGAct::EVENT_WALK, kNoTimeLimit),
    Row(KubitsuriGMacro::KUBITSURI_G_JIDOU_M04A_RYOKAN_2F_HANGED_DROP, kKgGround,
        KubitsuriGAct::EVENT_JIDOU_M04A_RYOKAN_2F_HANGED_DROP, kNoTimeLimit),
};

constexpr EventRow kTobioriKRows[] = {
    GROUP_F_COMMON_ROWS(TobioriK, TobioriKMode::NORMAL, TobioriKMode::NORMAL),
    Row(TobioriKMacro::TOBIORI_K_JIDOU_M03A_OIRAN_GAKE_STAND, TobioriKMode::NORMAL, TobioriKAct::EVENT_TRANCE_STAND,
        kNoTimeLimit),
    GROUP_F_SNEAK_ROWS(TobioriK, kTobioriKSneakCombatTime),
};

constexpr EventRow kTobioriGRows[] = {
    GROUP_F_COMMON_ROWS(TobioriG, TobioriGMode::GROUND, TobioriGMode::GROUND),
    Row(TobioriGMacro::TOBIORI_G_JIDOU_M03A_OIRAN_GAKE_STAND, TobioriGMode::GROUND,
        TobioriGAct::EV_JIDOU_OIRAN_GAKE_STAND, kNoTimeLimit),
    Row(TobioriGMacro::TOBIORI_G_JIDOU_M03A_OIRAN_GAKE_FALL, TobioriGMode::GROUND, TobioriGAct::EV_OIRAN_GAKE_FALL,
        kNoTimeLimit),
    Row(TobioriGMacro::TOBIORI_G_JIDOU_M03A_JYUKA_GAKE_FALL, TobioriGMode::GROUND, TobioriGAct::EV_JYUKA_GAKE_FALL,
        kNoTimeLimit),
    Row(TobioriGMacro::TOBIORI_G_FALL_COMBAT, TobioriGMode::GROUND, TobioriGAct::EV_JYUKA_GAKE_FALL_TO_COMBAT,
        kNoTimeLimit),
    // The roof fall fails on purpose, so that GRASP or CHECK_EVENT_END takes the step.
    Row(TobioriGMacro::TOBIORI_G_JIDOU_M04A_RYOKA_ROOF_FALL, TobioriGMode::GROUND,
        TobioriGAct::TOBIORI_G_JIDOU_M04A_RYOKA_ROOF_FALL, kNoTimeLimit, EventPlacement::kNone, kEventAnswersFailure),
};

constexpr EventRow kJishouKRows[] = {
    Row(JishouKMacro::HIT_KNIFE, kKeepMode, JishouKAct::CROUCH, kLongActTime, EventPlacement::kNone,
        kEventHitKnife | kEventClearsSecondary, JishouKAct::DEAD_REACTION),
    GROUP_F_COMMON_ROWS(JishouK, JishouKMode::NO_KNIFE, JishouKMode::NO_KNIFE),
    GROUP_F_SNEAK_ROWS(JishouK, kCombatStandTime),
};

constexpr int32_t kJgSuicided = JishouGMode::SUICIDED;
constexpr EventRow kJishouGRows[] = {
    Row(JishouGMacro::HIT_KNIFE, kKeepMode, JishouGAct::CROUCH, kLongActTime, EventPlacement::kNone,
        kEventHitKnife | kEventClearsSecondary, JishouGAct::DEAD_REACTION),
    GROUP_F_COMMON_ROWS(JishouG, JishouGMode::SUICIDED, JishouGMode::LIVE),
    Row(JishouGMacro::JISHOU_G_KINDAN, kJgSuicided, JishouGAct::EVENT_KINDAN, kNoTimeLimit),
    Row(JishouGMacro::JISHOU_G_BLOOD_STAND, kJgSuicided, JishouGAct::EVENT_BLOOD_STAND, kNoTimeLimit),
    Row(JishouGMacro::JISHOU_G_BLOOD_COMBAT, kJgSuicided, JishouGAct::EVENT_BLOOD_COMBAT, kNoTimeLimit),
    Row(JishouGMacro::JISHOU_G_WALK_LOOP, kJgSuicided, JishouGAct::EVENT_LIVE_WALK, kNoTimeLimit),
    Row(JishouGMacro::JISHOU_G_STAND, kJgSuicided, JishouGAct::EVENT_CMN_STAND, kNoTimeLimit),
};

// YUUKON_K's EVENT leaf: its combat macro only ends the act in the front mode.
constexpr int32_t kYkFront = YuukonKMode::FRONT;
constexpr EventRow kYuukonKRows[] = {
    Row(YuukonKMacro::CMN_ENEMY_COMBAT, kYkFront, -1, 0.0f, EventPlacement::kNone, kEventEndsAct),
    Row(YuukonKMacro::CMN_ENEMY_STAND, kKeepMode, YuukonKAct::CMN_ENEMY_STAND, kNoTimeLimit),
    Row(YuukonKMacro::CMN_ENEMY_STAND_TURN, kKeepMode, YuukonKAct::CMN_ENEMY_STAND_TURN, kNoTimeLimit),
    Row(YuukonKMacro::YUUKON_K_BOSS_DIRECTION, kYkFront, YuukonKAct::BOSS_DIRECTION, kBossDirectionTime),
    Row(YuukonKMacro::YUUKON_K_KINDAN, kKeepMode, YuukonKAct::EV_BOX_DOWN, kNoTimeLimit),
    Row(YuukonKMacro::CMN_ENEMY_WARP_APPEAR, kYkFront, YuukonKAct::EVENT_CMN_WARP_APPEAR, kEventWarpTime,
        EventPlacement::kAppear),
    Row(YuukonKMacro::CMN_ENEMY_WARP_BACK_APPEAR, kYkFront, YuukonKAct::EVENT_CMN_WARP_APPEAR, kEventWarpTime,
        EventPlacement::kBehind),
    Row(YuukonKMacro::CMN_ENEMY_WARP_SURPRISE_APPEAR, kYkFront, YuukonKAct::EVENT_CMN_WARP_APPEAR, kEventWarpTime,
        EventPlacement::kSurprise),
    Row(YuukonKMacro::YUUKON_G_BOX_OUT_BOSS_BATTLE, kKeepMode, YuukonKAct::BOX_OUT_BOSS_BATTLE, kNoTimeLimit),
    Row(YuukonKMacro::YUUKON_K_BOSS_DIRECTION_2, kKeepMode, YuukonKAct::BOX_OUT_BOSS_BATTLE, kNoTimeLimit),
};

#undef GROUP_F_COMMON_ROWS
#undef GROUP_F_SNEAK_ROWS

template <uint64_t N>
constexpr EventRows RowsOf(const EventRow (&rows)[N])
{
    return EventRows{rows, rows + N};
}

// By kind (GroupFKind order).
constexpr EventRows kEventRowsByKind[kKindCount] = {
    RowsOf(kHakomeKRows), RowsOf(kHakomeGRows), RowsOf(kKubitsuriKRows), RowsOf(kKubitsuriGRows),
    RowsOf(kTobioriKRows), RowsOf(kTobioriGRows), RowsOf(kJishouKRows), RowsOf(kJishouGRows),
    RowsOf(kYuukonKRows),
};

}  // namespace

EventRows GetEventRows(GroupFKind kind) { return kEventRowsByKind[kind]; }

const EventRow* FindEventRow(GroupFKind kind, int32_t macro)
{
    const EventRows rows = kEventRowsByKind[kind];
    for (const EventRow* row = rows.first; row != rows.end; ++row) {
        if (row->macro == macro)
            return row;
    }
    return nullptr;
}

}  // namespace CharacterAct::GroupF

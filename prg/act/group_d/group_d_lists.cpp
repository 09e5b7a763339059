#include "act/group_d/group_d_lists.h"

#include <array>
#include <cstddef>

namespace CharacterAct::GroupD {
namespace {

using StoryActor::ListName;
using StoryActor::ListOf;

// A list that repeats a run of another list is joined from that run and
// its own names (the arrays named ...Own).
using Name = Character::ActNameView;
template <size_t N>
using Names = std::array<Name, N>;

// `Count` names of `source` from position `From`.
template <size_t From, size_t Count, size_t N>
constexpr Names<Count> Slice(const Name (&source)[N])
{
    static_assert(From + Count <= N);
    Names<Count> out{};
    for (size_t i = 0; i < Count; ++i)
        out[i] = source[From + i];
    return out;
}

// The names of `a`, then those of `b`.
template <size_t N, size_t M>
constexpr Names<N + M> Join(const Names<N>& a, const Name (&b)[M])
{
    Names<N + M> out{};
    for (size_t i = 0; i < N; ++i)
        out[i] = a[i];
    for (size_t i = 0; i < M; ++i)
        out[N + i] = b[i];
    return out;
}
template <size_t N, size_t M>
constexpr Names<N + M> Join(const Name (&a)[N], const Names<M>& b)
{
    Names<N + M> out{};
    for (size_t i = 0; i < N; ++i)
        out[i] = a[i];
    for (size_t i = 0; i < M; ++i)
        out[N + i] = b[i];
    return out;
}


constexpr StoryActor::NameList kNoNames{nullptr, nullptr};

constexpr Character::ActNameView kShiragikuActs[] = {
    ListName("INIT"),  // 0
    ListName("SHOW_STAND"),  // 1
    ListName("SHOW_MOVE_TO_TARGET"),  // 2
    ListName("SHOW_TURN_LEFT"),  // 3
    ListName("SHOW_TURN_RIGHT"),  // 4
    ListName("SHOW_FRONT_MOVE_WARP"),  // 5
    ListName("SHOW_BACK_MOVE_WARP"),  // 6
    ListName("SHOW_LEFT_MOVE_WARP"),  // 7
    ListName("SHOW_RIGHT_MOVE_WARP"),  // 8
    ListName("SHOW_ATTACK"),  // 9
    ListName("SHOW_STAND_GRAPPLE"),  // 10
    ListName("SHOW_CREATE_DOLL_WARP"),  // 11
    ListName("HIDE_STAND"),  // 12
    ListName("HIDE_PEEK_LEFT"),  // 13
    ListName("HIDE_PEEK_RIGHT"),  // 14
    ListName("HIDE_MOVE_TO_TARGET"),  // 15
    ListName("HIDE_TURN_MOVE_LEFT"),  // 16
    ListName("HIDE_TURN_MOVE_RIGHT"),  // 17
    ListName("HIDE_FRONT_MOVE_WARP"),  // 18
    ListName("HIDE_BACK_MOVE_WARP"),  // 19
    ListName("HIDE_LEFT_MOVE_WARP"),  // 20
    ListName("HIDE_RIGHT_MOVE_WARP"),  // 21
    ListName("HIDE_ATTACK"),  // 22
    ListName("HIDE_WARP_ATTACK"),  // 23
    ListName("HIDE_STAND_GRAPPLE"),  // 24
    ListName("HIDE_WARP_STAND_GRAPPLE"),  // 25
    ListName("HIDE_CREATE_DOLL_WARP"),  // 26
    ListName("SUMMON_FAKE"),  // 27
    ListName("SUMMON_FAKE_1ST"),  // 28
    ListName("DAMAGE_HATE_LIGHT"),  // 29
    ListName("DAMAGE_REACTION_L"),  // 30
    ListName("FACE_DOWN"),  // 31
    ListName("DEAD_REACTION"),  // 32
    ListName("GRASP"),  // 33
    ListName("HIDE_WARP_RANDOM"),  // 34
    ListName("SHOW_WARP_RANDOM"),  // 35
    ListName("HIDE_ATTACK_TRANSITION_WARP"),  // 36
    ListName("SHOW_WARP_DOLL_GET"),  // 37
    ListName("FAKE_SHIRAGIKU_LEFT_MOVE"),  // 38
    ListName("FAKE_SHIRAGIKU_RIGHT_MOVE"),  // 39
    ListName("FAKE_SHIRAGIKU_MOVE_TO_ATTACK"),  // 40
    ListName("FAKE_SHIRAGIKU_DEAD_REACTION"),  // 41
    ListName("DAMAGE_GUARD_SUUMON"),  // 42
    ListName("MORROW_REACTION"),  // 43
    ListName("HIDE_STAND_FADE_IN"),  // 44
    ListName("FAKE_SHIRAGIKU_LEFT_MOVE_WARP"),  // 45
    ListName("FAKE_SHIRAGIKU_RIGHT_MOVE_WARP"),  // 46
    ListName("SAFE_WARP"),  // 47
    ListName("CMN_ENEMY_STAND"),  // 48
    ListName("CMN_ENEMY_STAND_TURN"),  // 49
    ListName("SUMMON_DOLL_DOWN_GRAPPLE"),  // 50
    ListName("EVENT_CMN_WARP_APPEAR"),  // 51
    ListName("SIT_SAIDAN_LOOP"),  // 52
    ListName("SIT_SAIDAN_OUT"),  // 53
};
constexpr Character::ActNameView kShiragikuDecideModes[] = {
    ListName("SHIRAGIKU_SOLO_MODE"),  // 0
    ListName("SHIRAGIKU_SOLO_MODE_FAKE_1ST"),  // 1
    ListName("SHIRAGIKU_DOLLS_SUMMON_MODE"),  // 2
    ListName("SHIRAGIKU_KIDS_SUMMON_MODE"),  // 3
    ListName("SHIRAGIKU_KIDS_CALL_MODE"),  // 4
    ListName("SHIRAGIKU_KIDS_ATTACK_MODE"),  // 5
    ListName("SHIRAGIKU_FAKE_SUMMON_MODE"),  // 6
    ListName("FAKE_SHIRAGIKU_LEFT_BORN_MODE"),  // 7
    ListName("FAKE_SHIRAGIKU_RIGHT_BORN_MODE"),  // 8
    ListName("FAKE_SHIRAGIKU_LEFT_BORN_WARP_MODE"),  // 9
    ListName("FAKE_SHIRAGIKU_RIGHT_BORN_WARP_MODE"),  // 10
    ListName("FAKE_SHIRAGIKU_ACT_MODE1"),  // 11
    ListName("FAKE_SHIRAGIKU_ACT_MODE2"),  // 12
    ListName("SHIRAGIKU_LAST_BATTLE_MODE"),  // 13
};
constexpr Character::ActNameView kShiragikuMoveModesOwn[] = {
    ListName("DOLL_INSTANT_DEAD_MODE"),
    ListName("DOLL_SUMMON_ATTACK_MODE"),
    ListName("SHIRAGIKU_LAST_BATTLE_MODE"),
};
// The last mode is position 13 in Decide and 15 in Move.
constexpr auto kShiragikuMoveModes = Join(Slice<0, 13>(kShiragikuDecideModes), kShiragikuMoveModesOwn);
constexpr Character::ActNameView kShiragikuMacros[] = {
    ListName("CMN_ENEMY_COMBAT"),  // 0
    ListName("CMN_ENEMY_STAND"),  // 1
    ListName("CMN_ENEMY_STAND_TURN"),  // 2
    ListName("CMN_ENEMY_WARP_APPEAR"),  // 3
    ListName("CMN_ENEMY_WARP_BACK_APPEAR"),  // 4
    ListName("CMN_ENEMY_WARP_SURPRISE_APPEAR"),  // 5
    ListName("SHIRAGIKU_SIT_SAIDAN_LOOP"),  // 6
    ListName("SHIRAGIKU_SIT_SAIDAN_OUT"),  // 7
    ListName("SHIRAGIKU_FINAL_BATTLE_COMBAT"),  // 8
    ListName("SHIRAGIKU_JIDOU_M08A_NINGY_HONDEN_STAND_01"),  // 9
    ListName("SHIRAGIKU_JIDOU_M08A_NINGY_HONDEN_STAND_02"),  // 10
};
constexpr Character::ActNameView kBoyKActs[] = {
    ListName("STAND"),  // 0
    ListName("TURN_LEFT"),  // 1
    ListName("TURN_RIGHT"),  // 2
    ListName("MOVE_TO_TARGET"),  // 3
    ListName("MOVE_TO_TARGET_SHORT"),  // 4
    ListName("MOVE_TO_TARGET_STOP"),  // 5
    ListName("MOVE_LEFT"),  // 6
    ListName("MOVE_RIGHT"),  // 7
    ListName("MOVE_BACK"),  // 8
    ListName("ATTACK"),  // 9
    ListName("MOVE_TO_TARGET_ATTACK"),  // 10
    ListName("DOWN_GRAPPLE"),  // 11
    ListName("DAMAGE_REACTION_L"),  // 12
    ListName("DEAD_REACTION"),  // 13
    ListName("WARP_RANDOM"),  // 14
    ListName("DOWN_MOVE_WARP"),  // 15
    ListName("DOWN"),  // 16
    ListName("GRASP"),  // 17
    ListName("COUNTDOWN_ATTACK_CALL"),  // 18
    ListName("COUNTDOWN_ATTACK_CALL_WAIT"),  // 19
    ListName("COUNTDOWN_ATTACK_WARP"),  // 20
    ListName("COUNTDOWN_ATTACK_STAND"),  // 21
    ListName("COUNTDOWN_ATTACK_FEINT_STAND"),  // 22
    ListName("COUNTDOWN_ATTACK_MOVE1"),  // 23
    ListName("COUNTDOWN_ATTACK_MOVE2"),  // 24
    ListName("COUNTDOWN_ATTACK_MOVE3"),  // 25
    ListName("COUNTDOWN_ATTACK_MOVE4"),  // 26
    ListName("COUNTDOWN_ATTACK_SUCCESS"),  // 27
    ListName("MORROW_REACTION"),  // 28
    ListName("EV_POS_RUN_IN"),  // 29
    ListName("EV_WALK_ATTACK"),  // 30
    ListName("CMN_ENEMY_STAND"),  // 31
    ListName("CMN_ENEMY_STAND_TURN"),  // 32
    ListName("EV_BOY_K_SIT"),  // 33
    ListName("EVENT_CMN_WARP_APPEAR"),  // 34
    ListName("EV_CHILD_RUN_AWAY"),  // 35
    ListName("JIDOU_M12A_ZARNE_ESCAPE"),  // 36
    ListName("BUDDY_GRAPPLE"),  // 37
    ListName("BUDDY_TO_SAFE"),  // 38
    ListName("SAFE_WARP"),  // 39
    ListName("ZARNE_KAKURENBO"),  // 40
    ListName("JIDOU_M09A_ZARNE_KAZAGURUMA_STAND"),  // 41
    ListName("JIDOU_M08A_NINGY_TOBIRA_OPEN_RUN"),  // 42
};
constexpr Character::ActNameView kBoyKDecideModes[] = {
    ListName("BOY_K_FREE_MODE"),  // 0
    ListName("BOY_K_DOWN_MODE"),  // 1
    ListName("BOY_K_CRY_MODE"),  // 2
    ListName("GIRL_K_FREE_MODE"),  // 3
    ListName("GIRL_K_DOWN_MODE"),  // 4
    ListName("GIRL_K_CRY_MODE"),  // 5
    ListName("GIRL_G_FREE_MODE"),  // 6
    ListName("GIRL_G_DOWN_MODE"),  // 7
    ListName("GIRL_G_CRY_MODE"),  // 8
    ListName("CHILDREN_CDATK_CALL_MODE"),  // 9
    ListName("CHILDREN_CDATK_READY_MODE"),  // 10
    ListName("CHILDREN_CDATK_FAILURE_MODE"),  // 11
    ListName("CHILDREN_CDATK_00"),  // 12
    ListName("CHILDREN_CDATK_01"),  // 13
    ListName("CHILDREN_CDATK_02"),  // 14
    ListName("CHILDREN_CDATK_03"),  // 15
    ListName("CHILDREN_CDATK_04"),  // 16
    ListName("CHILDREN_CDATK_VOICE_BOY_K"),  // 17
    ListName("CHILDREN_CDATK_VOICE_GIRL_K"),  // 18
    ListName("CHILDREN_CDATK_VOICE_GIRL_G"),  // 19
    ListName("MINI_GAME_MODE"),  // 20
    ListName("DISABLED"),  // 21
};
constexpr Character::ActNameView kBoyKMoveModes[] = {
    ListName("BOY_K_FREE_MODE"),  // 0
    ListName("BOY_K_DOWN_MODE"),  // 1
    ListName("BOY_K_CRY_MODE"),  // 2
    ListName("CHILDREN_CDATK_CALL_MODE"),  // 3
    ListName("CHILDREN_CDATK_READY_MODE"),  // 4
    ListName("CHILDREN_CDATK_COUNT_MODE"),  // 5
    ListName("CHILDREN_CDATK_00"),  // 6
    ListName("CHILDREN_CDATK_01"),  // 7
    ListName("CHILDREN_CDATK_02"),  // 8
    ListName("CHILDREN_CDATK_03"),  // 9
    ListName("CHILDREN_CDATK_04"),  // 10
    ListName("CHILDREN_CDATK_VOICE_BOY_K"),  // 11
    ListName("CHILDREN_CDATK_VOICE_GIRL_K"),  // 12
    ListName("CHILDREN_CDATK_VOICE_GIRL_G"),  // 13
};
constexpr Character::ActNameView kBoyKMacros[] = {
    ListName("CMN_ENEMY_COMBAT"),  // 0
    ListName("CMN_ENEMY_STAND"),  // 1
    ListName("CMN_ENEMY_STAND_TURN"),  // 2
    ListName("BOY_K_POS_RUN_IN"),  // 3
    ListName("BOY_K_WALK_ATTACK"),  // 4
    ListName("BOY_K_SIT"),  // 5
    ListName("CMN_ENEMY_WARP_APPEAR"),  // 6
    ListName("CMN_ENEMY_WARP_BACK_APPEAR"),  // 7
    ListName("CMN_ENEMY_WARP_SURPRISE_APPEAR"),  // 8
    ListName("CHILD_RUN_AWAY"),  // 9
    ListName("BOY_K_JIDOU_M12A_ZARNE_ESCAPE"),  // 10
    ListName("BOY_K_JIDOU_M06A_RUN_AWAY"),  // 11
    ListName("BOY_K_JIDOU_M09A_ZARNE_KAZAGURUMA_STAND"),  // 12
    ListName("BOY_K_JIDOU_M08A_NINGY_RUN_AWAY"),  // 13
    ListName("BOY_K_JIDOU_M08A_NINGY_YUUKON_LOOK_LOOP"),  // 14
    ListName("BOY_K_JIDOU_M08A_NINGY_TOBIRA_OPEN_RUN"),  // 15
    ListName("BOY_K_ZARNE_KAKURENBO"),  // 16
};
constexpr Character::ActNameView kGirlKActsOwn[] = {
    ListName("BUDDY_GRAPPLE"),
    ListName("BUDDY_TO_SAFE"),
    ListName("SAFE_WARP"),
    ListName("EV_POS_RUN_IN"),
    ListName("EV_WALK_ATTACK"),
    ListName("CMN_ENEMY_STAND"),
    ListName("CMN_ENEMY_STAND_TURN"),
    ListName("EV_GIRL_K_SIT"),
    ListName("EVENT_CMN_WARP_APPEAR"),
    ListName("EV_CHILD_RUN_AWAY"),
    ListName("JIDOU_M12A_ZARNE_ESCAPE"),
    ListName("ZARNE_KAKURENBO"),
    ListName("JIDOU_M09A_ZARNE_SUNAHAMA_ROCK"),
};
constexpr auto kGirlKActs = Join(Slice<0, 29>(kBoyKActs), kGirlKActsOwn);
constexpr Character::ActNameView kGirlKMoveModesOwn[] = {
    ListName("GIRL_K_FREE_MODE"),
    ListName("GIRL_K_DOWN_MODE"),
    ListName("GIRL_K_CRY_MODE"),
};
constexpr auto kGirlKMoveModes = Join(kGirlKMoveModesOwn, Slice<3, 11>(kBoyKMoveModes));
constexpr Character::ActNameView kGirlKMacros[] = {
    ListName("CMN_ENEMY_COMBAT"),  // 0
    ListName("CMN_ENEMY_STAND"),  // 1
    ListName("CMN_ENEMY_STAND_TURN"),  // 2
    ListName("GIRL_K_POS_RUN_IN"),  // 3
    ListName("GIRL_K_WALK_ATTACK"),  // 4
    ListName("GIRL_K_SIT"),  // 5
    ListName("CMN_ENEMY_WARP_APPEAR"),  // 6
    ListName("CMN_ENEMY_WARP_BACK_APPEAR"),  // 7
    ListName("CMN_ENEMY_WARP_SURPRISE_APPEAR"),  // 8
    ListName("GIRL_K_JIDOU_M03A_JYUKA_JINJA_STAND"),  // 9
    ListName("GIRL_K_JIDOU_M03A_JYUKA_JINJA_STAND_OMIOKURI"),  // 10
    ListName("CHILD_RUN_AWAY"),  // 11
    ListName("GIRL_K_JIDOU_M12A_ZARNE_ESCAPE"),  // 12
    ListName("GIRL_K_JIDOU_M06A_RUN_AWAY"),  // 13
    ListName("GIRL_K_JIDOU_M09A_ZARNE_SUNAHAMA_ROCK"),  // 14
    ListName("GIRL_K_JIDOU_M08A_NINGY_RUN_AWAY_01"),  // 15
    ListName("GIRL_K_JIDOU_M08A_NINGY_RUN_AWAY_02"),  // 16
    ListName("GIRL_K_ZARNE_KAKURENBO"),  // 17
};
constexpr Character::ActNameView kGirlGActsOwn[] = {
    ListName("BUDDY_GRAPPLE"),
    ListName("BUDDY_TO_SAFE"),
    ListName("SAFE_WARP"),
    ListName("EV_POS_RUN_IN"),
    ListName("EV_WALK_ATTACK"),
    ListName("CMN_ENEMY_STAND"),
    ListName("CMN_ENEMY_STAND_TURN"),
    ListName("EV_GIRL_G_SIT"),
    ListName("EVENT_CMN_WARP_APPEAR"),
    ListName("EV_CHILD_RUN_AWAY"),
    ListName("JIDOU_M06A_RUN_AWAY"),
    ListName("ZARNE_KAKURENBO"),
    ListName("JIDOU_M08A_NINGY_YUUKON_TAIIKU_SIT"),
};
constexpr auto kGirlGActs = Join(Slice<0, 29>(kBoyKActs), kGirlGActsOwn);
constexpr Character::ActNameView kGirlGMoveModesOwn[] = {
    ListName("GIRL_G_FREE_MODE"),
    ListName("GIRL_G_DOWN_MODE"),
    ListName("GIRL_G_CRY_MODE"),
};
constexpr auto kGirlGMoveModes = Join(kGirlGMoveModesOwn, Slice<3, 11>(kBoyKMoveModes));
constexpr Character::ActNameView kGirlGMacros[] = {
    ListName("CMN_ENEMY_COMBAT"),  // 0
    ListName("CMN_ENEMY_STAND"),  // 1
    ListName("CMN_ENEMY_STAND_TURN"),  // 2
    ListName("GIRL_G_POS_RUN_IN"),  // 3
    ListName("GIRL_G_WALK_ATTACK"),  // 4
    ListName("GIRL_G_SIT"),  // 5
    ListName("CMN_ENEMY_WARP_APPEAR"),  // 6
    ListName("CMN_ENEMY_WARP_BACK_APPEAR"),  // 7
    ListName("CMN_ENEMY_WARP_SURPRISE_APPEAR"),  // 8
    ListName("CHILD_RUN_AWAY"),  // 9
    ListName("GIRL_G_JIDOU_M12A_ZARNE_BEHIND_STAND"),  // 10
    ListName("GIRL_G_JIDOU_M06A_RUN_AWAY"),  // 11
    ListName("GIRL_G_JIDOU_M08A_NINGY_RUN_AWAY_01"),  // 12
    ListName("GIRL_G_JIDOU_M08A_NINGY_RUN_AWAY_02"),  // 13
    ListName("GIRL_G_ZARNE_KAKURENBO"),  // 14
    ListName("GIRL_G_JIDOU_M08A_NINGY_YUUKON_TAIIKU_SIT"),  // 15
};
constexpr Character::ActNameView kDollActs[] = {
    ListName("STAND"),  // 0
    ListName("MOVE_TO_TARGET"),  // 1
    ListName("STAND_GRAPPLE"),  // 2
    ListName("DOWN_GRAPPLE"),  // 3
    ListName("DEAD_REACTION"),  // 4
    ListName("INSTANT_DEAD_REACTION"),  // 5
    ListName("MOVE_WARP"),  // 6
    ListName("WARP_RANDOM"),  // 7
    ListName("GRASP"),  // 8
    ListName("STAND_NO_INTERPOLATE"),  // 9
    ListName("SUMMON_STAND"),  // 10
    ListName("SAFE_WARP"),  // 11
    ListName("EV_STAND"),  // 12
    ListName("EV_MOVE_TO_TARGET"),  // 13
    ListName("EV_STAND_GRAPPLE"),  // 14
    ListName("EV_DEAD_REACTION"),  // 15
    ListName("CMN_ENEMY_STAND"),  // 16
    ListName("CMN_ENEMY_STAND_TURN"),  // 17
    ListName("EVENT_CMN_WARP_APPEAR"),  // 18
};
constexpr Character::ActNameView kDollActsBOwn[] = {
    ListName("DOLL_JIDOU_M06A_NINGY_NO_MOVE_STAND"),
};
// The decision list and the still pose of one event, which only the
// movement side names.
constexpr auto kDollActsB = Join(Slice<0, 19>(kDollActs), kDollActsBOwn);
constexpr Character::ActNameView kDollDecideModes[] = {
    ListName("DOLL_INSTANT_DEAD_MODE"),  // 0
    ListName("DOLL_SUMMON_ATTACK_MODE"),  // 1
    ListName("DOLL_COMBAT_MODE"),  // 2
    ListName("DOLL_EVENT_MODE"),  // 3
};
constexpr Character::ActNameView kDollMacros[] = {
    ListName("CMN_ENEMY_COMBAT"),  // 0
    ListName("CMN_ENEMY_STAND"),  // 1
    ListName("CMN_ENEMY_STAND_TURN"),  // 2
    ListName("DOLL_WALK_ATTACK"),  // 3
    ListName("CMN_ENEMY_WARP_APPEAR"),  // 4
    ListName("CMN_ENEMY_WARP_BACK_APPEAR"),  // 5
    ListName("CMN_ENEMY_WARP_SURPRISE_APPEAR"),  // 6
    ListName("DOLL_JIDOU_M06A_NINGY_NO_MOVE_STAND"),  // 7
};
constexpr Character::ActNameView kKasaWomanActs[] = {
    ListName("STAND"),  // 0
    ListName("STAND_PLAYER"),  // 1
    ListName("TURN_RIGHT"),  // 2
    ListName("MOVE_TO_TARGET"),  // 3
    ListName("FLOWER"),  // 4
    ListName("UMBRELLA"),  // 5
    ListName("TURN_GRAPPLE"),  // 6
    ListName("GRASP"),  // 7
    ListName("DEAD"),  // 8
    ListName("STAND_DEAD"),  // 9
    ListName("ACT1_TURN_RIGHT"),  // 10
    ListName("ACT2_STAND"),  // 11
    ListName("ACT2_TURN_RIGHT"),  // 12
    ListName("ACT2_TURN_RIGHT_MOVE"),  // 13
    ListName("ACT3_STAND"),  // 14
    ListName("ACT3_MOVE_TO_TARGET"),  // 15
    ListName("ACT4_STAND2"),  // 16
    ListName("ACT4_TURN_GRAPPLE"),  // 17
    ListName("ACT4_FLOWER"),  // 18
    ListName("ACT4_STAND"),  // 19
    ListName("ACT5_UMBRELLA_START"),  // 20
    ListName("ACT5_UMBRELLA_TIME_OUT"),  // 21
    ListName("ACT5_UMBRELLA_SUCCESS"),  // 22
};
constexpr Character::ActNameView kKasaWomanDecideModes[] = {
    ListName("KASA_WOMAN_ACT1_MODE"),  // 0
    ListName("KASA_WOMAN_ACT2_MODE"),  // 1
    ListName("KASA_WOMAN_ACT3_MODE"),  // 2
    ListName("KASA_WOMAN_ACT4_MODE"),  // 3
    ListName("KASA_WOMAN_ACT5_MODE"),  // 4
};
constexpr Character::ActNameView kKasaWomanMacros[] = {
    ListName("KASA_WOMAN_ACT1"),  // 0
    ListName("KASA_WOMAN_ACT2"),  // 1
    ListName("KASA_WOMAN_ACT3"),  // 2
    ListName("KASA_WOMAN_ACT4"),  // 3
    ListName("KASA_WOMAN_ACT5"),  // 4
};
constexpr Character::ActNameView kTallWomanActs[] = {
    ListName("STAND"),  // 0
    ListName("TURN_LEFT"),  // 1
    ListName("TURN_RIGHT"),  // 2
    ListName("MOVE_TO_TARGET"),  // 3
    ListName("ATTACK"),  // 4
    ListName("GRAPPLE"),  // 5
    ListName("DAMAGE_REACTION_L"),  // 6
    ListName("DEAD_REACTION"),  // 7
    ListName("DEAD_REACTION2"),  // 8
    ListName("GRASP"),  // 9
    ListName("WARP_RANDOM"),  // 10
    ListName("INIT"),  // 11
    ListName("SAFE_WARP"),  // 12
    ListName("CMN_ENEMY_STAND"),  // 13
    ListName("CMN_ENEMY_STAND_TURN"),  // 14
    ListName("EVENT_CMN_WARP_APPEAR"),  // 15
    ListName("JIDOU_M13A_MYIGM_STAND"),  // 16
    ListName("JIDOU_M13A_MYIGM_WALK"),  // 17
    ListName("EV_TURN_REACTION"),  // 18
};
constexpr Character::ActNameView kTallWomanMacros[] = {
    ListName("CMN_ENEMY_COMBAT"),  // 0
    ListName("CMN_ENEMY_STAND"),  // 1
    ListName("CMN_ENEMY_STAND_TURN"),  // 2
    ListName("CMN_ENEMY_WARP_APPEAR"),  // 3
    ListName("CMN_ENEMY_WARP_BACK_APPEAR"),  // 4
    ListName("CMN_ENEMY_WARP_SURPRISE_APPEAR"),  // 5
    ListName("TALL_WOMAN_JIDOU_M13A_MYIGM_STAND"),  // 6
    ListName("TALL_WOMAN_JIDOU_M13A_MYIGM_WALK"),  // 7
    ListName("TALL_WOMAN_TURN_REACTION"),  // 8
};
constexpr Character::ActNameView kOuseActs[] = {
    ListName("INIT_RETURN_MODE"),  // 0
    ListName("INIT"),  // 1
    ListName("STAND"),  // 2
    ListName("GRASP"),  // 3
    ListName("DEAD_REACTION"),  // 4
    ListName("MORROW_REACTION"),  // 5
    ListName("DAMAGE_REACTION"),  // 6
    ListName("WARP_RANDOM"),  // 7
    ListName("MOVE_LEFT_WARP"),  // 8
    ListName("MOVE_RIGHT_WARP"),  // 9
    ListName("MOVE_FORWARD_WARP"),  // 10
    ListName("MOVE_BACK_WARP"),  // 11
    ListName("TURN_LEFT"),  // 12
    ListName("TURN_RIGHT"),  // 13
    ListName("MOVE_TO_TARGET"),  // 14
    ListName("MOVE_SLIDE_LEFT"),  // 15
    ListName("MOVE_SLIDE_RIGHT"),  // 16
    ListName("STAND_GRAPPLE"),  // 17
    ListName("MODE_CHANGE"),  // 18
    ListName("MODE_CHANGE_OUT"),  // 19
    ListName("SUMMON_ZANNEI"),  // 20
    ListName("SUMMON_ISAME"),  // 21
    ListName("HAKOGRASP_IN"),  // 22
    ListName("HAKOGRASP_OUT"),  // 23
    ListName("EVENT_CMN_STAND"),  // 24
    ListName("EVENT_CMN_STAND_TURN"),  // 25
    ListName("EVENT_CMN_WARP_APPEAR"),  // 26
    ListName("EVENT_OUSE_CHASE_WALK"),  // 27
    ListName("OUSE_M09A_CHASE_WALK"),  // 28
    ListName("WALK_M01A"),  // 29
    ListName("STAND_M01A"),  // 30
    ListName("OUSE_WALK"),  // 31
    ListName("OUSE_JIDOU_M14A_SUIJO_WATER_STAND"),  // 32
    ListName("OUSE_WALK_M07A"),  // 33
    ListName("SAFE_WARP"),  // 34
};
constexpr Character::ActNameView kOuseDecideModes[] = {
    ListName("OUSE_NORMAL_MODE"),  // 0
    ListName("OUSE_BARRIER_MODE"),  // 1
    ListName("OUSE_RETURN_MODE"),  // 2
    ListName("OUSE2_APPEAR_MODE"),  // 3
    ListName("ISAME_BOS_SUMMON_MODE"),  // 4
    ListName("ISAME_BOS_SUMMON_SUCCESS_MODE"),  // 5
    ListName("ISAME_BOB_SUMMON_MODE"),  // 6
    ListName("OUSE_EVENT_MODE"),  // 7
};
constexpr Character::ActNameView kOuseMacros[] = {
    ListName("FINISH"),  // 0
    ListName("OUSE_HAKOGRASP_IN"),  // 1
    ListName("OUSE_HAKOGRASP_OUT"),  // 2
    ListName("CMN_ENEMY_STAND"),  // 3
    ListName("CMN_ENEMY_STAND_TURN"),  // 4
    ListName("CMN_ENEMY_COMBAT"),  // 5
    ListName("CMN_ENEMY_WARP_APPEAR"),  // 6
    ListName("CMN_ENEMY_WARP_BACK_APPEAR"),  // 7
    ListName("CMN_ENEMY_WARP_SURPRISE_APPEAR"),  // 8
    ListName("OUSE_CHASE_WALK"),  // 9
    ListName("OUSE_M09A_CHASE_WALK"),  // 10
    ListName("BETA_OUSE_WALK_M01A"),  // 11
    ListName("BETA_NO_MOVE_ONE_KILL"),  // 12
    ListName("OUSE_WALK"),  // 13
    ListName("OUSE_JIDOU_M14A_SUIJO_WATER_STAND"),  // 14
    ListName("OUSE_WALK_M07A"),  // 15
    ListName("OUSE_CHANGE_FROM_OUSE2"),  // 16
    ListName("OUSE_CHANGE_TO_OUSE2_IN"),  // 17
    ListName("OUSE_CHANGE_TO_OUSE2_COMP"),  // 18
};
constexpr Character::ActNameView kOuse2Acts[] = {
    ListName("INIT_APPEAR_MODE"),  // 0
    ListName("INIT"),  // 1
    ListName("STAND"),  // 2
    ListName("GRASP"),  // 3
    ListName("DEAD_REACTION"),  // 4
    ListName("MORROW_REACTION"),  // 5
    ListName("DAMAGE_REACTION"),  // 6
    ListName("WARP_RANDOM"),  // 7
    ListName("MOVE_LEFT_WARP"),  // 8
    ListName("MOVE_RIGHT_WARP"),  // 9
    ListName("MOVE_FORWARD_WARP"),  // 10
    ListName("MOVE_BACK_WARP"),  // 11
    ListName("ATTACK_WARP"),  // 12
    ListName("TURN_LEFT"),  // 13
    ListName("TURN_RIGHT"),  // 14
    ListName("MOVE_TO_TARGET"),  // 15
    ListName("MOVE_BACK"),  // 16
    ListName("MOVE_LEFT"),  // 17
    ListName("MOVE_RIGHT"),  // 18
    ListName("ATTACK"),  // 19
    ListName("STAND_GRAPPLE"),  // 20
    ListName("SUMMON_ISAME"),  // 21
    ListName("SUMMON_ISAME_UNION"),  // 22
    ListName("MODE_RETURN"),  // 23
    ListName("MODE_RETURN_OUT"),  // 24
    ListName("HAKOGRASP_ST"),  // 25
    ListName("HAKOGRASP_SLIDE_R"),  // 26
    ListName("HAKOGRASP_SLIDE_L"),  // 27
    ListName("HAKOGRASP_STOP"),  // 28
    ListName("HAKOGRASP_CLOSER"),  // 29
    ListName("EVENT_CMN_STAND"),  // 30
    ListName("EVENT_CMN_STAND_TURN"),  // 31
    ListName("EVENT_CMN_WARP_APPEAR"),  // 32
    ListName("SAFE_WARP"),  // 33
};
constexpr Character::ActNameView kOuse2DecideModes[] = {
    ListName("OUSE2_APPEAR_MODE"),  // 0
    ListName("OUSE2_NORMAL_MODE"),  // 1
    ListName("OUSE_RETURN_MODE"),  // 2
    ListName("ISAME_BOB_SUMMON_MODE"),  // 3
    ListName("ISAME_BOB_UNION_MODE"),  // 4
    ListName("OUSE2_EVENT_MODE"),  // 5
};
constexpr Names<5> kOuse2MoveModes = Slice<0, 5>(kOuse2DecideModes);
constexpr Character::ActNameView kOuse2Macros[] = {
    ListName("CMN_ENEMY_STAND"),  // 0
    ListName("CMN_ENEMY_STAND_TURN"),  // 1
    ListName("CMN_ENEMY_COMBAT"),  // 2
    ListName("CMN_ENEMY_WARP_APPEAR"),  // 3
    ListName("CMN_ENEMY_WARP_BACK_APPEAR"),  // 4
    ListName("CMN_ENEMY_WARP_SURPRISE_APPEAR"),  // 5
    ListName("OUSE2_HAKOGRASP_ST"),  // 6
    ListName("OUSE2_HAKOGRASP_SLIDE_R"),  // 7
    ListName("OUSE2_HAKOGRASP_SLIDE_L"),  // 8
    ListName("OUSE2_HAKOGRASP_STOP"),  // 9
    ListName("OUSE2_HAKOGRASP_CLOSER"),  // 10
    ListName("OUSE2_CHANGE_FROM_OUSE"),  // 11
    ListName("OUSE2_CHANGE_TO_OUSE_IN"),  // 12
    ListName("OUSE2_CHANGE_TO_OUSE_COMP"),  // 13
};
constexpr Character::ActNameView kShadowActs[] = {
    ListName("STAND"),  // 0
    ListName("MOVE"),  // 1
    ListName("FADEOUT"),  // 2
    ListName("CLEAR"),  // 3
};
constexpr Character::ActNameView kShadowMoveModes[] = {
    ListName("NORMAL"),  // 0
    ListName("AT_GOAL"),  // 1
};
constexpr Character::ActNameView kShadowMacros[] = {
    ListName("SHADOW_STAND"),  // 0
    ListName("SHADOW_MOVE"),  // 1
    ListName("SHADOW_FADEOUT"),  // 2
    ListName("SHADOW_CLEAR"),  // 3
};
constexpr Character::ActNameView kHakamoriStaffActs[] = {
    ListName("STAND"),  // 0
    ListName("DEAD"),  // 1
};
constexpr Character::ActNameView kHakamoriStaffDecideModes[] = {
    ListName("HAKAMORI_STAFF_WAIT_MODE"),  // 0
    ListName("HAKAMORI_STAFF_REVIVE_MODE"),  // 1
};
constexpr Character::ActNameView kShutInBoxActs[] = {
    ListName("STAND"),  // 0
    ListName("BOX_OPEN_LOOP"),  // 1
    ListName("BOX_OPEN_TO_MIDCLOSE"),  // 2
    ListName("BOX_MIDCLOSE_LOOP"),  // 3
    ListName("BOX_MIDCLOSE_TO_CLOSE"),  // 4
    ListName("BOX_OPEN_TO_CLOSE"),  // 5
    ListName("BOX_FADEOUT"),  // 6
};
constexpr Character::ActNameView kShutInBoxDecideModes[] = {
    ListName("SHUT_IN_BOX_NORMAL_MODE"),  // 0
    ListName("SHUT_IN_BOX_EVENT_MODE"),  // 1
};
constexpr Character::ActNameView kShutInBoxMacros[] = {
    ListName("BOX_OPEN_LOOP"),  // 0
    ListName("BOX_OPEN_TO_MIDCLOSE"),  // 1
    ListName("BOX_MIDCLOSE_LOOP"),  // 2
    ListName("BOX_MIDCLOSE_TO_CLOSE"),  // 3
    ListName("BOX_OPEN_TO_CLOSE"),  // 4
    ListName("BOX_FADEOUT"),  // 5
};

constexpr KindLists kKindLists[kKindCount] = {
    {ListOf(kShiragikuActs), ListOf(kShiragikuActs), ListOf(kShiragikuDecideModes), ListOf(kShiragikuMoveModes), ListOf(kShiragikuMacros)},  // SHIRAGIKU
    {ListOf(kBoyKActs), ListOf(kBoyKActs), ListOf(kBoyKDecideModes), ListOf(kBoyKMoveModes), ListOf(kBoyKMacros)},  // BOY_K
    {ListOf(kGirlKActs), ListOf(kGirlKActs), ListOf(kBoyKDecideModes), ListOf(kGirlKMoveModes), ListOf(kGirlKMacros)},  // GIRL_K
    {ListOf(kGirlGActs), ListOf(kGirlGActs), ListOf(kBoyKDecideModes), ListOf(kGirlGMoveModes), ListOf(kGirlGMacros)},  // GIRL_G
    {ListOf(kDollActs), ListOf(kDollActsB), ListOf(kDollDecideModes), ListOf(kDollDecideModes), ListOf(kDollMacros)},  // DOLL
    {ListOf(kKasaWomanActs), ListOf(kKasaWomanActs), ListOf(kKasaWomanDecideModes), ListOf(kKasaWomanDecideModes), ListOf(kKasaWomanMacros)},  // KASA_WOMAN
    {ListOf(kTallWomanActs), ListOf(kTallWomanActs), kNoNames, kNoNames, ListOf(kTallWomanMacros)},  // TALL_WOMAN
    {ListOf(kOuseActs), ListOf(kOuseActs), ListOf(kOuseDecideModes), ListOf(kOuseDecideModes), ListOf(kOuseMacros)},  // OUSE
    {ListOf(kOuse2Acts), ListOf(kOuse2Acts), ListOf(kOuse2DecideModes), ListOf(kOuse2MoveModes), ListOf(kOuse2Macros)},  // OUSE2
    {ListOf(kShadowActs), ListOf(kShadowActs), kNoNames, ListOf(kShadowMoveModes), ListOf(kShadowMacros)},  // SHADOW
    {ListOf(kHakamoriStaffActs), ListOf(kHakamoriStaffActs), ListOf(kHakamoriStaffDecideModes), ListOf(kHakamoriStaffDecideModes), kNoNames},  // HAKAMORI_STAFF
    {ListOf(kShutInBoxActs), ListOf(kShutInBoxActs), ListOf(kShutInBoxDecideModes), ListOf(kShutInBoxDecideModes), ListOf(kShutInBoxMacros)},  // SHUT_IN_BOX
};

}  // namespace

const KindLists& ListsOf(Kind kind) { return kKindLists[static_cast<int32_t>(kind)]; }

}  // namespace CharacterAct::GroupD

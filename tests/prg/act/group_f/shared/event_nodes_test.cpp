// Group F's event nodes over the nine kinds: every macro row of
// CHECK_EVENT_BEGIN and YUUKON_K's EVENT, the event gate and the event's end.
#include <gtest/gtest.h>

#include <cstdint>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/group_f_names.h"
#include "act/group_f/group_f_numbers.h"
#include "act/group_f/hakome_g_shared_nodes.h"
#include "act/group_f/hakome_k_shared_nodes.h"
#include "act/group_f/jishou_g_shared_nodes.h"
#include "act/group_f/jishou_k_shared_nodes.h"
#include "act/group_f/kubitsuri_g_shared_nodes.h"
#include "act/group_f/kubitsuri_k_shared_nodes.h"
#include "act/group_f/tobiori_g_shared_nodes.h"
#include "act/group_f/tobiori_k_shared_nodes.h"
#include "act/group_f/yuukon_k_shared_nodes.h"
#include "support/arena_scope.h"
#include "support/random_script.h"

namespace {

namespace KeysF = CharacterAct::KeysF;
using namespace CharacterAct::GroupF;
namespace CA = CharacterAct;

constexpr float kEventNoLimit = 3.4028235e38f;
constexpr int32_t kEventKept = -100;
// What the test leaves in the keys a row may write.
constexpr int32_t kEventModeBefore = 77;
constexpr int32_t kEventActBefore = 66;
constexpr float kEventUnset = -7.0f;

enum EventPlace { kPlaceNone, kPlaceAppear, kPlaceBehind, kPlaceSurprise, kPlaceWatch };
enum Extra { kPlain, kClearsSecondary, kFails };

struct EventCase {
    GroupFKind kind;
    int32_t macro;
    int32_t mode;  // kEventKept: not written
    int32_t act;
    float time;
    EventPlace place;
    Extra extra = kPlain;
};

// Lines of the kinds' macro tables, written from the tables, not from the code.
const EventCase kEventCases[] = {
    {kHakomeG, 0, 1, 31, kEventNoLimit, kPlaceNone},  // CMN_ENEMY_STAND
    {kHakomeG, 1, 1, 32, kEventNoLimit, kPlaceNone},  // CMN_ENEMY_STAND_TURN
    {kHakomeG, 2, 0, 0, 1.0f, kPlaceNone},  // CMN_ENEMY_COMBAT
    {kHakomeG, 3, 1, 33, 1.0f, kPlaceAppear},  // CMN_ENEMY_WARP_APPEAR
    {kHakomeG, 4, 1, 33, 1.0f, kPlaceBehind},  // CMN_ENEMY_WARP_BACK_APPEAR
    {kHakomeG, 5, 1, 33, 1.0f, kPlaceSurprise},  // CMN_ENEMY_WARP_SURPRISE_APPEAR
    {kHakomeK, 0, 0, 24, kEventNoLimit, kPlaceNone},  // CMN_ENEMY_STAND
    {kHakomeK, 1, 0, 25, kEventNoLimit, kPlaceNone},  // CMN_ENEMY_STAND_TURN
    {kHakomeK, 2, 0, 0, 1.0f, kPlaceNone},  // CMN_ENEMY_COMBAT
    {kHakomeK, 3, 0, 26, 1.0f, kPlaceAppear},  // CMN_ENEMY_WARP_APPEAR
    {kHakomeK, 4, 0, 26, 1.0f, kPlaceBehind},  // CMN_ENEMY_WARP_BACK_APPEAR
    {kHakomeK, 5, 0, 26, 1.0f, kPlaceSurprise},  // CMN_ENEMY_WARP_SURPRISE_APPEAR
    {kJishouG, 1, 1, 22, kEventNoLimit, kPlaceNone},  // CMN_ENEMY_STAND
    {kJishouG, 2, 1, 23, kEventNoLimit, kPlaceNone},  // CMN_ENEMY_STAND_TURN
    {kJishouG, 3, 0, 1, 1.0f, kPlaceNone},  // CMN_ENEMY_COMBAT
    {kJishouG, 4, 1, 24, 1.0f, kPlaceAppear},  // CMN_ENEMY_WARP_APPEAR
    {kJishouG, 5, 1, 24, 1.0f, kPlaceBehind},  // CMN_ENEMY_WARP_BACK_APPEAR
    {kJishouG, 6, 1, 24, 1.0f, kPlaceSurprise},  // CMN_ENEMY_WARP_SURPRISE_APPEAR
    {kJishouK, 1, 0, 24, kEventNoLimit, kPlaceNone},  // CMN_ENEMY_STAND
    {kJishouK, 2, 0, 25, kEventNoLimit, kPlaceNone},  // CMN_ENEMY_STAND_TURN
    {kJishouK, 3, 0, 1, 1.0f, kPlaceNone},  // CMN_ENEMY_COMBAT
    {kJishouK, 4, 0, 26, 1.0f, kPlaceAppear},  // CMN_ENEMY_WARP_APPEAR
    {kJishouK, 5, 0, 26, 1.0f, kPlaceBehind},  // CMN_ENEMY_WARP_BACK_APPEAR
    {kJishouK, 6, 0, 26, 1.0f, kPlaceSurprise},  // CMN_ENEMY_WARP_SURPRISE_APPEAR
    {kKubitsuriG, 1, 1, 27, kEventNoLimit, kPlaceNone},  // CMN_ENEMY_STAND
    {kKubitsuriG, 2, 1, 28, kEventNoLimit, kPlaceNone},  // CMN_ENEMY_STAND_TURN
    {kKubitsuriG, 3, 1, 1, 1.0f, kPlaceNone},  // CMN_ENEMY_COMBAT
    {kKubitsuriG, 4, 1, 29, 1.0f, kPlaceAppear},  // CMN_ENEMY_WARP_APPEAR
    {kKubitsuriG, 5, 1, 29, 1.0f, kPlaceBehind},  // CMN_ENEMY_WARP_BACK_APPEAR
    {kKubitsuriG, 6, 1, 29, 1.0f, kPlaceSurprise},  // CMN_ENEMY_WARP_SURPRISE_APPEAR
    {kKubitsuriK, 1, 1, 37, kEventNoLimit, kPlaceNone},  // CMN_ENEMY_STAND
    {kKubitsuriK, 2, 1, 38, kEventNoLimit, kPlaceNone},  // CMN_ENEMY_STAND_TURN
    {kKubitsuriK, 3, 1, 1, 1.0f, kPlaceNone},  // CMN_ENEMY_COMBAT
    {kKubitsuriK, 4, 1, 39, 1.0f, kPlaceAppear},  // CMN_ENEMY_WARP_APPEAR
    {kKubitsuriK, 5, 1, 39, 1.0f, kPlaceBehind},  // CMN_ENEMY_WARP_BACK_APPEAR
    {kKubitsuriK, 6, 1, 39, 1.0f, kPlaceSurprise},  // CMN_ENEMY_WARP_SURPRISE_APPEAR
    {kTobioriG, 0, 0, 26, kEventNoLimit, kPlaceNone},  // CMN_ENEMY_STAND
    {kTobioriG, 1, 0, 27, kEventNoLimit, kPlaceNone},  // CMN_ENEMY_STAND_TURN
    {kTobioriG, 2, 0, 1, 1.0f, kPlaceNone},  // CMN_ENEMY_COMBAT
    {kTobioriG, 3, 0, 28, 1.0f, kPlaceAppear},  // CMN_ENEMY_WARP_APPEAR
    {kTobioriG, 4, 0, 28, 1.0f, kPlaceBehind},  // CMN_ENEMY_WARP_BACK_APPEAR
    {kTobioriG, 5, 0, 28, 1.0f, kPlaceSurprise},  // CMN_ENEMY_WARP_SURPRISE_APPEAR
    {kTobioriK, 0, 0, 25, kEventNoLimit, kPlaceNone},  // CMN_ENEMY_STAND
    {kTobioriK, 1, 0, 26, kEventNoLimit, kPlaceNone},  // CMN_ENEMY_STAND_TURN
    {kTobioriK, 2, 0, 1, 1.0f, kPlaceNone},  // CMN_ENEMY_COMBAT
    {kTobioriK, 3, 0, 27, 1.0f, kPlaceAppear},  // CMN_ENEMY_WARP_APPEAR
    {kTobioriK, 4, 0, 27, 1.0f, kPlaceBehind},  // CMN_ENEMY_WARP_BACK_APPEAR
    {kTobioriK, 5, 0, 27, 1.0f, kPlaceSurprise},  // CMN_ENEMY_WARP_SURPRISE_APPEAR
    {kHakomeK, 10, 0, 30, kEventNoLimit, kPlaceNone},  // CMN_SNEAK_WANDERING_WALK
    {kHakomeK, 11, 0, 24, kEventNoLimit, kPlaceNone},  // CMN_SNEAK_WANDERING_STAND
    {kHakomeK, 12, 0, 31, kEventNoLimit, kPlaceNone},  // CMN_SNEAK_WANDERING_LOOK
    {kHakomeK, 13, 0, 32, kEventNoLimit, kPlaceNone},  // CMN_SNEAK_WATCHMOVE_TURN
    {kHakomeK, 14, 0, 33, kEventNoLimit, kPlaceNone},  // CMN_SNEAK_WATCHMOVE_WALK
    {kHakomeK, 15, 0, 34, kEventNoLimit, kPlaceWatch},  // CMN_SNEAK_WATCHMOVE_WARP
    {kHakomeK, 16, 0, 0, 1.0f, kPlaceNone},  // CMN_SNEAK_COMBAT_MODE
    {kHakomeK, 17, 0, 35, kEventNoLimit, kPlaceNone},  // CMN_SNEAK_DAMAGE_STUN
    {kJishouK, 7, 0, 27, kEventNoLimit, kPlaceNone},  // CMN_SNEAK_WANDERING_WALK
    {kJishouK, 8, 0, 24, kEventNoLimit, kPlaceNone},  // CMN_SNEAK_WANDERING_STAND
    {kJishouK, 9, 0, 28, kEventNoLimit, kPlaceNone},  // CMN_SNEAK_WANDERING_LOOK
    {kJishouK, 10, 0, 29, kEventNoLimit, kPlaceNone},  // CMN_SNEAK_WATCHMOVE_TURN
    {kJishouK, 11, 0, 30, kEventNoLimit, kPlaceNone},  // CMN_SNEAK_WATCHMOVE_WALK
    {kJishouK, 12, 0, 31, kEventNoLimit, kPlaceWatch},  // CMN_SNEAK_WATCHMOVE_WARP
    {kJishouK, 13, 0, 1, 1.0f, kPlaceNone},  // CMN_SNEAK_COMBAT_MODE
    {kJishouK, 14, 0, 32, kEventNoLimit, kPlaceNone},  // CMN_SNEAK_DAMAGE_STUN
    {kKubitsuriK, 11, 0, 46, kEventNoLimit, kPlaceNone},  // CMN_SNEAK_WANDERING_WALK
    {kKubitsuriK, 12, 0, 37, kEventNoLimit, kPlaceNone},  // CMN_SNEAK_WANDERING_STAND
    {kKubitsuriK, 13, 0, 47, kEventNoLimit, kPlaceNone},  // CMN_SNEAK_WANDERING_LOOK
    {kKubitsuriK, 14, 0, 48, kEventNoLimit, kPlaceNone},  // CMN_SNEAK_WATCHMOVE_TURN
    {kKubitsuriK, 15, 0, 49, kEventNoLimit, kPlaceNone},  // CMN_SNEAK_WATCHMOVE_WALK
    {kKubitsuriK, 16, 0, 50, kEventNoLimit, kPlaceWatch},  // CMN_SNEAK_WATCHMOVE_WARP
    {kKubitsuriK, 17, 0, 1, 1.0f, kPlaceNone},  // CMN_SNEAK_COMBAT_MODE
    {kKubitsuriK, 18, 0, 51, kEventNoLimit, kPlaceNone},  // CMN_SNEAK_DAMAGE_STUN
    {kTobioriK, 7, 0, 29, kEventNoLimit, kPlaceNone},  // CMN_SNEAK_WANDERING_WALK
    {kTobioriK, 8, 0, 25, kEventNoLimit, kPlaceNone},  // CMN_SNEAK_WANDERING_STAND
    {kTobioriK, 9, 0, 30, kEventNoLimit, kPlaceNone},  // CMN_SNEAK_WANDERING_LOOK
    {kTobioriK, 10, 0, 31, kEventNoLimit, kPlaceNone},  // CMN_SNEAK_WATCHMOVE_TURN
    {kTobioriK, 11, 0, 32, kEventNoLimit, kPlaceNone},  // CMN_SNEAK_WATCHMOVE_WALK
    {kTobioriK, 12, 0, 33, kEventNoLimit, kPlaceWatch},  // CMN_SNEAK_WATCHMOVE_WARP
    {kTobioriK, 13, 0, 1, 0.1f, kPlaceNone},  // CMN_SNEAK_COMBAT_MODE
    {kTobioriK, 14, 0, 34, kEventNoLimit, kPlaceNone},  // CMN_SNEAK_DAMAGE_STUN
    {kHakomeG, 6, 1, 34, kEventNoLimit, kPlaceNone},  // RUVARU_SHOWS_FROM_CORNER
    {kHakomeG, 7, 0, 35, kEventNoLimit, kPlaceNone},  // HAKOME_G_BOX_APPEAR
    {kHakomeG, 8, 1, 31, kEventNoLimit, kPlaceNone},  // HAKOME_G_M10A_2F_SOUKO_FRONT_STAND
    {kHakomeK, 6, 1, 27, kEventNoLimit, kPlaceNone},  // HAKOME_M06A_CRAWL
    {kHakomeK, 7, 0, 28, kEventNoLimit, kPlaceNone},  // HAKOME_M08A_BOXOUT
    {kHakomeK, 8, 0, 28, kEventNoLimit, kPlaceNone},  // HAKOME_BOXOUT_COMBAT
    {kHakomeK, 9, 0, 29, kEventNoLimit, kPlaceNone},  // HAKOME_BOXOUT_COMBAT2
    {kJishouG, 7, 1, 25, kEventNoLimit, kPlaceNone},  // JISHOU_G_KINDAN
    {kJishouG, 8, 1, 26, kEventNoLimit, kPlaceNone},  // JISHOU_G_BLOOD_STAND
    {kJishouG, 9, 1, 27, kEventNoLimit, kPlaceNone},  // JISHOU_G_BLOOD_COMBAT
    {kJishouG, 10, 1, 28, kEventNoLimit, kPlaceNone},  // JISHOU_G_WALK_LOOP
    {kJishouG, 11, 1, 22, kEventNoLimit, kPlaceNone},  // JISHOU_G_STAND
    {kKubitsuriG, 0, kEventKept, 8, 20.0f, kPlaceNone, kClearsSecondary},  // HIT_GLASS
    {kKubitsuriG, 7, 1, 32, kEventNoLimit, kPlaceNone},  // KUBITSURI_G_STAND
    {kKubitsuriG, 8, 1, 34, kEventNoLimit, kPlaceNone},  // KUBITSURI_G_WALK
    {kKubitsuriG, 9, 1, 35, kEventNoLimit, kPlaceNone},  // KUBITSURI_G_TRANCE_WALK
    {kKubitsuriG, 10, 3, 36, kEventNoLimit, kPlaceNone},  // KUBITSURI_G_RYOKA_HANGED_DASH_APPEAR
    {kKubitsuriG, 11, 1, 37, kEventNoLimit, kPlaceNone},  // KUBITSURI_G_JIDOU_M04A_RYOKAN_GROUND_STAND
    {kKubitsuriG, 12, 1, 38, kEventNoLimit, kPlaceNone},  // KUBITSURI_G_JIDOU_M04A_RYOKAN_ROOF_JUMP_WAIT
    {kKubitsuriG, 13, 1, 39, kEventNoLimit, kPlaceNone},  // KUBITSURI_G_JIDOU_M04A_RYOKAN_ROOF_JUMP
    {kKubitsuriG, 14, 3, 40, kEventNoLimit, kPlaceNone},  // KUBITSURI_G_CHOKING_GRAPPLE
    {kKubitsuriG, 15, 1, 32, kEventNoLimit, kPlaceNone},  // KUBITSURI_G_JIDOU_M04A_RYOKAN_HANGED_STAND
    {kKubitsuriG, 16, 1, 32, kEventNoLimit, kPlaceNone},  // KUBITSURI_G_JIDOU_M04A_RYOKAN_2F_HANGED_STAND
    {kKubitsuriG, 20, 1, 32, kEventNoLimit, kPlaceNone},  // KUBITSURI_G_JIDOU_M04A_RYOKAN_3F_TRANCE_STAND
    {kKubitsuriG, 26, 1, 32, kEventNoLimit, kPlaceNone},  // KUBITSURI_G_M02A_KUGURU_HANGED_STAND
    {kKubitsuriG, 27, 1, 32, kEventNoLimit, kPlaceNone},  // KUBITSURI_G_M02A_OSHIIRE_HANGED_STAND
    {kKubitsuriG, 17, 1, 35, kEventNoLimit, kPlaceNone},  // KUBITSURI_G_JIDOU_M04A_RYOKAN_2F_WALK_IN
    {kKubitsuriG, 18, 1, 35, kEventNoLimit, kPlaceNone},  // KUBITSURI_G_JIDOU_M04A_RYOKAN_2F_CROSS_WALK
    {kKubitsuriG, 19, 1, 33, kEventNoLimit, kPlaceNone},  // KUBITSURI_G_JIDOU_M04A_RYOKAN_1F_TRANCE_STAND
    {kKubitsuriG, 21, 1, 33, kEventNoLimit, kPlaceNone},  // KUBITSURI_G_JIDOU_M04A_RYOKAN_3F_LOOK_STAND
    {kKubitsuriG, 23, 1, 33, kEventNoLimit, kPlaceNone},  // KUBITSURI_G_M02A_IKIDOMARI_STAND_01
    {kKubitsuriG, 24, 1, 33, kEventNoLimit, kPlaceNone},  // KUBITSURI_G_M02A_IKIDOMARI_STAND_02
    {kKubitsuriG, 25, 1, 33, kEventNoLimit, kPlaceNone},  // KUBITSURI_G_M02A_UTSUMUKI_STAND
    {kKubitsuriG, 22, 1, 34, kEventNoLimit, kPlaceNone},  // KUBITSURI_G_M02A_ROUKA_WALK
    {kKubitsuriG, 28, 1, 41, kEventNoLimit, kPlaceNone},  // KUBITSURI_G_JIDOU_M04A_RYOKAN_2F_HANGED_DROP
    {kKubitsuriK, 0, kEventKept, 7, 999.0f, kPlaceNone},  // HIT_ROPE
    {kKubitsuriK, 7, 3, 44, kEventNoLimit, kPlaceNone},  // KUBITSURI_K_HANGED_UP_GRAPPLE
    {kKubitsuriK, 8, 1, 45, kEventNoLimit, kPlaceNone},  // KUBITSURI_K_JIDOU_M03A_JYUKA_KUBITREE_TURN
    {kKubitsuriK, 9, 1, 40, kEventNoLimit, kPlaceNone},  // KUBITSURI_K_HANGED_STAND
    {kKubitsuriK, 10, 1, 42, kEventNoLimit, kPlaceNone},  // KUBITSURI_K_HANGED_FACE_UP
    {kTobioriG, 6, 0, 29, kEventNoLimit, kPlaceNone},  // TOBIORI_G_JIDOU_M03A_OIRAN_GAKE_STAND
    {kTobioriG, 7, 0, 30, kEventNoLimit, kPlaceNone},  // TOBIORI_G_JIDOU_M03A_OIRAN_GAKE_FALL
    {kTobioriG, 8, 0, 31, kEventNoLimit, kPlaceNone},  // TOBIORI_G_JIDOU_M03A_JYUKA_GAKE_FALL
    {kTobioriG, 9, 0, 32, kEventNoLimit, kPlaceNone},  // TOBIORI_G_FALL_COMBAT
    {kTobioriG, 10, 0, 33, kEventNoLimit, kPlaceNone, kFails},  // TOBIORI_G_JIDOU_M04A_RYOKA_ROOF_FALL
    {kTobioriK, 6, 0, 28, kEventNoLimit, kPlaceNone},  // TOBIORI_K_JIDOU_M03A_OIRAN_GAKE_STAND
};

struct Result {
    bool checked;
    int32_t answer;
};

template <class T>
Result RunLeaf(Act::Blackboard& bb)
{
    T node;
    const bool checked = node.Check(bb);
    return Result{checked, node.Run(bb)};
}
using Runner = Result (*)(Act::Blackboard&);

// The macro node of each kind: CHECK_EVENT_BEGIN, YUUKON_K's EVENT leaf.
const Runner kBegin[kKindCount] = {
    &RunLeaf<CA::HAKOME_K_ComBehavior::CHECK_EVENT_BEGIN>,    &RunLeaf<CA::HAKOME_G_ComBehavior::CHECK_EVENT_BEGIN>,
    &RunLeaf<CA::KUBITSURI_K_ComBehavior::CHECK_EVENT_BEGIN>, &RunLeaf<CA::KUBITSURI_G_ComBehavior::CHECK_EVENT_BEGIN>,
    &RunLeaf<CA::TOBIORI_K_ComBehavior::CHECK_EVENT_BEGIN>,   &RunLeaf<CA::TOBIORI_G_ComBehavior::CHECK_EVENT_BEGIN>,
    &RunLeaf<CA::JISHOU_K_ComBehavior::CHECK_EVENT_BEGIN>,    &RunLeaf<CA::JISHOU_G_ComBehavior::CHECK_EVENT_BEGIN>,
    &RunLeaf<CA::YUUKON_K_ComBehavior::EVENT>,
};
const Runner kEnd[kKindCount] = {
    &RunLeaf<CA::HAKOME_K_ComBehavior::CHECK_EVENT_END>,    &RunLeaf<CA::HAKOME_G_ComBehavior::CHECK_EVENT_END>,
    &RunLeaf<CA::KUBITSURI_K_ComBehavior::CHECK_EVENT_END>, &RunLeaf<CA::KUBITSURI_G_ComBehavior::CHECK_EVENT_END>,
    &RunLeaf<CA::TOBIORI_K_ComBehavior::CHECK_EVENT_END>,   &RunLeaf<CA::TOBIORI_G_ComBehavior::CHECK_EVENT_END>,
    &RunLeaf<CA::JISHOU_K_ComBehavior::CHECK_EVENT_END>,    &RunLeaf<CA::JISHOU_G_ComBehavior::CHECK_EVENT_END>,
    nullptr,
};

float At(uint16_t value, float base, float spread)
{
    return base + spread * (static_cast<float>(value) / 65535.0f);
}

void Prepare(Act::Blackboard& bb, int32_t macro)
{
    bb.GetInt(KeysF::RequestedMacro) = macro;
    bb.GetInt(KeysF::BehaviorMode) = kEventModeBefore;
    bb.GetInt(KeysF::CurrentAct) = kEventActBefore;
    bb.GetInt(KeysF::HitPoints) = 5;
    bb.GetInt(KeysF::SecondaryPressure) = 9;
    bb.GetFloat(KeysF::ActDistance) = kEventUnset;
    bb.GetFloat(KeysF::ActAngle) = kEventUnset;
    bb.GetFloat(KeysF::ActHeight) = kEventUnset;
}

TEST(GroupFEventNodes, EveryMacroRowWritesItsActModeTimerAndPlacement)
{
    testsupport::ArenaScope arenas;
    for (const EventCase& row : kEventCases) {
        SCOPED_TRACE(testing::Message() << "kind " << row.kind << " macro " << row.macro);
        Act::Blackboard bb;
        Prepare(bb, row.macro);
        testsupport::ScriptNextRandomValue(testsupport::kRandomHalf);
        const std::vector<uint16_t> draws = testsupport::PeekDraws(2);
        const uint32_t seed = qmx::math::GetRandomSeed();
        const Result result = kBegin[row.kind](bb);
        EXPECT_TRUE(result.checked);
        EXPECT_EQ(result.answer, row.extra == kFails ? Act::kBehaviorFailure : Act::kBehaviorSuccess);
        EXPECT_EQ(bb.FindInt(KeysF::RequestedMacro), -1);
        EXPECT_EQ(bb.FindInt(KeysF::BehaviorMode), row.mode == kEventKept ? kEventModeBefore : row.mode);
        EXPECT_EQ(bb.FindInt(KeysF::CurrentAct), row.act);
        EXPECT_EQ(bb.FindFloat(KeysF::ActTimer), row.time);
        EXPECT_EQ(bb.FindInt(KeysF::SecondaryPressure), row.extra == kClearsSecondary ? 0 : 9);
        float distance = kEventUnset, angle = kEventUnset, height = kEventUnset;
        int32_t drawn = 0;
        switch (row.place) {
        case kPlaceNone:
            break;
        case kPlaceAppear:
            distance = At(draws[0], 350.0f, 50.0f), angle = At(draws[1], -20.0f, 40.0f), height = 0.0f, drawn = 2;
            break;
        case kPlaceBehind:
            distance = 150.0f, angle = 180.0f, height = 0.0f;
            break;
        case kPlaceSurprise:
            distance = 150.0f, angle = 0.0f, height = 0.0f;
            break;
        case kPlaceWatch:
            distance = At(draws[0], 400.0f, 50.0f), angle = At(draws[1], -45.0f, 90.0f), height = 0.0f, drawn = 2;
            break;
        }
        EXPECT_EQ(bb.FindFloat(KeysF::ActDistance), distance);
        EXPECT_EQ(bb.FindFloat(KeysF::ActAngle), angle);
        EXPECT_EQ(bb.FindFloat(KeysF::ActHeight), height);
        EXPECT_EQ(testsupport::DrawsSince(seed), drawn);
    }
}

// The knife hit of the JISHOU kinds: a crouch while hit points are left,
// else the dead reaction; the mode is kept.
TEST(GroupFEventNodes, AKnifeHitCrouchesOrDies)
{
    struct Case {
        GroupFKind kind;
        int32_t hitPoints;
        int32_t act;
        int32_t secondary;
    };
    const Case cases[] = {
        {kJishouG, 1, JishouGAct::CROUCH, 0},        {kJishouG, 0, JishouGAct::DEAD_REACTION, 9},
        {kJishouG, -1, JishouGAct::DEAD_REACTION, 9}, {kJishouK, 3, JishouKAct::CROUCH, 0},
        {kJishouK, 0, JishouKAct::DEAD_REACTION, 9},
    };
    testsupport::ArenaScope arenas;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " hit points " << c.hitPoints);
        Act::Blackboard bb;
        Prepare(bb, JishouGMacro::HIT_KNIFE);
        bb.GetInt(KeysF::HitPoints) = c.hitPoints;
        const Result result = kBegin[c.kind](bb);
        EXPECT_EQ(result.answer, Act::kBehaviorSuccess);
        EXPECT_EQ(bb.FindInt(KeysF::CurrentAct), c.act);
        EXPECT_EQ(bb.FindFloat(KeysF::ActTimer), 999.0f);
        EXPECT_EQ(bb.FindInt(KeysF::BehaviorMode), kEventModeBefore);
        EXPECT_EQ(bb.FindInt(KeysF::SecondaryPressure), c.secondary);
    }
}

TEST(GroupFEventNodes, YuukonKsEventRowsOverItsOwnList)
{
    struct Case {
        int32_t macro;
        int32_t mode;
        int32_t act;  // kEventActBefore: not written
        float time;
        EventPlace place;
        bool ends;
    };
    using namespace YuukonKAct;
    namespace M = YuukonKMacro;
    const Case cases[] = {
        {M::CMN_ENEMY_COMBAT, YuukonKMode::FRONT, kEventActBefore, 2.5f, kPlaceNone, true},
        {M::CMN_ENEMY_STAND, kEventKept, CMN_ENEMY_STAND, kEventNoLimit, kPlaceNone, false},
        {M::CMN_ENEMY_STAND_TURN, kEventKept, CMN_ENEMY_STAND_TURN, kEventNoLimit, kPlaceNone, false},
        {M::YUUKON_K_BOSS_DIRECTION, YuukonKMode::FRONT, BOSS_DIRECTION, 30.0f, kPlaceNone, false},
        {M::YUUKON_K_KINDAN, kEventKept, EV_BOX_DOWN, kEventNoLimit, kPlaceNone, false},
        {M::CMN_ENEMY_WARP_APPEAR, YuukonKMode::FRONT, EVENT_CMN_WARP_APPEAR, 1.0f, kPlaceAppear, false},
        {M::CMN_ENEMY_WARP_BACK_APPEAR, YuukonKMode::FRONT, EVENT_CMN_WARP_APPEAR, 1.0f, kPlaceBehind, false},
        {M::CMN_ENEMY_WARP_SURPRISE_APPEAR, YuukonKMode::FRONT, EVENT_CMN_WARP_APPEAR, 1.0f, kPlaceSurprise, false},
        {M::YUUKON_G_BOX_OUT_BOSS_BATTLE, kEventKept, BOX_OUT_BOSS_BATTLE, kEventNoLimit, kPlaceNone, false},
        {M::YUUKON_K_BOSS_DIRECTION_2, kEventKept, BOX_OUT_BOSS_BATTLE, kEventNoLimit, kPlaceNone, false},
    };
    testsupport::ArenaScope arenas;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.macro);
        Act::Blackboard bb;
        Prepare(bb, c.macro);
        bb.GetFloat(KeysF::ActTimer) = 2.5f;
        testsupport::ScriptNextRandomValue(testsupport::kRandomOne);
        const std::vector<uint16_t> draws = testsupport::PeekDraws(2);
        const Result result = kBegin[kYuukonK](bb);
        EXPECT_TRUE(result.checked);
        EXPECT_EQ(result.answer, Act::kBehaviorSuccess);
        EXPECT_EQ(bb.FindInt(KeysF::RequestedMacro), -1);
        EXPECT_EQ(bb.FindInt(KeysF::BehaviorMode), c.mode == kEventKept ? kEventModeBefore : c.mode);
        EXPECT_EQ(bb.FindInt(KeysF::CurrentAct), c.act);
        EXPECT_EQ(bb.FindFloat(KeysF::ActTimer), c.time);
        EXPECT_EQ(bb.FindBool(KeysF::ActEndRequest), c.ends);
        if (c.place == kPlaceAppear) {
            EXPECT_EQ(bb.FindFloat(KeysF::ActDistance), At(draws[0], 350.0f, 50.0f));
            EXPECT_EQ(bb.FindFloat(KeysF::ActAngle), At(draws[1], -20.0f, 40.0f));
        } else if (c.place == kPlaceBehind) {
            EXPECT_EQ(bb.FindFloat(KeysF::ActAngle), 180.0f);
        }
    }
}

// A macro position beyond the list is cleared and fails, the act kept; a
// negative one (none, or a macro the kind does not know) is not asked for
// and stays.
TEST(GroupFEventNodes, UnknownMacrosAreClearedOrLeftAlone)
{
    testsupport::ArenaScope arenas;
    for (int32_t k = 0; k < kKindCount; ++k) {
        SCOPED_TRACE(k);
        const auto kind = static_cast<GroupFKind>(k);
        const int32_t count = static_cast<int32_t>(GetGroupFLists(kind).macros.end - GetGroupFLists(kind).macros.first);
        Act::Blackboard bb;
        Prepare(bb, count);
        const Result beyond = kBegin[kind](bb);
        EXPECT_TRUE(beyond.checked);
        EXPECT_EQ(beyond.answer, Act::kBehaviorFailure);
        EXPECT_EQ(bb.FindInt(KeysF::RequestedMacro), -1);
        EXPECT_EQ(bb.FindInt(KeysF::CurrentAct), kEventActBefore);
        EXPECT_EQ(bb.FindInt(KeysF::BehaviorMode), kEventModeBefore);
        Prepare(bb, -5);
        EXPECT_FALSE(kBegin[kind](bb).checked);
    }
}

// The gate: a request or the event mode; YUUKON_K has no event mode.
TEST(GroupFEventNodes, TheEventGateOpensOnARequestOrInTheEventMode)
{
    testsupport::ArenaScope arenas;
    Act::Blackboard bb;
    CA::HAKOME_G_ComBehavior::EVENT hakome;
    CA::TOBIORI_K_ComBehavior::EVENT tobiori;
    EXPECT_FALSE(hakome.Check(bb));
    bb.GetInt(KeysF::BehaviorMode) = HakomeGMode::EVENT;
    EXPECT_TRUE(hakome.Check(bb));
    EXPECT_FALSE(tobiori.Check(bb));  // TOBIORI_K's event mode is 1
    bb.GetInt(KeysF::BehaviorMode) = TobioriKMode::EVENT;
    EXPECT_TRUE(tobiori.Check(bb));
    bb.GetInt(KeysF::BehaviorMode) = 0;
    bb.GetInt(KeysF::RequestedMacro) = 0;
    EXPECT_TRUE(hakome.Check(bb));
    EXPECT_TRUE(tobiori.Check(bb));
}

// The end of an event: while the timer runs the act holds; then the kind's
// post-event mode, or KUBITSURI's follow-up acts.
TEST(GroupFEventNodes, TheEventEndsInTheKindsModeOrFollowUp)
{
    struct Case {
        GroupFKind kind;
        int32_t act;
        int32_t answer;
        int32_t mode;      // kEventKept: not written
        int32_t nextAct;   // the act after
        float nextTime;
        int32_t draws;
    };
    const Case cases[] = {
        {kHakomeG, 5, Act::kBehaviorFailure, HakomeGMode::GROUND, 5, 0.0f, 0},
        {kHakomeK, 5, Act::kBehaviorFailure, 0, 5, 0.0f, 0},
        {kJishouG, 5, Act::kBehaviorFailure, 0, 5, 0.0f, 0},
        {kJishouK, 5, Act::kBehaviorFailure, 0, 5, 0.0f, 0},
        {kTobioriG, 5, Act::kBehaviorFailure, 0, 5, 0.0f, 0},
        {kTobioriK, 5, Act::kBehaviorFailure, 0, 5, 0.0f, 0},
        {kKubitsuriG, KubitsuriGAct::GRASP, Act::kBehaviorSuccess, kEventKept, KubitsuriGAct::EVENT_GRASP_OUT_FADEOUT,
         kEventNoLimit, 0},
        {kKubitsuriG, KubitsuriGAct::EVENT_RYOKA_HANGED_DASH_APPEAR, Act::kBehaviorSuccess, KubitsuriGMode::GROUND,
         KubitsuriGAct::WARP_RANDOM, 1.0f, 1},
        {kKubitsuriG, 5, Act::kBehaviorFailure, KubitsuriGMode::GROUND, 5, 0.0f, 0},
        {kKubitsuriK, KubitsuriKAct::GRASP, Act::kBehaviorSuccess, kEventKept, KubitsuriKAct::EVENT_GRASP_OUT_FADEOUT,
         kEventNoLimit, 0},
        {kKubitsuriK, 5, Act::kBehaviorFailure, KubitsuriKMode::GROUND, 5, 0.0f, 0},
    };
    testsupport::ArenaScope arenas;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " act " << c.act);
        Act::Blackboard bb;
        bb.GetInt(KeysF::BehaviorMode) = kEventModeBefore;
        bb.GetInt(KeysF::CurrentAct) = c.act;
        bb.GetFloat(KeysF::ActTimer) = 0.5f;
        EXPECT_EQ(kEnd[c.kind](bb).answer, Act::kBehaviorSuccess);
        EXPECT_EQ(bb.FindInt(KeysF::BehaviorMode), kEventModeBefore);
        bb.GetFloat(KeysF::ActTimer) = 0.0f;
        testsupport::ScriptNextRandomValue(testsupport::kRandomZero);
        const uint32_t seed = qmx::math::GetRandomSeed();
        EXPECT_EQ(kEnd[c.kind](bb).answer, c.answer);
        EXPECT_EQ(bb.FindInt(KeysF::BehaviorMode), c.mode == kEventKept ? kEventModeBefore : c.mode);
        EXPECT_EQ(bb.FindInt(KeysF::CurrentAct), c.nextAct);
        EXPECT_EQ(bb.FindFloat(KeysF::ActTimer), c.nextTime);
        EXPECT_EQ(testsupport::DrawsSince(seed), c.draws);
        if (c.draws == 1) {
            EXPECT_EQ(bb.FindFloat(KeysF::ActAngle), -180.0f);
            EXPECT_EQ(bb.FindFloat(KeysF::ActDistance), 400.0f);
        }
    }
}

// The roof fall of TOBIORI_G writes its act and fails: with the act link
// engaged GRASP takes the step, else CHECK_EVENT_END holds the act.
TEST(GroupFEventNodes, TobioriGsRoofFallFallsThroughToGraspOrTheEnd)
{
    testsupport::ArenaScope arenas;
    namespace Tobiori = CA::TOBIORI_G_ComBehavior;
    auto* event = Act::NewBehaviorNode<Tobiori::EVENT>();
    ASSERT_NE(event, nullptr);
    Act::AddBehaviorChild<Tobiori::CHECK_EVENT_BEGIN>(event);
    Act::AddBehaviorChild<Tobiori::GRASP>(event);
    Act::AddBehaviorChild<Tobiori::CHECK_EVENT_END>(event);
    for (const bool linked : {true, false}) {
        SCOPED_TRACE(linked);
        Act::Blackboard bb;
        bb.GetInt(KeysF::RequestedMacro) = TobioriGMacro::TOBIORI_G_JIDOU_M04A_RYOKA_ROOF_FALL;
        bb.GetBool(KeysF::ActLinkBusy) = linked;
        ASSERT_TRUE(event->Check(bb));
        EXPECT_EQ(event->Run(bb), Act::kBehaviorSuccess);
        EXPECT_EQ(bb.FindInt(KeysF::RequestedMacro), -1);
        EXPECT_EQ(bb.FindInt(KeysF::BehaviorMode), 0);
        EXPECT_EQ(bb.FindInt(KeysF::CurrentAct), linked ? TobioriGAct::GRASP : TobioriGAct::TOBIORI_G_JIDOU_M04A_RYOKA_ROOF_FALL);
        EXPECT_EQ(bb.FindFloat(KeysF::ActTimer), linked ? 0.0f : kEventNoLimit);
    }
    Act::DeleteBehaviorNode(event);
}

}  // namespace

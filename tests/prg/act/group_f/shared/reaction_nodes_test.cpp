// Group F's shot reactions over the kinds: the light hit's counters, draws
// and counter-attacks, the damaging hit's act by mode, the morrow hit and
// the end of the hit points.
#include <gtest/gtest.h>

#include <cstdint>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "support/arena_scope.h"
#include "support/act/group_f_node_rig.h"
#include "support/random_script.h"

namespace {

namespace KeysF = CharacterAct::KeysF;
namespace CA = CharacterAct;
using namespace CharacterAct::GroupF;
using testsupport::GroupFNodeRunner;
using testsupport::RunGroupFNode;


const testsupport::GroupFProbeRunner kLightHit[kKindCount] =
    GROUP_F_NODE_TABLE(testsupport::RunGroupFNodeOverProbe, DAMAGE_REACTION_S);

struct LightHitCase {
    const char* name;
    GroupFKind kind;
    int32_t act;
    int32_t mode;
    float ratio;
    uint16_t draw;
    bool counters;  // the children's selection ran
    int32_t attack;  // AttackPressure after (from 0)
    int32_t secondary;
    int32_t backOff;
    int32_t draws;
};

// 39321 is exactly 0.6; 32768 just above one half. The priority selections
// (HAKOME_G, TOBIORI_K) draw nothing, the random ones once.
const LightHitCase kLightHitCases[] = {
    {"HAKOME_G busy in a reaction: no draw", kHakomeG, 24, 1, 1.0f, 0, false, 10, 0, 0, 0},
    {"HAKOME_G grounded, one in three hits", kHakomeG, 0, 1, 1.0f, 21844, true, 10, 0, 0, 1},
    {"HAKOME_G grounded, the rest do not", kHakomeG, 0, 1, 1.0f, 21845, false, 10, 0, 0, 1},
    {"HAKOME_G flying, one in two", kHakomeG, 0, 0, 1.0f, 32767, true, 10, 0, 0, 1},
    {"HAKOME_G weak, one in two", kHakomeG, 0, 1, 0.4f, 32768, false, 10, 0, 0, 1},
    {"HAKOME_K 0.33 is not above 0.33", kHakomeK, 0, 0, 0.33f, 0, true, 10, 0, 0, 2},
    {"HAKOME_K 0.34 shrugs it off", kHakomeK, 0, 0, 0.34f, 0, false, 10, 0, 0, 0},
    {"HAKOME_K attacking", kHakomeK, 18, 0, 0.1f, 0, false, 10, 0, 0, 0},
    {"HAKOME_K one in four", kHakomeK, 0, 0, 0.1f, 16384, false, 10, 0, 0, 1},
    {"JISHOU_G living", kJishouG, 0, 0, 1.0f, 0, true, 10, 10, 0, 2},
    {"JISHOU_G dead", kJishouG, 0, 1, 1.0f, 0, false, 10, 10, 0, 1},
    {"JISHOU_K backs off", kJishouK, 0, 0, 1.0f, 0, true, 10, 0, 1, 2},
    {"JISHOU_K on its neck knife", kJishouK, 0, 1, 1.0f, 30000, false, 10, 0, 0, 1},
    {"KUBITSURI_G 0.6 gives six", kKubitsuriG, 0, 1, 1.0f, 39321, false, 10, 0, 0, 1},
    {"KUBITSURI_G below", kKubitsuriG, 0, 1, 1.0f, 39320, true, 10, 0, 0, 2},
    {"KUBITSURI_G attacking", kKubitsuriG, 19, 1, 1.0f, 0, false, 10, 0, 0, 0},
    {"KUBITSURI_K", kKubitsuriK, 0, 0, 1.0f, 0, true, 0, 0, 0, 2},
    {"KUBITSURI_K hurling", kKubitsuriK, 29, 0, 1.0f, 0, false, 0, 0, 0, 0},
    {"TOBIORI_G", kTobioriG, 0, 0, 1.0f, 21845, false, 10, 0, 0, 1},
    {"TOBIORI_K two in three", kTobioriK, 0, 0, 1.0f, 43689, true, 0, 0, 0, 1},
    {"TOBIORI_K not the third", kTobioriK, 0, 0, 1.0f, 43690, false, 0, 0, 0, 1},
    {"YUUKON_K", kYuukonK, 0, 0, 1.0f, 0, false, 0, 0, 0, 0},
};

TEST(GroupFReactionNodes, ALightHitRaisesTheCountersAndSometimesCounters)
{
    testsupport::ArenaScope arenas;
    for (const LightHitCase& c : kLightHitCases) {
        SCOPED_TRACE(c.name);
        Act::Blackboard bb;
        bb.GetInt(KeysF::CurrentAct) = c.act;
        bb.GetInt(KeysF::BehaviorMode) = c.mode;
        bb.GetFloat(KeysF::HitPointRatio) = c.ratio;
        bb.GetBool(KeysF::ShotHit) = true;
        testsupport::ScriptNextRandomValue(c.draw);
        const uint32_t seed = qmx::math::GetRandomSeed();
        int32_t runs = 0;
        const auto result = kLightHit[c.kind](bb, &runs, Act::kBehaviorFailure);
        EXPECT_TRUE(result.checked);
        // Only HAKOME_G passes its children's answer on.
        EXPECT_EQ(result.answer, c.kind == kHakomeG && c.counters ? Act::kBehaviorFailure : Act::kBehaviorSuccess);
        EXPECT_EQ(runs, c.counters ? 1 : 0);
        EXPECT_EQ(bb.FindInt(KeysF::AttackPressure), c.attack);
        EXPECT_EQ(bb.FindInt(KeysF::SecondaryPressure), c.secondary);
        EXPECT_EQ(bb.FindInt(KeysF::BackOffCount), c.backOff);
        EXPECT_EQ(bb.FindInt(KeysF::CurrentAct), c.act);
        EXPECT_EQ(testsupport::DrawsSince(seed), c.draws);
    }
}

TEST(GroupFReactionNodes, ALightHitIsAShotWithoutDamage)
{
    testsupport::ArenaScope arenas;
    for (int32_t k = 0; k < kKindCount; ++k) {
        SCOPED_TRACE(k);
        int32_t runs = 0;
        Act::Blackboard bb;
        EXPECT_FALSE(kLightHit[k](bb, &runs, Act::kBehaviorSuccess).checked);
        bb.GetBool(KeysF::ShotHit) = true;
        bb.GetBool(KeysF::DamageHit) = true;
        EXPECT_FALSE(kLightHit[k](bb, &runs, Act::kBehaviorSuccess).checked);
        bb.GetBool(KeysF::DamageHit) = false;
        EXPECT_TRUE(kLightHit[k](bb, &runs, Act::kBehaviorSuccess).checked);
    }
}

struct LargeHitCase {
    const char* name;
    GroupFNodeRunner run;
    int32_t mode;
    float angle;
    float ratio;
    uint16_t draw;
    int32_t act;
    float time;  // < 0: 4.5 + the draw
    int32_t resetCounter;
    int32_t backOff;
    int32_t warpPressure;
};

TEST(GroupFReactionNodes, ADamagingHitPicksTheReactionOfTheMode)
{
    using namespace CA;
    const LargeHitCase cases[] = {
        {"HAKOME_G flying", &RunGroupFNode<HAKOME_G_ComBehavior::DAMAGE_REACTION_L>, 0, 0, 0, 0, 2, 999.0f, 4, 0, 5},
        {"HAKOME_G ground", &RunGroupFNode<HAKOME_G_ComBehavior::DAMAGE_REACTION_L>, 1, 0, 0, 0, 3, 999.0f, 4, 0, 5},
        {"HAKOME_G crawl", &RunGroupFNode<HAKOME_G_ComBehavior::DAMAGE_REACTION_L>, 2, 0, 0, 0, 4, 999.0f, 4, 0, 5},
        {"HAKOME_G event: act kept", &RunGroupFNode<HAKOME_G_ComBehavior::DAMAGE_REACTION_L>, 3, 0, 0, 0, 33, 999.0f, 4, 0, 5},
        {"HAKOME_K crawl", &RunGroupFNode<HAKOME_K_ComBehavior::DAMAGE_REACTION_L>, 1, 0, 0, 0, 3, 999.0f, 0, 0, 5},
        {"HAKOME_K flying", &RunGroupFNode<HAKOME_K_ComBehavior::DAMAGE_REACTION_L>, 0, 0, 0, 0, 2, 999.0f, 0, 0, 5},
        {"JISHOU_G", &RunGroupFNode<JISHOU_G_ComBehavior::DAMAGE_REACTION_L>, 0, 0, 0, 0, 5, 999.0f, 3, 0, 5},
        {"JISHOU_K backs off", &RunGroupFNode<JISHOU_K_ComBehavior::DAMAGE_REACTION_L>, 0, 0, 0, 0, 5, 999.0f, 3, 2, 5},
        {"JISHOU_K neck knife", &RunGroupFNode<JISHOU_K_ComBehavior::DAMAGE_REACTION_L>, 1, 0, 0, 0, 5, 999.0f, 3, 0, 5},
        {"KUBITSURI_G flying", &RunGroupFNode<KUBITSURI_G_ComBehavior::DAMAGE_REACTION_L>, 2, 0, 0, 0, 6, 999.0f, 3, 0, 5},
        {"KUBITSURI_G ground", &RunGroupFNode<KUBITSURI_G_ComBehavior::DAMAGE_REACTION_L>, 1, 0, 0, 0, 7, 999.0f, 3, 0, 5},
        {"KUBITSURI_K ground", &RunGroupFNode<KUBITSURI_K_ComBehavior::DAMAGE_REACTION_L>, 0, 0, 0, 0, 8, 999.0f, 3, 0, 5},
        {"KUBITSURI_K hanged", &RunGroupFNode<KUBITSURI_K_ComBehavior::DAMAGE_REACTION_L>, 1, 0, 0, 0, 6, 999.0f, 3, 0, 0},
        {"YUUKON_K box down capped", &RunGroupFNode<YUUKON_K_ComBehavior::DAMAGE_REACTION_L>, 1, 45, 0.1f, 0, 15, 12.0f, 3, 0, 5},
        {"YUUKON_K box down", &RunGroupFNode<YUUKON_K_ComBehavior::DAMAGE_REACTION_L>, 1, 45, 0.5f, 0, 15, 9.0f, 3, 0, 5},
        {"YUUKON_K down", &RunGroupFNode<YUUKON_K_ComBehavior::DAMAGE_REACTION_L>, 1, 90, 0.5f, 65535, 14, -1.0f, 3, 0, 5},
        {"YUUKON_K reels", &RunGroupFNode<YUUKON_K_ComBehavior::DAMAGE_REACTION_L>, 0, 0, 0.5f, 32767, 8, 10.0f, 3, 0, 5},
        {"YUUKON_K reels back", &RunGroupFNode<YUUKON_K_ComBehavior::DAMAGE_REACTION_L>, 0, 0, 0.5f, 32768, 7, 10.0f, 3, 0, 5},
    };
    testsupport::ArenaScope arenas;
    for (const LargeHitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Act::Blackboard bb;
        bb.GetInt(KeysF::CurrentAct) = 33;
        bb.GetInt(KeysF::BehaviorMode) = c.mode;
        bb.GetFloat(KeysF::TargetAngle) = c.angle;
        bb.GetFloat(KeysF::HitPointRatio) = c.ratio;
        bb.GetInt(KeysF::ResetCounter) = 3;
        bb.GetInt(KeysF::WarpPressure) = 5;
        EXPECT_FALSE(c.run(bb).checked);  // (it runs all the same)
        bb.GetInt(KeysF::CurrentAct) = 33;
        bb.GetInt(KeysF::ResetCounter) = 3;
        bb.GetInt(KeysF::BackOffCount) = 0;
        bb.GetBool(KeysF::DamageHit) = true;
        testsupport::ScriptNextRandomValue(c.draw);
        const auto result = c.run(bb);
        EXPECT_TRUE(result.checked);
        EXPECT_EQ(result.answer, Act::kBehaviorSuccess);
        EXPECT_EQ(bb.FindInt(KeysF::CurrentAct), c.act);
        EXPECT_EQ(bb.FindFloat(KeysF::ActTimer), c.time < 0.0f ? 4.5f + testsupport::DrawValueOf(c.draw) : c.time);
        EXPECT_EQ(bb.FindInt(KeysF::ResetCounter), c.resetCounter);
        EXPECT_EQ(bb.FindInt(KeysF::BackOffCount), c.backOff);
        EXPECT_EQ(bb.FindInt(KeysF::WarpPressure), c.warpPressure);
    }
}

TEST(GroupFReactionNodes, AMorrowHitReactsAndHakomeGOnlyOnTheGroundOrInItsDownGrapple)
{
    using namespace CA;
    struct Case {
        const char* name;
        GroupFNodeRunner run;
        int32_t mode;
        int32_t act;
        bool passes;
        int32_t reaction;
    };
    const Case cases[] = {
        {"HAKOME_G flying in its down grapple", &RunGroupFNode<HAKOME_G_ComBehavior::MORROW_REACTION>, 0, 25, true, 5},
        {"HAKOME_G flying otherwise", &RunGroupFNode<HAKOME_G_ComBehavior::MORROW_REACTION>, 0, 24, false, 5},
        {"HAKOME_G on the ground", &RunGroupFNode<HAKOME_G_ComBehavior::MORROW_REACTION>, 1, 0, true, 5},
        {"HAKOME_K", &RunGroupFNode<HAKOME_K_ComBehavior::MORROW_REACTION>, 0, 0, true, 4},
        {"JISHOU_G", &RunGroupFNode<JISHOU_G_ComBehavior::MORROW_REACTION>, 1, 0, true, 4},
        {"JISHOU_K", &RunGroupFNode<JISHOU_K_ComBehavior::MORROW_REACTION>, 1, 0, true, 4},
        {"KUBITSURI_K ground", &RunGroupFNode<KUBITSURI_K_ComBehavior::MORROW_REACTION>, 0, 0, true, 10},
        {"KUBITSURI_K hanged", &RunGroupFNode<KUBITSURI_K_ComBehavior::MORROW_REACTION>, 2, 0, true, 9},
    };
    testsupport::ArenaScope arenas;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Act::Blackboard bb;
        bb.GetInt(KeysF::BehaviorMode) = c.mode;
        bb.GetInt(KeysF::CurrentAct) = c.act;
        EXPECT_FALSE(c.run(bb).checked);
        bb.GetInt(KeysF::CurrentAct) = c.act;
        bb.GetBool(KeysF::MorrowHit) = true;
        const auto result = c.run(bb);
        EXPECT_EQ(result.checked, c.passes);
        EXPECT_EQ(bb.FindInt(KeysF::CurrentAct), c.reaction);
        EXPECT_EQ(bb.FindFloat(KeysF::ActTimer), 999.0f);
    }
}

TEST(GroupFReactionNodes, NoHitPointsLeftIsExactlyNone)
{
    using namespace CA;
    struct Case {
        const char* name;
        GroupFNodeRunner run;
        int32_t mode;
        int32_t act;
        float time;
    };
    const Case cases[] = {
        {"HAKOME_G flying", &RunGroupFNode<HAKOME_G_ComBehavior::DEAD_REACTION>, 0, 6, 999.0f},
        {"HAKOME_G ground", &RunGroupFNode<HAKOME_G_ComBehavior::DEAD_REACTION>, 1, 7, 999.0f},
        {"HAKOME_G crawl", &RunGroupFNode<HAKOME_G_ComBehavior::DEAD_REACTION>, 2, 8, 999.0f},
        {"HAKOME_G event", &RunGroupFNode<HAKOME_G_ComBehavior::DEAD_REACTION>, -3, 6, 999.0f},
        {"HAKOME_K crawl", &RunGroupFNode<HAKOME_K_ComBehavior::DEAD_REACTION>, 1, 6, 999.0f},
        {"HAKOME_K flying", &RunGroupFNode<HAKOME_K_ComBehavior::DEAD_REACTION>, 0, 5, 999.0f},
        {"JISHOU_G", &RunGroupFNode<JISHOU_G_ComBehavior::DEAD_REACTION>, 0, 3, 999.0f},
        {"JISHOU_K", &RunGroupFNode<JISHOU_K_ComBehavior::DEAD_REACTION>, 0, 3, 999.0f},
        {"YUUKON_K", &RunGroupFNode<YUUKON_K_ComBehavior::DEAD_REACTION>, 0, 18, 10.0f},
    };
    testsupport::ArenaScope arenas;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Act::Blackboard bb;
        bb.GetInt(KeysF::BehaviorMode) = c.mode;
        for (const int32_t hitPoints : {1, -1}) {
            bb.GetInt(KeysF::HitPoints) = hitPoints;
            EXPECT_FALSE(c.run(bb).checked) << hitPoints;
        }
        bb.GetInt(KeysF::HitPoints) = 0;
        const auto result = c.run(bb);
        EXPECT_TRUE(result.checked);
        EXPECT_EQ(bb.FindInt(KeysF::CurrentAct), c.act);
        EXPECT_EQ(bb.FindFloat(KeysF::ActTimer), c.time);
    }
    // An absent key reads 0: a ghost without sensed hit points passes.
    Act::Blackboard empty;
    EXPECT_TRUE(cases[0].run(empty).checked);
}

}  // namespace

// Group F's warps: the warp acts and placements of WARP_RANDOM, HAKOME_G's
// choice among its four warps, and what WARP_TRANSITION lets follow.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "support/arena_scope.h"
#include "support/act/group_f_node_rig.h"
#include "support/random_script.h"

namespace {

namespace KeysF = CharacterAct::KeysF;
namespace CA = CharacterAct;
using testsupport::DrawValueOf;
using testsupport::DrawRange;
using testsupport::GroupFNodeRunner;
using testsupport::RunGroupFNode;

constexpr float kWarpUnset = -7.0f;

float Span(uint16_t draw, float from, float spread) { return from + spread * DrawValueOf(draw); }

void Prepare(Act::Blackboard& bb)
{
    bb.GetInt(KeysF::CurrentAct) = 0;
    bb.GetFloat(KeysF::SignedAngleFromTarget) = -90.0f;
    bb.GetFloat(KeysF::AngleFromTarget) = 45.0f;
    bb.GetFloat(KeysF::ActDistance) = kWarpUnset;
    bb.GetFloat(KeysF::ActAngle) = kWarpUnset;
    bb.GetFloat(KeysF::ActHeight) = kWarpUnset;
    bb.GetInt(KeysF::SecondaryPressure) = 3;
    bb.GetInt(KeysF::ResetCounter) = 3;
    bb.GetInt(KeysF::WarpPressure) = 3;
    bb.GetInt(KeysF::KindCounter) = 3;
}

TEST(GroupFWarpNodes, EachKindsRandomWarpAndItsPlacement)
{
    using namespace CA;
    struct Case {
        const char* name;
        GroupFNodeRunner run;
        int32_t act;
        bool timeDrawn;  // YUUKON_K draws its timer first
        float distanceFrom, distanceSpread;
        bool angleWritten;
        float angleFrom, angleSpread;
        float heightFrom, heightSpread;  // heightFrom kWarpUnset: not written
        int32_t secondary, reset, warp, kind;
    };
    const Case cases[] = {
        {"HAKOME_K", &RunGroupFNode<HAKOME_K_ComBehavior::WARP_RANDOM>, 8, false, 400, 100, false, 0, 0, 30, 130, 0, 0, 3, 3},
        {"JISHOU_G", &RunGroupFNode<JISHOU_G_ComBehavior::WARP_RANDOM>, 6, false, 600, 200, true, -180, 360, 0, 0, 3, 3, 3, 0},
        {"JISHOU_K", &RunGroupFNode<JISHOU_K_ComBehavior::WARP_RANDOM>, 6, false, 300, 100, true, -180, 360, 0, 0, 3, 3, 3, 3},
        {"KUBITSURI_G", &RunGroupFNode<KUBITSURI_G_ComBehavior::WARP_RANDOM>, 9, false, 800, 200, true, -90, 180, 0, 0, 0, 3, 0, 3},
        {"KUBITSURI_K", &RunGroupFNode<KUBITSURI_K_ComBehavior::WARP_RANDOM>, 11, false, 500, 100, true, -180, 360, 0, 0, 3, 3, 3, 3},
        {"YUUKON_K", &RunGroupFNode<YUUKON_K_ComBehavior::WARP_RANDOM>, 19, true, 350, 50, true, -135, 270, kWarpUnset, 0, 3, 3, 3, 3},
    };
    testsupport::ArenaScope arenas;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Act::Blackboard bb;
        Prepare(bb);
        testsupport::ScriptNextRandomValue(12345);
        const std::vector<uint16_t> d = testsupport::PeekDraws(3);
        const uint32_t seed = qmx::math::GetRandomSeed();
        const auto result = c.run(bb);
        EXPECT_TRUE(result.checked);
        EXPECT_EQ(result.answer, Act::kBehaviorSuccess);
        EXPECT_EQ(bb.FindInt(KeysF::CurrentAct), c.act);
        size_t next = 0;
        EXPECT_EQ(bb.FindFloat(KeysF::ActTimer), c.timeDrawn ? Span(d[next++], 1.5f, 1.5f) : 1.5f);
        EXPECT_EQ(bb.FindFloat(KeysF::ActDistance), Span(d[next++], c.distanceFrom, c.distanceSpread));
        const bool heightDrawn = c.heightSpread != 0.0f;
        if (heightDrawn) {
            EXPECT_EQ(bb.FindFloat(KeysF::ActHeight), Span(d[next++], c.heightFrom, c.heightSpread));
        } else {
            EXPECT_EQ(bb.FindFloat(KeysF::ActHeight), c.heightFrom);
        }
        if (c.angleWritten) {
            EXPECT_EQ(bb.FindFloat(KeysF::ActAngle), Span(d[next++], c.angleFrom, c.angleSpread));
        } else {
            EXPECT_EQ(bb.FindFloat(KeysF::ActAngle), kWarpUnset);
        }
        EXPECT_EQ(testsupport::DrawsSince(seed), static_cast<int32_t>(next));
        EXPECT_EQ(bb.FindInt(KeysF::SecondaryPressure), c.secondary);
        EXPECT_EQ(bb.FindInt(KeysF::ResetCounter), c.reset);
        EXPECT_EQ(bb.FindInt(KeysF::WarpPressure), c.warp);
        EXPECT_EQ(bb.FindInt(KeysF::KindCounter), c.kind);
    }
}

// HAKOME_G: over max(WarpPressure, 6) ways the top ones give its anguish
// warp, which leaves the counters; otherwise a letter of its pattern.
TEST(GroupFWarpNodes, HakomeGsAnguishWarpGrowsWithItsWarpPressure)
{
    testsupport::ArenaScope arenas;
    struct Case {
        const char* name;
        int32_t act;
        int32_t pressure;
        uint16_t first;
        bool anguish;
    };
    const Case cases[] = {
        {"pressure 10, one half: way 5", 0, 10, 32768, true},
        {"pressure 10, below: way 4", 0, 10, 32111, false},
        {"pressure 3 counts as 6: the last way", 0, 3, 65535, true},
        {"pressure 3, way 4 of 6", 0, 3, 54611, false},
        {"out of its anguish: never", 29, 100, 65535, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Act::Blackboard bb;
        Prepare(bb);
        bb.GetInt(KeysF::CurrentAct) = c.act;
        bb.GetInt(KeysF::WarpPressure) = c.pressure;
        bb.GetInt(KeysF::BehaviorMode) = 1;
        testsupport::ScriptNextRandomValue(c.first);
        const std::vector<uint16_t> d = testsupport::PeekDraws(3);
        const uint32_t seed = qmx::math::GetRandomSeed();
        RunGroupFNode<CA::HAKOME_G_ComBehavior::WARP_RANDOM>(bb);
        EXPECT_EQ(bb.FindFloat(KeysF::ActTimer), 90.0f / 180.0f + 1.0f);
        if (c.anguish) {
            EXPECT_EQ(bb.FindInt(KeysF::CurrentAct), 14);
            EXPECT_EQ(bb.FindFloat(KeysF::ActDistance), Span(d[1], 500.0f, 100.0f));
            EXPECT_EQ(bb.FindFloat(KeysF::ActAngle), Span(d[2], -45.0f, 90.0f));
            EXPECT_EQ(bb.FindFloat(KeysF::ActHeight), 1.0f);
            EXPECT_EQ(bb.FindInt(KeysF::SecondaryPressure), 3);
            EXPECT_EQ(bb.FindInt(KeysF::ResetCounter), 3);
            EXPECT_EQ(testsupport::DrawsSince(seed), 3);
        } else {
            const int32_t act = bb.FindInt(KeysF::CurrentAct);
            EXPECT_TRUE(act == 9 || act == 10 || act == 11) << act;
            EXPECT_EQ(bb.FindFloat(KeysF::ActAngle), kWarpUnset);
            EXPECT_EQ(bb.FindInt(KeysF::SecondaryPressure), 0);
            EXPECT_EQ(bb.FindInt(KeysF::ResetCounter), 0);
            // The anguish way (not out of an anguish), the letter, the
            // distance and, to flying, the height.
            EXPECT_EQ(testsupport::DrawsSince(seed), (c.act == 29 ? 0 : 1) + 2 + (act == 9 ? 1 : 0));
        }
    }
}

// The pattern's letter: F flies, G lands, C crawls. While the player's area
// flag is set HAKOME_G never warps to flying.
TEST(GroupFWarpNodes, HakomeGsWarpLetterComesFromItsPattern)
{
    struct Case {
        int32_t mode;
        bool areaFlag;
        const char* pattern;
    };
    const Case cases[] = {
        {0, false, "FGGCC"}, {0, true, "GGCC"}, {1, false, "FFGCC"}, {1, true, "GCC"},
        {2, false, "FFFGGC"}, {2, true, "GGC"}, {-3, false, "FFGGCC"}, {-3, true, "GGCC"},
    };
    testsupport::ArenaScope arenas;
    for (const Case& c : cases) {
        const int32_t length = static_cast<int32_t>(std::char_traits<char>::length(c.pattern));
        for (int32_t position = 0; position < length; ++position) {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << " flag " << c.areaFlag << " letter " << position);
            Act::Blackboard bb;
            Prepare(bb);
            bb.GetInt(KeysF::BehaviorMode) = c.mode;
            bb.GetBool(KeysF::PlayerAreaFlag) = c.areaFlag;
            // The first draw leaves the anguish warp out (a way below 5 of 6);
            // the second falls well inside the letter's share.
            const auto low = static_cast<uint16_t>(position * 65535 / length + 100);
            const auto high = static_cast<uint16_t>((position + 1) * 65535 / length - 100);
            ASSERT_TRUE(testsupport::FindDraws({DrawRange{0, 50000}, DrawRange{low, high}}));
            const std::vector<uint16_t> d = testsupport::PeekDraws(3);
            RunGroupFNode<CA::HAKOME_G_ComBehavior::WARP_RANDOM>(bb);
            const char letter = c.pattern[position];
            const int32_t act = bb.FindInt(KeysF::CurrentAct);
            EXPECT_EQ(act, letter == 'F' ? 9 : letter == 'G' ? 11 : 10);
            if (letter == 'C') {
                EXPECT_EQ(bb.FindFloat(KeysF::ActDistance), Span(d[2], 230.0f, 50.0f));
                EXPECT_EQ(bb.FindFloat(KeysF::ActHeight), 0.0f);
            } else {
                EXPECT_EQ(bb.FindFloat(KeysF::ActDistance), Span(d[2], 500.0f, 100.0f));
                if (letter == 'G') {
                    EXPECT_EQ(bb.FindFloat(KeysF::ActHeight), 0.0f);
                }
            }
        }
    }
}

TEST(GroupFWarpNodes, TheTransitionAnswersToTheKindsWarpActs)
{
    using namespace CA;
    struct Case {
        const char* name;
        GroupFNodeRunner run;
        std::vector<int32_t> pass;
        std::vector<int32_t> fail;
    };
    const Case cases[] = {
        {"HAKOME_G", &RunGroupFNode<HAKOME_G_ComBehavior::WARP_TRANSITION>, {9, 10, 11, 12, 13, 14}, {8, 15}},
        {"HAKOME_K", &RunGroupFNode<HAKOME_K_ComBehavior::WARP_TRANSITION>, {7, 8, 9}, {6, 10}},
        {"JISHOU_G", &RunGroupFNode<JISHOU_G_ComBehavior::WARP_TRANSITION>, {6, 7}, {5, 8}},
        {"JISHOU_K", &RunGroupFNode<JISHOU_K_ComBehavior::WARP_TRANSITION>, {6, 8}, {7, 5}},
        {"KUBITSURI_G", &RunGroupFNode<KUBITSURI_G_ComBehavior::WARP_TRANSITION>, {9, 11}, {10, 12}},
        {"KUBITSURI_K", &RunGroupFNode<KUBITSURI_K_ComBehavior::WARP_TRANSITION>, {11, 12, 13, 14, 15, 17, 18}, {16, 10, 19}},
        {"TOBIORI_K", &RunGroupFNode<TOBIORI_K_ComBehavior::WARP_TRANSITION>, {10}, {9, 11}},
        {"YUUKON_K", &RunGroupFNode<YUUKON_K_ComBehavior::WARP_TRANSITION>, {19, 20}, {18, 21}},
    };
    testsupport::ArenaScope arenas;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int32_t act : c.pass) {
            Act::Blackboard bb;
            bb.GetInt(KeysF::CurrentAct) = act;
            EXPECT_TRUE(c.run(bb).checked) << act;
        }
        for (const int32_t act : c.fail) {
            Act::Blackboard bb;
            bb.GetInt(KeysF::CurrentAct) = act;
            EXPECT_FALSE(c.run(bb).checked) << act;
        }
    }
}

TEST(GroupFWarpNodes, TheTransitionPicksTheFollowUp)
{
    using namespace CA;
    struct Case {
        const char* name;
        GroupFNodeRunner run;
        int32_t from;
        int32_t act;
        float time;
        int32_t mode;  // -100: not written
        int32_t warp;
        int32_t attack;
    };
    // SignedAngleFromTarget -90.
    const Case cases[] = {
        {"HAKOME_G flying attack", &RunGroupFNode<HAKOME_G_ComBehavior::WARP_TRANSITION>, 12, 23, 999.0f, -100, 3, 3},
        {"HAKOME_G crawl grapple", &RunGroupFNode<HAKOME_G_ComBehavior::WARP_TRANSITION>, 13, 27, 999.0f, -100, 3, 3},
        {"HAKOME_G anguish", &RunGroupFNode<HAKOME_G_ComBehavior::WARP_TRANSITION>, 14, 29, 999.0f, -100, 0, 3},
        {"HAKOME_G stand", &RunGroupFNode<HAKOME_G_ComBehavior::WARP_TRANSITION>, 9, 0, 90.0f / 90.0f + 1.2f, -100, 3, 3},
        {"HAKOME_K attack", &RunGroupFNode<HAKOME_K_ComBehavior::WARP_TRANSITION>, 9, 18, 999.0f, 0, 3, 3},
        {"HAKOME_K stand", &RunGroupFNode<HAKOME_K_ComBehavior::WARP_TRANSITION>, 7, 0, 2.5f, 0, 3, 3},
        {"KUBITSURI_G stand", &RunGroupFNode<KUBITSURI_G_ComBehavior::WARP_TRANSITION>, 9, 1, 2.0f, -100, 3, 3},
        {"KUBITSURI_K hurl", &RunGroupFNode<KUBITSURI_K_ComBehavior::WARP_TRANSITION>, 13, 29, 999.0f, -100, 0, 0},
        {"KUBITSURI_K hang up", &RunGroupFNode<KUBITSURI_K_ComBehavior::WARP_TRANSITION>, 18, 31, 999.0f, -100, 0, 0},
        {"KUBITSURI_K stand", &RunGroupFNode<KUBITSURI_K_ComBehavior::WARP_TRANSITION>, 14, 1, 2.0f, -100, 0, 3},
    };
    testsupport::ArenaScope arenas;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Act::Blackboard bb;
        Prepare(bb);
        bb.GetInt(KeysF::AttackPressure) = 3;
        bb.GetInt(KeysF::BehaviorMode) = -100;
        bb.GetInt(KeysF::CurrentAct) = c.from;
        const auto result = c.run(bb);
        EXPECT_TRUE(result.checked);
        EXPECT_EQ(result.answer, Act::kBehaviorSuccess);
        EXPECT_EQ(bb.FindInt(KeysF::CurrentAct), c.act);
        EXPECT_EQ(bb.FindFloat(KeysF::ActTimer), c.time);
        EXPECT_EQ(bb.FindInt(KeysF::BehaviorMode), c.mode);
        EXPECT_EQ(bb.FindInt(KeysF::WarpPressure), c.warp);
        EXPECT_EQ(bb.FindInt(KeysF::AttackPressure), c.attack);
    }
}

// JISHOU_K's transition clears its counters and takes up its neck knife
// before its children choose; without children it fails.
TEST(GroupFWarpNodes, JishouKsTransitionResetsItsCountersBeforeChoosing)
{
    testsupport::ArenaScope arenas;
    Act::Blackboard bb;
    Prepare(bb);
    bb.GetInt(KeysF::CurrentAct) = 8;
    bb.GetInt(KeysF::BackOffCount) = 4;
    int32_t runs = 0;
    auto result = testsupport::RunGroupFNodeOverProbe<CA::JISHOU_K_ComBehavior::WARP_TRANSITION>(
        bb, &runs, Act::kBehaviorSuccess);
    EXPECT_TRUE(result.checked);
    EXPECT_EQ(result.answer, Act::kBehaviorSuccess);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(bb.FindInt(KeysF::KindCounter), 0);
    EXPECT_EQ(bb.FindInt(KeysF::BackOffCount), 0);
    EXPECT_EQ(bb.FindInt(KeysF::WarpPressure), 0);
    EXPECT_EQ(bb.FindInt(KeysF::BehaviorMode), 1);
    result = testsupport::RunGroupFNodeOverProbe<CA::JISHOU_K_ComBehavior::WARP_TRANSITION>(
        bb, &runs, Act::kBehaviorFailure);
    EXPECT_EQ(result.answer, Act::kBehaviorFailure);
}

}  // namespace

// The child ghosts' choices by distance, their warps, the crowd check and
// the stand after a warp, through their whole trees (one typed suite over
// the three kinds): keys set directly, one Decide, the draws scripted.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "character/act/blackboard.h"
#include "act/group_d/child_ghost/boy_k_behavior.h"
#include "act/group_d/child_ghost/girl_g_behavior.h"
#include "act/group_d/child_ghost/girl_k_behavior.h"
#include "act/group_d/group_d_keys.h"
#include "support/act/child_ghost_decision_rig.h"
#include "support/act/child_ghost_kinds.h"
#include "support/random_script.h"

namespace {

namespace ActKey = CharacterAct::ActKey;
namespace Child = CharacterAct::ChildGhost;
namespace ChildAct = Child::ChildAct;
using testsupport::DrawRange;
using Bb = Act::Blackboard;

// The children by name and character type.
struct ChildOfKind {
    const char* name;
    int32_t type;
};
constexpr ChildOfKind kRangeChildren[] = {{"BOY_K", 62}, {"GIRL_K", 63}, {"GIRL_G", 64}};

template <class K>
class ChildRanges : public testsupport::ChildGhostDecisionRig<K> {
public:
    // The other two children spawned, each in its cry mode.
    void SpawnOthersCrying()
    {
        for (const ChildOfKind& other : kRangeChildren) {
            if (other.type == Rig::Case::type)
                continue;
            Character::CharacterObject* c = this->Spawn(other.type, Math::Vector4{500.0f, 0.0f, 0.0f, 1.0f});
            ASSERT_NE(c, nullptr);
            c->blackboard.GetInt(ActKey::Mode) = this->ModeId((std::string(other.name) + "_CRY_MODE").c_str());
        }
    }
    // The step values of the first draw that make a random selector over
    // `weights` pick the child at `place` (0-based).
    static DrawRange PickOf(const std::vector<int32_t>& weights, size_t place)
    {
        int64_t total = 0;
        int64_t start = 0;
        for (size_t i = 0; i < weights.size(); ++i) {
            if (i == place)
                start = total;
            total += weights[i] > 0 ? weights[i] : 0;
        }
        const double low = static_cast<double>(start) / static_cast<double>(total) * 65535.0;
        const double high = static_cast<double>(start + weights[place]) / static_cast<double>(total) * 65535.0;
        return DrawRange{static_cast<uint16_t>(std::ceil(low) + 1.0), static_cast<uint16_t>(std::floor(high) - 1.0)};
    }

private:
    using Rig = testsupport::ChildGhostDecisionRig<K>;
};
TYPED_TEST_SUITE(ChildRanges, testsupport::ChildKinds);

TYPED_TEST(ChildRanges, TheBandsByDistanceAndTheirCounters)
{
    auto& t = *this;
    const Child::ChildKind& k = TypeParam::kConstants;
    const auto at = [](float distance) { return [distance](Bb& bb) { bb.GetFloat(ActKey::TargetDistance) = distance; }; };
    using Decision = typename TestFixture::Decision;
    // With the base's CounterA 5 the middle range weighs -10, 20, 20, 15, 10,
    // 15 (STAND from 40 of 80); the short one -10, 15, 5 (STAND from 15 of 20).
    const std::vector<typename TestFixture::Row> rows = {
        {"300 takes the middle", at(300.0f), {{36000, 45000}, {0, 65535}}, ChildAct::STAND,
         [&](const Decision& d, Bb& bb) {
             EXPECT_FLOAT_EQ(d.moveTime, 1.0f + t.P(1));
             EXPECT_EQ(bb.FindInt(ActKey::CounterA), 10);
             EXPECT_EQ(bb.FindInt(ActKey::CounterD), 6);
             EXPECT_EQ(bb.FindInt(ActKey::CounterB), k.middleReadiness);
             EXPECT_EQ(d.draws, 2);
         }},
        {"750 is long: a short approach", at(750.0f), {{0, 65535}}, ChildAct::MOVE_TO_TARGET_SHORT,
         [&](const Decision& d, Bb& bb) {
             EXPECT_FLOAT_EQ(d.moveTime, 3.0f + t.P(0));
             EXPECT_EQ(bb.FindInt(ActKey::CounterD), 5);
             EXPECT_EQ(bb.FindInt(ActKey::CounterB), 0);
         }},
        {"1000 warps", at(1000.0f), {{0, 65535}, {0, 65535}, {0, 65535}}, ChildAct::WARP_RANDOM,
         [&](const Decision& d, Bb&) {
             EXPECT_FLOAT_EQ(d.moveTime, 1.5f + 1.5f * t.P(0));
             EXPECT_FLOAT_EQ(d.distance, 450.0f + 150.0f * t.P(1));
             EXPECT_FLOAT_EQ(d.angle, 70.0f * t.P(2) - 35.0f);
             EXPECT_EQ(d.draws, 3);
         }},
        {"299.9 is short", at(299.9f), {{50000, 65535}, {0, 65535}}, ChildAct::STAND,
         [&](const Decision& d, Bb& bb) {
             EXPECT_FLOAT_EQ(d.moveTime, 1.0f + t.P(1));
             EXPECT_EQ(bb.FindInt(ActKey::CounterA), 10);
             EXPECT_EQ(bb.FindInt(ActKey::CounterD), 6);
             EXPECT_EQ(bb.FindInt(ActKey::CounterB), k.shortReadiness);
         }},
        {"a height beyond 500 warps to safety", [](Bb& bb) { bb.GetFloat(ActKey::TargetHeightOffset) = -500.1f; },
         {{0, 65535}, {0, 65535}}, k.safeWarp,
         [&](const Decision& d, Bb&) {
             EXPECT_EQ(d.moveTime, 2.0f);
             EXPECT_FLOAT_EQ(d.distance, 350.0f + 100.0f * t.P(0));
             EXPECT_FLOAT_EQ(d.angle, 90.0f * t.P(1) - 45.0f);
         }},
        {"out of sight for 241 passes whatever the zones say",
         [](Bb& bb) {
             bb.GetBool(ActKey::PlayerViewBlocked) = true;
             bb.GetInt(ActKey::PassesSinceSafeWarp) = 241;
             bb.GetBool(ActKey::PlayerFlag) = false;
             bb.GetBool(ActKey::SameAreaAsPlayer) = true;
         },
         {{0, 65535}, {0, 65535}}, k.safeWarp,
         [&](const Decision& d, Bb&) {
             EXPECT_EQ(d.moveTime, 2.0f);
             EXPECT_FLOAT_EQ(d.distance, 350.0f + 100.0f * t.P(0));
             EXPECT_FLOAT_EQ(d.angle, 90.0f * t.P(1) - 45.0f);
             EXPECT_EQ(d.draws, 2);
         }},
        {"the player in another flagged zone: after 90 passes",
         [](Bb& bb) {
             bb.GetBool(ActKey::PlayerViewBlocked) = true;
             bb.GetInt(ActKey::PassesSinceSafeWarp) = 91;
             bb.GetBool(ActKey::PlayerFlag) = true;
             bb.GetBool(ActKey::SameAreaAsPlayer) = false;
         },
         {}, k.safeWarp, {}},
        {"after a warp it stands", [](Bb& bb) { bb.GetInt(ActKey::CurrentAct) = ChildAct::WARP_RANDOM; }, {{0, 65535}},
         ChildAct::STAND,
         [&](const Decision& d, Bb& bb) {
             EXPECT_FLOAT_EQ(d.moveTime, 1.0f + t.P(0));
             EXPECT_EQ(bb.FindInt(ActKey::CounterD), 5);
         }},
    };
    t.RunRows(rows);
}

TYPED_TEST(ChildRanges, AbsentDistanceCountsAsShort)
{
    Bb bb;
    EXPECT_TRUE(Child::SHORT_RANGE_ACTION<TypeParam>().Check(bb));
    EXPECT_FALSE(Child::MIDDLE_RANGE_ACTION<TypeParam>().Check(bb));
    EXPECT_FALSE(Child::LONG_RANGE_ACTION<TypeParam>().Check(bb));
    EXPECT_EQ(bb.GetEntryCount(), 0u);
}

TYPED_TEST(ChildRanges, TheMiddleRangeWeighsFromTheApproachWeight)
{
    auto& t = *this;
    const Child::ChildKind& k = TypeParam::kConstants;
    const auto zero = [](Bb& bb) { bb.GetInt(ActKey::CounterA) = 0; };
    // The weights -15, 20, 20, 15, 10, 10 stand from 40 of 75.
    t.DecideFrom(zero, {{36000, 47000}, {0, 65535}});
    EXPECT_EQ(t.Weights(t.template Node<Child::MIDDLE_RANGE_ACTION>()), (std::vector<int32_t>{-15, 20, 20, 15, 10, 10}));
    EXPECT_EQ(t.bb().FindInt(ActKey::CounterA), 5);
    EXPECT_EQ(t.bb().FindInt(ActKey::CounterD), 6);
    EXPECT_EQ(t.bb().FindInt(ActKey::CounterB), k.middleReadiness);

    // Both other children cry and another enemy is about: +100 once, +8, +5.
    t.SpawnOthersCrying();
    const typename TestFixture::Decision d = t.DecideFrom(
        [&](Bb& bb) {
            zero(bb);
            bb.GetUInt(ActKey::ActiveEnemyCount) = 2;
            bb.GetFloat(ActKey::NearestEnemyDistance) = 1000.0f;
            bb.GetFloat(ActKey::AngleFromTargetFacing) = 30.0f;
        },
        {{0, 0}, {0, 65535}});
    EXPECT_EQ(t.Weights(t.template Node<Child::MIDDLE_RANGE_ACTION>()),
              (std::vector<int32_t>{93, 20, 20, 15, 10, 118}));
    // The lowest draw approaches, and the approach clears the weight.
    EXPECT_EQ(d.moveState, ChildAct::MOVE_TO_TARGET);
    EXPECT_EQ(t.bb().FindInt(ActKey::CounterA), 0);
    EXPECT_EQ(t.bb().FindInt(ActKey::CounterD), 6);
}

// Ten middle runs that each side-step: the weight grows by 5 a run, and
// the approach-attack weighs a + 10 with a the weight before the run.
TYPED_TEST(ChildRanges, TenSideStepsRaiseTheWeightByFiveEach)
{
    auto& t = *this;
    t.bb().GetInt(ActKey::CounterA) = 0;
    for (int32_t run = 0; run < 10; ++run) {
        SCOPED_TRACE(run);
        const int32_t a = 5 * run;
        const std::vector<int32_t> weights{a - 15, 20, 20, 15, 10, a + 10};
        const auto d = t.DecideFrom(
            [&](Bb& bb) {
                bb.GetInt(ActKey::CounterA) = a;
                bb.GetInt(ActKey::CurrentAct) = ChildAct::STAND;
            },
            {t.PickOf(weights, 1)});
        EXPECT_EQ(d.moveState, ChildAct::MOVE_LEFT) << d.node;
        EXPECT_EQ(t.bb().FindInt(ActKey::CounterA), a + 5);
        EXPECT_EQ(t.Weights(t.template Node<Child::MIDDLE_RANGE_ACTION>()), weights);
    }
}

TYPED_TEST(ChildRanges, TheShortRangeWeighsFromTheApproachWeight)
{
    auto& t = *this;
    const auto firstRun = [](uint32_t enemies) {
        return [enemies](Bb& bb) {
            bb.GetFloat(ActKey::TargetDistance) = 200.0f;
            bb.GetInt(ActKey::CounterA) = 0;
            bb.GetUInt(ActKey::ActiveEnemyCount) = enemies;
            bb.GetFloat(ActKey::NearestEnemyDistance) = 1000.0f;
        };
    };
    t.DecideFrom(firstRun(1), {{65000, 65535}, {0, 65535}});
    EXPECT_EQ(t.Weights(t.template Node<Child::SHORT_RANGE_ACTION>()), (std::vector<int32_t>{-15, 10, 5}));
    t.DecideFrom(firstRun(2), {{65000, 65535}, {0, 65535}});
    EXPECT_EQ(t.Weights(t.template Node<Child::SHORT_RANGE_ACTION>()), (std::vector<int32_t>{-7, 18, 5}));
    EXPECT_EQ(t.bb().FindInt(ActKey::CounterA), 13);
}

// The girls warp at a height beyond 250 before any other combat choice;
// BOY_K has no such reset and chooses by distance.
TYPED_TEST(ChildRanges, TheGirlsWarpAwayFromAHighTarget)
{
    auto& t = *this;
    for (const float height : {250.1f, -250.1f}) {
        SCOPED_TRACE(height);
        const auto d = t.DecideFrom([height](Bb& bb) { bb.GetFloat(ActKey::TargetHeightOffset) = height; },
                                    {{36000, 45000}, {0, 65535}, {0, 65535}});
        if (t.IsBoy()) {
            EXPECT_EQ(d.moveState, ChildAct::STAND) << d.node;
            EXPECT_EQ(t.bb().FindInt(ActKey::CounterD), 6);
            continue;
        }
        EXPECT_EQ(d.moveState, ChildAct::WARP_RANDOM) << d.node;
        EXPECT_FLOAT_EQ(d.moveTime, 1.5f + 1.5f * t.P(0));
        EXPECT_FLOAT_EQ(d.distance, 400.0f + 150.0f * t.P(1));
        EXPECT_FLOAT_EQ(d.angle, 270.0f * t.P(2) - 135.0f);
        EXPECT_EQ(t.bb().FindInt(ActKey::CounterD), 5);
    }
    const auto d = t.DecideFrom([](Bb& bb) { bb.GetFloat(ActKey::TargetHeightOffset) = 250.0f; },
                                {{36000, 45000}, {0, 65535}});
    EXPECT_EQ(d.moveState, ChildAct::STAND) << d.node;
}

// A crowd: another enemy nearer than 80. Ahead within 45 degrees either
// way backs away, else sideways; GIRL_G has no crowd check.
TYPED_TEST(ChildRanges, ACrowdedChildStepsAside)
{
    auto& t = *this;
    const bool checks = TypeParam::kConstants.lists != CharacterAct::GroupD::Kind::kGirlG;
    const struct {
        float distance, bearing;
        int32_t act;
    } rows[] = {
        {79.9f, 44.9f, ChildAct::MOVE_BACK}, {79.9f, 45.0f, ChildAct::MOVE_LEFT},
        {79.9f, -45.0f, ChildAct::MOVE_LEFT}, {79.9f, -44.9f, ChildAct::MOVE_BACK},
        {80.0f, 0.0f, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bearing);
        // The middle range with two enemies weighs -2, 20, 20, 15, 10, 23:
        // this draw stands there.
        const auto d = t.DecideFrom(
            [&](Bb& bb) {
                bb.GetUInt(ActKey::ActiveEnemyCount) = 2;
                bb.GetFloat(ActKey::NearestEnemyDistance) = row.distance;
                bb.GetFloat(ActKey::NearestEnemyBearing) = row.bearing;
            },
            {{32000, 40000}, {0, 65535}});
        if (checks && row.act >= 0) {
            EXPECT_EQ(d.moveState, row.act) << d.node;
            EXPECT_FLOAT_EQ(d.moveTime, 2.5f + t.P(0));
            EXPECT_EQ(d.draws, 1);
        } else {
            EXPECT_EQ(d.moveState, ChildAct::STAND) << d.node;
            EXPECT_EQ(t.bb().FindInt(ActKey::CounterD), 6);
        }
    }
    // One enemy alone is never crowded.
    const auto alone = t.DecideFrom([](Bb& bb) { bb.GetFloat(ActKey::NearestEnemyDistance) = 10.0f; },
                                    {{36000, 45000}, {0, 65535}});
    EXPECT_EQ(alone.moveState, ChildAct::STAND) << alone.node;
    EXPECT_EQ(t.bb().FindInt(ActKey::CounterD), 6);
}

}  // namespace

// KILLER's lost-target search in the 60 Hz fake world: after a fire
// hitback it stands, relights its torch, looks around, counts down and
// warps near its target; a target that comes near ends the search.
#include "act/group_e/killer/killer_nodes.h"

#include <gtest/gtest.h>

#include <set>

#include "prg/act/group_e/killer/killer_tree_rig.h"

namespace {

using namespace killertest;

class KillerLostTargetTest : public KillerTreeRig {};

TEST_F(KillerLostTargetTest, ASearchStepHoldsTheStandUntilTheTargetComesNear)
{
    struct Row {
        const char* name;
        float flat;
        float angle;
        const char* mode;
    };
    const Row rows[] = {
        {"399.9 away", 399.9f, 170.0f, "KILLER_COMBAT_MODE"},
        {"400 away at 70 degrees", 400.0f, 70.0f, "KILLER_FIRE_HITBACK_MODE"},
        {"400 away at 64 degrees", 400.0f, 64.0f, "KILLER_COMBAT_MODE"},
        {"no target", -1.0f, 0.0f, "KILLER_COMBAT_MODE"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        killer->blackboard.GetInt(KeysE::kKindCounter) = 50;
        const Decision d = DecideKiller(KillerAct::LOST_STAND, 1000.0f, [&](Bb& bb) {
            bb.GetInt(KeysE::kMode) = Mode("KILLER_FIRE_HITBACK_MODE");
            bb.GetFloat(KeysE::kActTimer) = 2.0f;
            bb.GetFloat(KeysE::kTargetFlatDistance) = row.flat;
            bb.GetFloat(KeysE::kTargetAngle) = row.angle;
        });
        EXPECT_EQ(d.node, KillerNodeName("LOST_CHECK_STATS"));
        EXPECT_EQ(d.moveState, KillerAct::LOST_STAND) << "the stand runs out first";
        EXPECT_EQ(d.mode, Mode(row.mode));
        EXPECT_EQ(Int(KeysE::kKindCounter), 49);
    }
}

TEST_F(KillerLostTargetTest, TheSearchLoopCountsDownAndWarpsNearTheTarget)
{
    ASSERT_NE(AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}), nullptr);
    Character::CharacterObject* k =
        Spawn(CharacterAct::KILLER_ComBehavior::kKillerType, Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f}, 180.0f);
    ASSERT_NE(k, nullptr);
    Bb& bb = k->blackboard;
    bb.GetInt(KeysE::kMacroRequest) = MacroId("KILLER_FIRE_HITBACK");
    // The hitback put the torch out.
    bb.GetInt(KeysE::kKindState) = 0;
    const int32_t lost = Mode("KILLER_FIRE_HITBACK_MODE");
    std::set<int32_t> acts;
    int32_t previousCounter = -1;
    int32_t previousAct = -1;
    int32_t decrements = 0;
    int32_t warps = 0;
    bool found = false;
    for (int32_t step = 0; step < 1000 && !found; ++step) {
        Step();
        const int32_t act = bb.FindInt(KeysE::kAct);
        const int32_t counter = bb.FindInt(KeysE::kKindCounter);
        acts.insert(act);
        if (step > 0 && bb.FindInt(KeysE::kMode) != lost) {
            // Placed facing its target 350 to 500 away, KILLER sees it
            // during the look-around that follows the relit torch.
            EXPECT_EQ(warps, 1) << "step " << step;
            EXPECT_EQ(act, KillerAct::LOST_LOOK_AROUND) << "step " << step;
            EXPECT_EQ(bb.FindInt(KeysE::kMode), Mode("KILLER_COMBAT_MODE"));
            found = true;
        } else if (step > 0) {
            if (act == KillerAct::SAFE_WARP && previousAct != KillerAct::SAFE_WARP) {
                ++warps;
                EXPECT_EQ(previousCounter, 0) << "step " << step;
                EXPECT_GE(counter, 200);
                EXPECT_LE(counter, 400);
                EXPECT_GE(bb.FindFloat(KeysE::kWarpDistance), 350.0f);
                EXPECT_LE(bb.FindFloat(KeysE::kWarpDistance), 500.0f);
                EXPECT_GE(bb.FindFloat(KeysE::kWarpAngle), -180.0f);
                EXPECT_LE(bb.FindFloat(KeysE::kWarpAngle), 180.0f);
            } else if (counter != previousCounter) {
                EXPECT_EQ(counter, previousCounter - 1) << "step " << step;
                EXPECT_NE(previousAct, KillerAct::SAFE_WARP) << "no countdown during the warp, step " << step;
                ++decrements;
            }
        }
        previousCounter = counter;
        previousAct = act;
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(warps, 1);
    EXPECT_GE(decrements, 200) << "from its first value down to 0";
    for (int32_t act : {KillerAct::LOST_STAND, KillerAct::FIRE_ON, KillerAct::LOST_LOOK_AROUND, KillerAct::SAFE_WARP})
        EXPECT_EQ(acts.count(act), 1u) << "act " << act;
    EXPECT_EQ(bb.FindInt(KeysE::kKindState), 1) << "FIRE_ON relit the torch";
}

}  // namespace

// ISAME_LOW's decisions: Decide on an installed behaviour with the keys set
// directly (the committed act, no time left, the target 1000 away), the
// draws scripted and counted.
#include "act/group_e/isame_low/isame_low_nodes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "act/act_time.h"
#include "character/act/blackboard.h"
#include "act/group_e/group_e_keys.h"
#include "character/act/act_macro_data_behavior.h"
#include "support/act/fake_character_world.h"

namespace {

namespace KeysE = CharacterAct::KeysE;
namespace IsameLowAct = CharacterAct::ISAME_LOW_ComBehavior::IsameLowAct;
using Bb = Act::Blackboard;
using CharacterAct::ISAME_LOW_ComBehavior::kIsameLowType;
using testsupport::DrawRange;

constexpr DrawRange kLowAny{0, 65535};

class IsameLowTreeTest : public testsupport::FakeCharacterWorld {
public:
    using FakeCharacterWorld::HoldActions;

protected:
    void SetUp() override
    {
        FakeCharacterWorld::SetUp();
        low = Spawn(kIsameLowType, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        ASSERT_NE(low, nullptr);
        ASSERT_NE(HostOf(low), nullptr);
    }

    Decision DecideFrom(int32_t act, const std::function<void(Bb&)>& change, const std::vector<DrawRange>& draws = {})
    {
        EXPECT_TRUE(testsupport::FindDraws(draws)) << "no generator state gives these draws";
        peeked = testsupport::PeekDraws(static_cast<int32_t>(draws.size()) + 2);
        return Decide(low, [&](Bb& bb) {
            bb.GetInt(Act::Keys::CurrentAct) = act;
            bb.GetFloat(KeysE::kActTimer) = 0.0f;
            bb.GetFloat(KeysE::kTargetFlatDistance) = 1000.0f;
            if (change)
                change(bb);
        });
    }
    float Peeked(size_t i) const { return testsupport::DrawValueOf(peeked.at(i)); }

    Character::CharacterObject* low = nullptr;
    std::vector<uint16_t> peeked;
};

TEST_F(IsameLowTreeTest, InstallationStartsWithInitForTwoSeconds)
{
    const Bb& bb = low->blackboard;
    EXPECT_EQ(bb.FindInt(KeysE::kAttackUrge), 0);
    EXPECT_EQ(bb.FindInt(KeysE::kApproachUrge), 0);
    EXPECT_EQ(bb.FindInt(KeysE::kWaitUrge), 0);
    const auto* root = static_cast<Act::CompositeBehaviorNode*>(HostOf(low)->comRoot);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetChildCount(), 6);
    EXPECT_NE(HostOf(low)->moveRoot, nullptr);
    EXPECT_NE(HostOf(low)->padControlRoot, nullptr);
}

TEST_F(IsameLowTreeTest, TooNearOrTooFarWarpsToARandomPointInView)
{
    for (const float flat : {599.9f, 1400.1f, -1.0f}) {
        SCOPED_TRACE(flat);
        const Decision d = DecideFrom(IsameLowAct::STAND, [&](Bb& bb) { bb.GetFloat(KeysE::kTargetFlatDistance) = flat; },
                                      {kLowAny, kLowAny, kLowAny});
        EXPECT_EQ(d.moveState, IsameLowAct::WARP_RANDOM);
        EXPECT_EQ(d.moveTime, 1.0f);
        EXPECT_FLOAT_EQ(d.distance, Peeked(0) * 400.0f + 600.0f);
        EXPECT_FLOAT_EQ(d.angle, Peeked(1) * 80.0f - 40.0f);
        EXPECT_FLOAT_EQ(d.height, Peeked(2) * 400.0f);
        EXPECT_EQ(d.draws, 3);
    }
    const Decision d = DecideFrom(IsameLowAct::STAND, [](Bb& bb) { bb.GetFloat(KeysE::kTargetFlatDistance) = 1400.0f; },
                                  {{65535, 65535}, kLowAny});
    EXPECT_NE(d.moveState, IsameLowAct::WARP_RANDOM) << "1400 is within the band";
}

TEST_F(IsameLowTreeTest, OverlapStepsAwayFromTheNeighboursSide)
{
    struct Row {
        float angle;
        int32_t act;
        float time;
    };
    for (const Row& row : {Row{10.0f, IsameLowAct::MOVE_LEFT, 5.6670003f}, Row{-10.0f, IsameLowAct::MOVE_RIGHT, 5.0f},
                           Row{0.0f, IsameLowAct::STAND, 0.0f}}) {
        SCOPED_TRACE(row.angle);
        const Decision d = DecideFrom(IsameLowAct::STAND, [&](Bb& bb) {
            bb.GetUInt(KeysE::kCountedCount) = 2;
            bb.GetFloat(KeysE::kNearestOtherDistance) = 179.0f;
            bb.GetFloat(KeysE::kNearestOtherAngle) = row.angle;
        });
        EXPECT_EQ(d.node, "CharacterAct::ISAME_LOW_ComBehavior::OVERLAP_CHECK");
        EXPECT_EQ(d.moveState, row.act) << "at 0 the act is kept";
        EXPECT_EQ(d.moveTime, row.time);
        EXPECT_EQ(d.draws, 0);
    }
}

TEST_F(IsameLowTreeTest, TheFreeChoiceDrawsASideStepOrAStand)
{
    struct Row {
        const char* name;
        int32_t act;
        DrawRange pick;
        DrawRange second;
        float expected;  // < 0: r + 2
    };
    const Row rows[] = {
        {"t 29: left, k 2", IsameLowAct::MOVE_LEFT, {19000, 19000}, {65535, 65535}, 2 * 4.3f + 1.367f},
        {"t 30: right, k 0", IsameLowAct::MOVE_RIGHT, {19661, 19661}, {0, 0}, 1.367f},
        {"t 59: right, k 1", IsameLowAct::MOVE_RIGHT, {39000, 39000}, {30000, 30000}, 3.633f + 1.367f},
        {"t 60: stand", IsameLowAct::STAND, {39322, 39322}, kLowAny, -1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Decision d = DecideFrom(IsameLowAct::STAND, {}, {row.pick, row.second});
        EXPECT_EQ(d.moveState, row.act);
        EXPECT_FLOAT_EQ(d.moveTime, row.expected < 0.0f ? Peeked(1) + 2.0f : row.expected);
        EXPECT_EQ(d.draws, 2);
    }
    // Right after a side step neither side step passes: the root stands.
    const Decision d = DecideFrom(IsameLowAct::MOVE_LEFT, {}, {{0, 0}, kLowAny});
    EXPECT_EQ(d.node, "CharacterAct::ISAME_LOW_ComBehavior::STAND");
    EXPECT_EQ(d.moveState, IsameLowAct::STAND);
    EXPECT_FLOAT_EQ(d.moveTime, Peeked(1) + 2.0f);
}

TEST_F(IsameLowTreeTest, MacrosStartTheEventStandsAndTheDeathInEventMode)
{
    const char* macros[] = {"ISAME_LOW_STAND1", "ISAME_LOW_STAND2", "ISAME_LOW_STAND3",
                            "ISAME_LOW_STAND4", "ISAME_LOW_STAND5", "ISAME_LOW_DEAD"};
    for (int32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(macros[i]);
        const Decision d = DecideFrom(IsameLowAct::STAND, [&](Bb& bb) { bb.GetInt(KeysE::kMacroRequest) = MacroId(macros[i]); });
        EXPECT_EQ(d.moveState, IsameLowAct::EVENT_STAND1 + i);
        EXPECT_EQ(d.moveTime, Act::kNoTimeLimit);
        EXPECT_EQ(d.mode, ModeId("ISAME_LOW_EVENT_MODE"));
        EXPECT_EQ(d.macro, -1);
    }
    // The event act is held until its time is expired; then the normal mode.
    Decision d = DecideFrom(IsameLowAct::EVENT_STAND1, [&](Bb& bb) {
        bb.GetInt(KeysE::kMode) = ModeId("ISAME_LOW_EVENT_MODE");
        bb.GetFloat(KeysE::kActTimer) = Act::kNoTimeLimit;
    });
    EXPECT_EQ(d.node, "CharacterAct::ISAME_LOW_ComBehavior::CHECK_EVENT_END");
    d = DecideFrom(IsameLowAct::EVENT_STAND1, [&](Bb& bb) { bb.GetInt(KeysE::kMode) = ModeId("ISAME_LOW_EVENT_MODE"); },
                   {kLowAny, kLowAny});
    EXPECT_EQ(d.mode, ModeId("ISAME_LOW_NORMAL_MODE"));
}

TEST_F(IsameLowTreeTest, AMacroIndexPastTheListIsClearedAndFails)
{
    Bb bb;
    CharacterAct::ISAME_LOW_ComBehavior::CHECK_EVENT_BEGIN begin;
    bb.GetInt(KeysE::kMacroRequest) = 6;
    bb.GetInt(KeysE::kAct) = IsameLowAct::STAND;
    EXPECT_TRUE(begin.Check(bb));
    EXPECT_EQ(begin.Run(bb), Act::kBehaviorFailure);
    EXPECT_EQ(bb.FindInt(KeysE::kMacroRequest), -1);
    EXPECT_EQ(bb.FindInt(KeysE::kAct), IsameLowAct::STAND);
    bb.GetInt(KeysE::kMacroRequest) = 5;
    EXPECT_EQ(begin.Run(bb), Act::kBehaviorSuccess);
    EXPECT_EQ(bb.FindInt(KeysE::kAct), IsameLowAct::EVENT_DEAD);
}

TEST_F(IsameLowTreeTest, PadControlAsksForTestOnlyWithBothActionsHeld)
{
    SetPadControl(low, true);
    HoldActions({9});
    Decision d = DecideFrom(IsameLowAct::MOVE_LEFT, {});
    EXPECT_EQ(d.node, "CharacterAct::ISAME_LOW_ComBehavior::PAD_CONTROL");
    EXPECT_EQ(d.moveState, IsameLowAct::STAND);
    EXPECT_EQ(d.moveTime, 0.0f);
    HoldActions({9, 16});
    d = DecideFrom(IsameLowAct::MOVE_LEFT, {});
    EXPECT_EQ(d.moveState, IsameLowAct::TEST);
    EXPECT_EQ(d.moveTime, 0.0f);
}

}  // namespace

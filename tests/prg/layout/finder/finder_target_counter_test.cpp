// The target counter's lamps: lighting one by one, the common full
// animation from five targets, leaving full mode when the Finder is
// lowered, and the reset frame; the Morrowvane lamp binds only its root.
#include "layout/finder/finder_target_counter.h"

#include <string>
#include <vector>

#include "prg/layout/finder/finder_parts_fixture.h"

namespace {

using Layout::FinderHudState;
using Layout::FinderTargetCounter;
using Layout::FinderTargetCountLamp;

class FinderTargetCounterTest : public finderparts::FinderPartsFixture {
protected:
    void SetUp() override
    {
        FinderPartsFixture::SetUp();
        Build();
        player->RaiseFinder();
        counter = std::make_unique<FinderTargetCounter>(Instance());
    }
    void TearDown() override
    {
        counter.reset();
        FinderPartsFixture::TearDown();
    }
    void Count(int32_t count)
    {
        FinderHudState state;
        state.lockCount = static_cast<uint8_t>(count);
        counter->Update(state);
    }
    std::vector<int32_t> LampStates() const
    {
        std::vector<int32_t> states;
        for (int32_t n = 1; n <= FinderTargetCounter::kLampCount; ++n)
            states.push_back(counter->GetLamp(n)->GetState());
        return states;
    }
    // Runs every animation through the end of the lamps' short animations.
    void EndShort() { RunToEnd(); }
    void EndIn() { RunToEnd(testsupport::kFinderPartGaugeFrames); }
    static std::string Lamp(int32_t n, const char* step) { return "bonji_set" + std::to_string(n) + "_" + step; }

    std::unique_ptr<FinderTargetCounter> counter;
};

using States = std::vector<int32_t>;

TEST_F(FinderTargetCounterTest, ThreeTargetsLightThreeLampsThatEachGoToTheirLoop)
{
    Count(3);
    EXPECT_EQ(LampStates(), (States{1, 1, 1, 0, 0}));
    for (int32_t n = 1; n <= 3; ++n)
        EXPECT_EQ(Running(Lamp(n, "in").c_str()), 1) << n;
    EXPECT_EQ(Running(Lamp(4, "in").c_str()), 0);
    EndIn();
    Count(3);
    EXPECT_EQ(LampStates(), (States{2, 2, 2, 0, 0}));
    for (int32_t n = 1; n <= 3; ++n)
        EXPECT_EQ(Running(Lamp(n, "loop").c_str()), 1) << n;
}

TEST_F(FinderTargetCounterTest, FiveTargetsRunTheFullAnimationInsteadOfTheLastLamps)
{
    Count(3);
    EndIn();
    Count(3);
    Count(5);
    EXPECT_TRUE(counter->IsFull());
    EXPECT_EQ(LampStates(), (States{4, 4, 4, 4, 4}));
    EXPECT_EQ(Running("target_counter_full_in"), 1);
    EXPECT_EQ(Running(Lamp(4, "in").c_str()), 0) << "lamps 4 and 5 never play their own in";
    EndShort();
    Count(5);
    EXPECT_EQ(LampStates(), (States{5, 5, 5, 5, 5}));
    EXPECT_EQ(Running("target_counter_full_loop"), 1);
    EXPECT_EQ(Running(Lamp(5, "in").c_str()), 0);

    Count(2);
    EXPECT_FALSE(counter->IsFull());
    EXPECT_EQ(LampStates(), (States{6, 6, 6, 6, 6}));
    EXPECT_EQ(Running("target_counter_full_out"), 1);
    EndShort();
    Count(2);
    EXPECT_EQ(LampStates(), (States{2, 2, 0, 0, 0})) << "the first two loop, the others go out";
    EXPECT_EQ(Running(Lamp(1, "loop").c_str()), 1);
    EXPECT_EQ(Running(Lamp(3, "out").c_str()), 1);
}

TEST_F(FinderTargetCounterTest, LoweringTheFinderLeavesFullModeAtOnce)
{
    Count(5);
    EndShort();
    Count(5);
    ASSERT_EQ(LampStates(), (States{5, 5, 5, 5, 5}));
    player->LowerFinder();
    Count(5);
    EXPECT_FALSE(counter->IsFull());
    EXPECT_EQ(LampStates(), (States{6, 6, 6, 6, 6})) << "even though the count still says 5";
    EndShort();
    Count(5);
    EXPECT_EQ(LampStates(), (States{2, 2, 2, 2, 2})) << "the lamps go to their own loops";
    Count(5);
    EXPECT_FALSE(counter->IsFull()) << "full mode comes back only with a change of count";
}

TEST_F(FinderTargetCounterTest, ResetHoldsFrameFortyOfEveryLampsIn)
{
    Count(3);
    counter->Reset();
    EXPECT_EQ(counter->GetShownCount(), 0);
    EXPECT_EQ(LampStates(), (States{0, 0, 0, 0, 0}));
    for (int32_t n = 1; n <= FinderTargetCounter::kLampCount; ++n)
        EXPECT_FLOAT_EQ(Frame(Lamp(n, "in").c_str()), 40.0f) << n;
    Count(0);
    for (int32_t n = 1; n <= FinderTargetCounter::kLampCount; ++n)
        EXPECT_FLOAT_EQ(Frame(Lamp(n, "in").c_str()), 40.0f) << "a count of 0 leaves lamp " << n;
}

TEST_F(FinderTargetCounterTest, TheMorrowvaneLampBindsOnlyItsRoot)
{
    Layout::FinderMorrowvaneLamp lamp(Instance());
    EXPECT_EQ(lamp.GetRootPane(), Pane("morrow_lamp_all"));
    EXPECT_EQ(counter->GetRootPane(), Pane("target_counter_all"));
    lamp.Update(FinderHudState{});
    EXPECT_TRUE(Visible("morrow_lamp_all"));
}

}  // namespace

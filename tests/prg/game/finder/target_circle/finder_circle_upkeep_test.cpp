// The circle upkeep's decisions: display modes, the lock candidate and the
// lock sounds.
#include <gtest/gtest.h>

#include <vector>

#include "game/finder/target_circle/finder_circle_upkeep.h"

namespace {

using namespace Game::Player;

TEST(FinderCircleUpkeep, DisplayModesShowTheirLevels)
{
    struct Case {
        int32_t mode;
        bool shown[5];  // levels 3..7
    } cases[] = {
        {0, {true, true, true, true, true}},
        {1, {false, true, true, false, false}},
        {2, {false, false, true, false, false}},
        {3, {false, false, false, false, false}},
    };
    for (const Case& c : cases)
        for (int32_t level = 3; level <= 7; ++level)
            EXPECT_EQ(IsShownByDisplayMode(c.mode, level), c.shown[level - 3]) << c.mode << " level " << level;
}

TEST(FinderCircleUpkeep, CandidateByMeasure)
{
    struct Case {
        const char* name;
        std::vector<CandidateCircle> circles;
        int32_t chosen;
    } cases[] = {
        {"110 px is taken", {{1070.0f, 540.0f, 10.0f}}, 0},
        {"111 px is not", {{1071.0f, 540.0f, 10.0f}}, -1},
        {"equal measures: the first", {{1000.0f, 540.0f, 5.0f}, {920.0f, 540.0f, 5.0f}}, 0},
        {"a radius over the centre wins", {{965.0f, 540.0f, 1.0f}, {1000.0f, 540.0f, 60.0f}}, 1},
        {"not selectable", {{960.0f, 540.0f, 10.0f, false}, {1000.0f, 540.0f, 5.0f}}, 1},
        {"outside the frame", {{960.0f, 540.0f, 10.0f, true, false}}, -1},
        {"none", {}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseCandidate(c.circles.data(), static_cast<int32_t>(c.circles.size())), c.chosen) << c.name;
    EXPECT_FLOAT_EQ(CandidateMeasure(1000.0f, 540.0f, 60.0f), -60.0f);
    EXPECT_FLOAT_EQ(CandidateMeasure(1000.0f, 540.0f, 39.0f), 40.0f);
}

TEST(FinderCircleUpkeep, LockSoundsOnTheZeroTransitions)
{
    struct Case {
        int32_t before;
        int32_t after;
        int32_t sound;
    } cases[] = {{0, 1, 25606}, {0, 3, 25606}, {2, 0, 25607}, {2, 3, 0}, {0, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(LockTransitionSound(c.before, c.after), c.sound) << c.before << "->" << c.after;
}

}  // namespace

// How long a wait polls, from when its hand-offs came: quick ones keep the
// longest poll, ones long after any poll shrink it to the floor, and a wait
// whose hand-offs are quick again (even when it slept through them) gets
// the longest poll back.
#include "qmx/task/poll_budget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using qmx::task::detail::CPollBudget;
using qmx::task::detail::kLateFactor;
using qmx::task::detail::kMinimumPollNanoseconds;

constexpr int64_t kLongest = 20'000;
// A hand-off a frame later: no poll catches it.
constexpr int64_t kNextFrame = 16'000'000;

TEST(PollBudget, ThePollFollowsWhenTheHandOffsCame)
{
    struct Case {
        const char* name;
        int64_t maximum;
        std::vector<int64_t> elapsed;  // the hand-offs, in order
        int64_t limit;                 // the poll after them
    } cases[] = {
        {"a new budget polls the longest", kLongest, {}, kLongest},
        {"quick hand-offs never raise it past the longest", kLongest, {200, 50, 19'999, 0}, kLongest},
        // A lone late one is a wake held up, not a change of pattern.
        {"one late hand-off among quick ones changes nothing", kLongest,
         {300, kNextFrame, 300, kNextFrame, 300}, kLongest},
        {"the second late one in a row halves it", kLongest, {kNextFrame, kNextFrame}, kLongest / 2},
        {"late hand-offs bring it down to the floor and no further", kLongest,
         std::vector<int64_t>(12, kNextFrame), kMinimumPollNanoseconds},
        {"a quick one after late ones doubles it", kLongest,
         {kNextFrame, kNextFrame, kNextFrame, kNextFrame, 300}, kLongest / 4},
        // A waiter that slept has its hand-off a few wakes after it came.
        {"woken a few wakes late still counts as quick", kLongest,
         {kNextFrame, kNextFrame, kNextFrame, kLateFactor * kLongest}, kLongest / 2},
        {"later than that counts as late", kLongest,
         {kNextFrame, kNextFrame, kLateFactor * kLongest + 1}, kLongest / 4},
        {"from the floor a few quick hand-offs give the longest back", kLongest,
         {kNextFrame, kNextFrame, kNextFrame, kNextFrame, kNextFrame, kNextFrame, kNextFrame, 5'000,
          5'000, 5'000, 5'000, 5'000},
         kLongest},
        {"a longest below the floor is the floor", 10, {0, kNextFrame}, kMinimumPollNanoseconds},
    };
    for (const Case& c : cases) {
        CPollBudget budget;
        budget.Initialize(c.maximum);
        for (int64_t elapsed : c.elapsed)
            budget.RecordElapsed(elapsed);
        EXPECT_EQ(budget.Limit(), c.limit) << c.name;
        EXPECT_GE(budget.Limit(), kMinimumPollNanoseconds) << c.name;
        EXPECT_LE(budget.Limit(), budget.Maximum()) << c.name;
    }
}

TEST(PollBudget, RecordTimesTheWaitFromItsStart)
{
    // Waits that started a frame ago came late; one that started now did not.
    CPollBudget budget;
    budget.Initialize(kLongest);
    budget.Record(CPollBudget::Now() - kNextFrame);
    budget.Record(CPollBudget::Now() - kNextFrame);
    EXPECT_EQ(budget.Limit(), kLongest / 2);
    budget.Record(CPollBudget::Now());
    EXPECT_EQ(budget.Limit(), kLongest);
}

}  // namespace

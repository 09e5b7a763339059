#include "app/frame_limiter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A scripted engine timer: every read advances it by one tick, a sleep by
// the units slept; it can be set to jump back once.
class ScriptedClock final : public Game::FrameLimiterClock {
public:
    ScriptedClock(int64_t start, int64_t unitTicks) : m_now(start), m_unitTicks(unitTicks) {}

    int64_t Now() override
    {
        ++m_reads;
        if (m_jumpAtRead == m_reads)
            m_now = m_jumpTo;
        return m_now++;
    }
    void SleepTwoMicrosecondUnits(int64_t units) override
    {
        sleeps.push_back(units);
        m_now += units * m_unitTicks;
    }
    void JumpBackAt(int32_t read, int64_t to)
    {
        m_jumpAtRead = read;
        m_jumpTo = to;
    }
    int64_t Peek() const { return m_now; }

    std::vector<int64_t> sleeps;

private:
    int64_t m_now;
    int64_t m_unitTicks;
    int32_t m_reads = 0;
    int32_t m_jumpAtRead = -1;
    int64_t m_jumpTo = 0;
};

TEST(FrameLimiterTest, AMinimisedPassEndsOneFourHundredEightiethEarly)
{
    struct Case {
        const char* name;
        int64_t tickRate;
        int64_t alreadySpent;  // ticks the pass took before the limiter
    };
    const Case cases[] = {
        {"100 ns ticks, fresh pass", 10000000, 0},
        {"nanosecond ticks, half a period spent", 1000000000, 8333333},
        {"microsecond ticks, fresh pass", 1000000, 0},
    };
    for (const Case& c : cases) {
        const int64_t period = c.tickRate / 60;
        const int64_t margin = c.tickRate / 480;
        const int64_t unit = c.tickRate / 500000;
        int64_t start = 1000;
        ScriptedClock clock(start + c.alreadySpent, unit);
        Game::RunFrameLimiter(&start, c.tickRate, 60, clock);

        const int64_t elapsed = clock.Peek() - 1 - start;
        EXPECT_GE(elapsed + margin, period) << c.name;
        // It stops at the first reading past the mark: within one sleep unit
        // and the timer's own reads.
        EXPECT_LT(elapsed + margin, period + unit + 16) << c.name;
        ASSERT_FALSE(clock.sleeps.empty()) << c.name;
        // The first sleep is what remains to the mark, in 2-microsecond units
        // (a fresh pass reads the timer once more first: no time had passed).
        const int64_t spent = c.alreadySpent > 0 ? c.alreadySpent : 1;
        EXPECT_EQ(clock.sleeps.front(), (period - spent - margin) / unit) << c.name;
    }
}

TEST(FrameLimiterTest, APassThatTookAFullPeriodIsNotHeld)
{
    const int64_t rate = 10000000;
    int64_t start = 0;
    ScriptedClock clock(rate / 60, rate / 500000);
    Game::RunFrameLimiter(&start, rate, 60, clock);
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_EQ(start, 0);
}

TEST(FrameLimiterTest, ATimerThatGoesBackwardsRestartsTheCount)
{
    const int64_t rate = 10000000;
    const int64_t unit = rate / 500000;
    const int64_t margin = rate / 480;
    // Behind the start from the first reading: the start becomes now.
    {
        int64_t start = 50000;
        ScriptedClock clock(10000, unit);
        Game::RunFrameLimiter(&start, rate, 60, clock);
        EXPECT_EQ(start, 10000);
        EXPECT_GE(clock.Peek() - 1 - start + margin, rate / 60);
    }
    // Backwards after the first sleep: only what remained of the period at
    // the jump is still waited for, counted from the new reading.
    {
        int64_t start = 0;
        ScriptedClock clock(100000, unit);
        clock.JumpBackAt(2, -500);
        Game::RunFrameLimiter(&start, rate, 60, clock);
        EXPECT_EQ(start, -500);
        const int64_t remainingAtJump = rate / 60 - 100000;
        const int64_t elapsed = clock.Peek() - 1 - start;
        EXPECT_GE(elapsed + margin, remainingAtJump);
        EXPECT_LT(elapsed + margin, remainingAtJump + unit + 16);
    }
}

TEST(FrameLimiterTest, NothingIsHeldWithoutARate)
{
    int64_t start = 0;
    ScriptedClock clock(0, 1);
    Game::RunFrameLimiter(&start, 0, 60, clock);
    Game::RunFrameLimiter(&start, 10000000, 0, clock);
    EXPECT_TRUE(clock.sleeps.empty());
}

}  // namespace

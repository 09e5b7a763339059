// Taking several units at once: never more than there are or than asked,
// and the units left are still there for a wait. Sleepers with and without
// a time limit (which sleep in different ways) each get a unit a release
// brings. Polling for a unit: a poller takes what comes within its time,
// and a unit a release left to a poller still reaches a sleeper when the
// poller went elsewhere. A run of releases wakes each sleeper once, not once
// a release while the woken thread is still on its way, and every unit
// reaches a taker whatever the mix of pollers and sleepers, also when each
// release waits for its unit to be taken before the next.
#include "qmgl/core/native_semaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <thread>
#include <vector>

#include "qmgl/core/native_event.h"


namespace {

using qmgl::NativeSemaphore;
using qmgl::WaitResult;

TEST(NativeSemaphore, TakeUpToTakesWhatThereIsAndLeavesTheRest)
{
    struct Case {
        int32_t units, ask, taken;
    } cases[] = {
        {5, 3, 3}, {3, 3, 3}, {2, 7, 2}, {0, 4, 0}, {4, 0, 0}, {4, -1, 0},
    };
    for (const Case& c : cases) {
        NativeSemaphore semaphore(c.units, 16);
        ASSERT_TRUE(semaphore.IsValid());
        EXPECT_EQ(semaphore.TakeUpTo(c.ask), c.taken) << c.units << " units, asked " << c.ask;
        for (int32_t left = c.units - c.taken; left > 0; --left)
            EXPECT_EQ(semaphore.Wait(0), WaitResult::Signaled) << c.units << " units, asked " << c.ask;
        EXPECT_EQ(semaphore.Wait(0), WaitResult::TimedOut) << c.units << " units, asked " << c.ask;
    }
    // Units taken are room again below the maximum.
    NativeSemaphore full(4, 4);
    EXPECT_FALSE(full.Release(1));
    EXPECT_EQ(full.TakeUpTo(2), 2);
    EXPECT_TRUE(full.Release(2));
    EXPECT_FALSE(full.Release(1));
}

// Time enough for any poll here to see a unit released on another thread.
constexpr int64_t kSemaphoreLongPollNanoseconds = 2'000'000'000;
// A wait that ends a test instead of hanging it when a wake went missing.
constexpr uint32_t kHangLimitMilliseconds = 10000;

TEST(NativeSemaphore, ReleasesReachSleepersWithAndWithoutATimeLimit)
{
    // Every sleeper must come back with a unit, whichever kind sleeps and
    // whether the units come one release at a time or in one release; no
    // unit is taken twice (the semaphore is empty afterwards).
    struct Case {
        const char* name;
        uint32_t untimed, timed;
        bool oneRelease;
    } cases[] = {
        {"one untimed sleeper", 1, 0, false},
        {"untimed sleepers, units one by one", 4, 0, false},
        {"untimed sleepers, all units at once", 4, 0, true},
        {"both kinds, units one by one", 3, 3, false},
        {"both kinds, all units at once", 3, 3, true},
        {"timed sleepers only", 0, 3, true},
    };
    for (const Case& c : cases) {
        const uint32_t sleepers = c.untimed + c.timed;
        NativeSemaphore semaphore(0, 16);
        std::latch started(sleepers);
        std::atomic<uint32_t> back{0};
        std::atomic<uint32_t> failed{0};
        qmgl::NativeEvent allBack(false, false);
        std::vector<std::thread> threads;
        for (uint32_t i = 0; i < sleepers; ++i) {
            const uint32_t limit = i < c.untimed ? qmgl::kInfiniteWait : kHangLimitMilliseconds;
            threads.emplace_back([&, limit] {
                started.count_down();
                if (semaphore.Wait(limit) != WaitResult::Signaled)
                    failed.fetch_add(1);
                if (back.fetch_add(1) + 1 == sleepers)
                    allBack.Set();
            });
        }
        // Most sleepers are asleep by the end of the pause, the others on
        // their way: either way the units must reach them.
        started.wait();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (c.oneRelease) {
            ASSERT_TRUE(semaphore.Release(static_cast<int32_t>(sleepers))) << c.name;
        } else {
            for (uint32_t i = 0; i < sleepers; ++i)
                ASSERT_TRUE(semaphore.Release(1)) << c.name;
        }
        const bool allCame = allBack.Wait(kHangLimitMilliseconds) == WaitResult::Signaled;
        EXPECT_TRUE(allCame) << c.name << ": " << back.load() << " of " << sleepers << " came back";
        if (!allCame)
            semaphore.Release(static_cast<int32_t>(sleepers));  // frees the stuck ones for the join
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(failed.load(), 0u) << c.name;
        if (allCame) {
            EXPECT_EQ(semaphore.Wait(0), WaitResult::TimedOut) << c.name << ": a unit was left over";
        }
    }
}

TEST(NativeSemaphore, PollingTakesAUnitThatComesAndOtherwiseTakesNothing)
{
    struct Case {
        const char* name;
        int32_t units;
        int64_t spinNanoseconds;
        int32_t maximumPollers;
        bool taken;
    } cases[] = {
        {"a unit there is taken at once", 1, 0, 0, true},
        {"no unit and no time", 0, 0, 8, false},
        {"no unit within the time", 0, 100'000, 8, false},
        {"too many pollers: one look only", 0, kSemaphoreLongPollNanoseconds, 0, false},
    };
    for (const Case& c : cases) {
        NativeSemaphore semaphore(c.units, 4);
        EXPECT_EQ(semaphore.TryWaitPolling(c.spinNanoseconds, c.maximumPollers), c.taken) << c.name;
        // Nothing taken by a false answer: a release is still there whole.
        ASSERT_TRUE(semaphore.Release(1)) << c.name;
        EXPECT_EQ(semaphore.TakeUpTo(4), 1) << c.name;
    }

    // A unit released while the poller polls is taken by the poll.
    NativeSemaphore semaphore(0, 4);
    std::atomic<bool> taken{false};
    std::thread poller([&] { taken.store(semaphore.TryWaitPolling(kSemaphoreLongPollNanoseconds, 1)); });
    ASSERT_TRUE(semaphore.Release(1));
    poller.join();
    EXPECT_TRUE(taken.load());
    EXPECT_EQ(semaphore.TakeUpTo(4), 0);
}

TEST(NativeSemaphore, AUnitLeftToAPollerThatTookAnotherReachesTheSleeper)
{
    // Each round one thread polls and, once it has a unit, holds on to it
    // until the round ends (a worker running a long task); another sleeps.
    // Two units come one after the other: the second release may count the
    // poller that already took the first, or one whose poll is just running
    // out and that takes the first on its last look, and wake nobody; the
    // poller must then pass the wake on, or the sleeper sleeps through the
    // round. Polls are long in some rounds and a few microseconds in others.
    constexpr uint32_t kRounds = 3000;
    NativeSemaphore semaphore(0, 8);
    qmgl::NativeEvent bothTaken(false, false);
    std::atomic<uint32_t> round{0};
    std::atomic<uint32_t> takenInRound{0};
    std::atomic<bool> stop{false};
    auto takeAndHold = [&](bool polls) {
        for (;;) {
            const int64_t poll = round.load() % 2 == 0 ? kSemaphoreLongPollNanoseconds : round.load() % 4000;
            if (!(polls && semaphore.TryWaitPolling(poll, 1)))
                semaphore.Wait(qmgl::kInfiniteWait);
            if (stop.load())
                return;
            const uint32_t held = round.load();
            if (takenInRound.fetch_add(1) == 1)
                bothTaken.Set();
            round.wait(held);
        }
    };
    std::thread poller(takeAndHold, true);
    std::thread sleeper(takeAndHold, false);
    uint32_t missed = 0;
    for (uint32_t r = 0; r < kRounds && missed == 0; ++r) {
        takenInRound.store(0);
        ASSERT_TRUE(semaphore.Release(1));
        // A gap of a few hundred nanoseconds, different each round, so that
        // some second release meets the poller between its take and the
        // moment it stops counting as a poller.
        const auto gap = std::chrono::nanoseconds((r * 37) % 1200);
        for (const auto start = std::chrono::steady_clock::now();
             std::chrono::steady_clock::now() - start < gap;) {
        }
        ASSERT_TRUE(semaphore.Release(1));
        if (bothTaken.Wait(kHangLimitMilliseconds) != WaitResult::Signaled)
            missed = r + 1;
        round.fetch_add(1);
        round.notify_all();
    }
    stop.store(true);
    round.fetch_add(1);
    round.notify_all();
    semaphore.Release(2);
    poller.join();
    sleeper.join();
    EXPECT_EQ(missed, 0u) << "the sleeper slept through round " << missed;
}

TEST(NativeSemaphore, ARunOfReleasesWakesEachSleeperOnce)
{
    // The sleepers take one unit each; the releases come one unit at a time,
    // far more of them than sleepers, as a submitter's commands do while the
    // woken controller waits for a core. A release behind one that already
    // woke a sleeper must not wake it again: only a sleeper whose unit went
    // to another (and that sleeps again) may be woken twice.
    constexpr int32_t kReleases = 100;
    for (const uint32_t sleepers : {1u, 4u}) {
        NativeSemaphore semaphore(0, 128);
        std::latch started(sleepers);
        std::atomic<uint32_t> back{0};
        qmgl::NativeEvent allBack(false, false);
        std::vector<std::thread> threads;
        for (uint32_t i = 0; i < sleepers; ++i) {
            threads.emplace_back([&] {
                started.count_down();
                semaphore.Wait(qmgl::kInfiniteWait);
                if (back.fetch_add(1) + 1 == sleepers)
                    allBack.Set();
            });
        }
        // Most sleepers are asleep by the end of the pause, the others on
        // their way: either way each takes a unit.
        started.wait();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        for (int32_t i = 0; i < kReleases; ++i)
            ASSERT_TRUE(semaphore.Release(1));
        const bool allCame = allBack.Wait(kHangLimitMilliseconds) == WaitResult::Signaled;
        EXPECT_TRUE(allCame) << sleepers << " sleepers: " << back.load() << " came back";
        if (!allCame)
            semaphore.Release(static_cast<int32_t>(sleepers));
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_LE(semaphore.GetWakeCount(), 2 * sleepers) << sleepers << " sleepers";
        if (allCame) {
            EXPECT_EQ(semaphore.TakeUpTo(kReleases), kReleases - static_cast<int32_t>(sleepers))
                << sleepers << " sleepers";
        }
    }
}

TEST(NativeSemaphore, EveryUnitReachesATakerWhateverTheMixOfPollersAndSleepers)
{
    // Takers that poll briefly or not at all before they sleep, and
    // releases of one to four units with gaps of a few hundred nanoseconds
    // to a few microseconds: the claims, the signals and the hand-ons of
    // the pollers must add up, so that every unit is taken once and no
    // taker sleeps while a unit waits.
    constexpr uint32_t kTakers = 6;
    constexpr uint32_t kUnitsEach = 1500;
    constexpr uint32_t kTotal = kTakers * kUnitsEach;
    NativeSemaphore semaphore(0, static_cast<int32_t>(kTotal));
    std::atomic<uint32_t> taken{0};
    qmgl::NativeEvent allTaken(false, false);
    std::vector<std::thread> takers;
    for (uint32_t t = 0; t < kTakers; ++t) {
        takers.emplace_back([&, t] {
            for (uint32_t i = 0; i < kUnitsEach; ++i) {
                const int64_t poll = t % 3 == 0 ? 0 : static_cast<int64_t>((i * 131 + t * 17) % 3000);
                if (!semaphore.TryWaitPolling(poll, 2))
                    semaphore.Wait(qmgl::kInfiniteWait);
                if (taken.fetch_add(1) + 1 == kTotal)
                    allTaken.Set();
            }
        });
    }
    uint32_t released = 0;
    for (uint32_t r = 0; released < kTotal; ++r) {
        uint32_t units = 1 + r % 4;
        if (units > kTotal - released)
            units = kTotal - released;
        ASSERT_TRUE(semaphore.Release(static_cast<int32_t>(units)));
        released += units;
        const auto gap = std::chrono::nanoseconds((r * 53) % 4000);
        for (const auto start = std::chrono::steady_clock::now();
             std::chrono::steady_clock::now() - start < gap;) {
        }
    }
    const bool allCame = allTaken.Wait(kHangLimitMilliseconds) == WaitResult::Signaled;
    EXPECT_TRUE(allCame) << taken.load() << " of " << kTotal << " units taken";
    if (!allCame)
        semaphore.Release(static_cast<int32_t>(kTakers));
    for (std::thread& taker : takers)
        taker.join();
    if (allCame) {
        EXPECT_EQ(semaphore.TakeUpTo(static_cast<int32_t>(kTotal)), 0);
    }
}

TEST(NativeSemaphore, AReleaseThatWaitsForItsUnitSeesItTakenEveryTime)
{
    // As a barrier's notify task goes out: one unit, and nothing more is
    // released until a taker has it, while the other takers poll, sleep or
    // come back from a wake another took the unit of. No taker may sleep
    // holding a unit (a sleeper that took one by itself, whose registration
    // a release claimed, must not wait for that release's signal: another
    // sleeper may take it), or the round never ends.
    constexpr uint32_t kTakers = 3;
    constexpr uint32_t kRounds = 20000;
    NativeSemaphore semaphore(0, 128);
    std::atomic<uint32_t> taken{0};
    std::atomic<bool> stop{false};
    qmgl::NativeEvent tookOne(false, false);
    std::vector<std::thread> takers;
    for (uint32_t t = 0; t < kTakers; ++t) {
        takers.emplace_back([&, t] {
            for (uint32_t i = 0;; ++i) {
                const int64_t poll = t == 0 ? 0 : static_cast<int64_t>((i * 97 + t * 31) % 2000);
                if (!semaphore.TryWaitPolling(poll, 2))
                    semaphore.Wait(qmgl::kInfiniteWait);
                if (stop.load())
                    return;
                taken.fetch_add(1);
                tookOne.Set();
            }
        });
    }
    uint32_t stuck = 0;
    for (uint32_t round = 1; round <= kRounds && stuck == 0; ++round) {
        ASSERT_TRUE(semaphore.Release(1));
        while (taken.load() < round) {
            if (tookOne.Wait(kHangLimitMilliseconds) != WaitResult::Signaled && taken.load() < round)
                stuck = round;
            if (stuck != 0)
                break;
        }
    }
    EXPECT_EQ(stuck, 0u) << "round " << stuck << " never saw its unit taken";
    stop.store(true);
    semaphore.Release(static_cast<int32_t>(kTakers) + 1);
    for (std::thread& taker : takers)
        taker.join();
}

}  // namespace

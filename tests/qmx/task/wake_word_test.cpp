// The words the task system's threads poll before they sleep on them: a
// hand-off gets through whether the waiter polls or sleeps and whichever
// side comes first, carries what the other side wrote before it, and a
// barrier's wait for a worker never returns while the worker's run goes on.
// Entries posted to a consumer that looks at its queue itself all reach it.
// The spin tokens hand out polls only as far as the cores allow.
#include "qmx/task/wake_word.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "qmx/task/spin_tokens.h"

namespace {

using qmx::task::detail::CArrivalWord;
using qmx::task::detail::CBusyWord;
using qmx::task::detail::CCountWatch;
using qmx::task::detail::CSignalWord;
using qmx::task::detail::CSpinTokens;

// Long enough for any poll here to see the other thread's word.
constexpr int64_t kWakeWordLongPoll = 1'000'000'000;

// The poll each round uses: none (the waiter sleeps at once), long, or a
// short one that sometimes runs out.
int64_t PollForRound(uint32_t round)
{
    constexpr int64_t kPolls[] = {0, kWakeWordLongPoll, 2'000};
    return kPolls[round % 3];
}

// Busy for a few hundred nanoseconds or more, different each round, so that
// either side of a hand-off comes first in some rounds.
void Dawdle(uint32_t round)
{
    const auto gap = std::chrono::nanoseconds((round * 7919) % 5000);
    for (const auto start = std::chrono::steady_clock::now();
         std::chrono::steady_clock::now() - start < gap;) {
    }
}

TEST(WakeWordTest, SignalsGetThroughEachRoundWhetherTheWaiterPollsOrSleeps)
{
    // Two threads play ping-pong over two words, each round with a plain
    // word written before the signal: the waiter must see it (the sanitizer
    // builds check the ordering), and no round may hang.
    constexpr uint32_t kRounds = 3000;
    CSignalWord ping;
    CSignalWord pong;
    CSpinTokens tokens;
    tokens.Initialize(64, 2);
    uint32_t sent = 0;      // written before ping, read after it
    uint32_t answered = 0;  // written before pong, read after it
    uint32_t wrong = 0;         // the partner's rounds that saw a stale word
    uint32_t wrongAnswers = 0;  // this thread's
    std::thread partner([&] {
        for (uint32_t round = 1; round <= kRounds; ++round) {
            ping.Wait(tokens, PollForRound(round));
            if (sent != round)
                ++wrong;
            Dawdle(round);
            answered = round;
            pong.Signal();
        }
    });
    for (uint32_t round = 1; round <= kRounds; ++round) {
        Dawdle(round + 1);
        sent = round;
        ping.Signal();
        pong.Wait(tokens, PollForRound(round + 1));
        if (answered != round)
            ++wrongAnswers;
    }
    partner.join();
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(wrongAnswers, 0u);
    // Every signal was taken by its round: neither word is left signalled.
    EXPECT_FALSE(ping.IsSignalled());
    EXPECT_FALSE(pong.IsSignalled());
}

TEST(WakeWordTest, ACountWaitReturnsOnceEveryAddOfItsRoundCameAndNoSooner)
{
    // Each round the adders write their slot and then add their share to
    // the count, in turns that meet the waiter polling, on its way to
    // sleep, or asleep; the waiter waits for the round's total. It must
    // see every slot of the round (the sanitizer builds check the
    // ordering), never hang, and never return before its round's total
    // (a late adder of the round before, which looked at the watch while
    // that round's waiter slept, must not end the next round's sleep);
    // counts that wrap past zero change nothing.
    struct Case {
        uint32_t adders;
        uint32_t start;  // the count before the first round
    };
    const Case cases[] = {{1, 0}, {3, 0}, {3, 0xFFFFF000u}};
    constexpr uint32_t kRounds = 2000;
    constexpr uint32_t kShare = 5;  // each adder's add per round
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.adders << " adders from " << c.start);
        CCountWatch watch;
        CSpinTokens tokens;
        tokens.Initialize(64, c.adders + 1);
        std::atomic<uint32_t> count{c.start};
        std::atomic<uint32_t> round{0};  // the round the adders may add for
        std::vector<uint32_t> slots(c.adders, 0);  // written before each add
        std::vector<std::thread> adders;
        for (uint32_t a = 0; a < c.adders; ++a) {
            adders.emplace_back([&, a] {
                for (uint32_t r = 1; r <= kRounds; ++r) {
                    // At least: a wait that returned too early moves the
                    // rounds on, and must show as early rather than hang.
                    for (uint32_t seen = round.load(); seen < r; seen = round.load())
                        round.wait(seen);
                    Dawdle(r * (a + 1));
                    slots[a] = r;
                    watch.Counted(count.fetch_add(kShare) + kShare);
                }
            });
        }
        uint32_t stale = 0;
        uint32_t early = 0;
        for (uint32_t r = 1; r <= kRounds; ++r) {
            const uint32_t target = c.start + r * kShare * c.adders;
            round.store(r);
            round.notify_all();
            watch.Wait(count, target, tokens, PollForRound(r));
            if (!CCountWatch::Reached(count.load(), target))
                ++early;
            for (uint32_t a = 0; a < c.adders; ++a)
                stale += slots[a] != r ? 1 : 0;
        }
        for (std::thread& adder : adders)
            adder.join();
        EXPECT_EQ(early, 0u);
        EXPECT_EQ(stale, 0u);
    }
}

TEST(WakeWordTest, AnAdderThatLookedDuringOneSleepDoesNotEndTheNextOne)
{
    // While the waiter sleeps, one add reaches its target and the next
    // passes it (a task submitted after the wait); both adders look at the
    // watch. The first ends the sleep, the second is held between its look
    // and its wake (preempted, as on a loaded machine) until the waiter has
    // returned and gone to sleep on its next target, which the count has
    // not reached. That late wake must not end the next sleep. Wait w is for
    // 3w + 1, so that each round's adds reach and pass its target and
    // leave the next one two adds away.
    constexpr uint32_t kWaits = 40;
    CCountWatch watch;
    CSpinTokens tokens;
    tokens.Initialize(64, 2);
    std::atomic<uint32_t> count{0};
    std::atomic<uint32_t> returned{0};  // waits the waiter has come back from
    uint32_t early = 0;                 // the waiter's own
    std::thread waiter([&] {
        for (uint32_t w = 0; w < kWaits; ++w) {
            const uint32_t target = 3 * w + 1;
            watch.Wait(count, target, tokens, 0);
            early += CCountWatch::Reached(count.load(), target) ? 0 : 1;
            returned.fetch_add(1);
            returned.notify_one();
        }
    });
    // At least: a wait that returned early puts the waiter ahead, which
    // must show as a failure rather than hang.
    const auto untilReturned = [&returned](uint32_t waits) {
        for (uint32_t seen = returned.load(); seen < waits; seen = returned.load())
            returned.wait(seen);
    };
    const auto untilAsleepOrDone = [&watch, &returned] {
        while (!watch.IsSleeping() && returned.load() < kWaits)
            std::this_thread::yield();
    };
    for (uint32_t w = 0; w < kWaits; ++w) {
        untilReturned(w);
        untilAsleepOrDone();  // in wait w, or it took its sleep back
        const uint32_t target = 3 * w + 1;
        int32_t onTime = CCountWatch::kAwake;
        for (uint32_t c = count.load(); c != target;) {
            c = count.fetch_add(1) + 1;
            onTime = watch.Look(c);  // none before the target
        }
        const int32_t late = watch.Look(count.fetch_add(1) + 1);
        if (onTime != CCountWatch::kAwake)
            watch.Wake(onTime);
        untilReturned(w + 1);
        if (w + 1 == kWaits)
            break;
        untilAsleepOrDone();  // in wait w + 1, two adds short of its target
        if (late != CCountWatch::kAwake)
            watch.Wake(late);
    }
    // Past the last target: ends a wait still asleep when one came early.
    watch.Counted(count.load());
    waiter.join();
    EXPECT_EQ(early, 0u);
}

TEST(WakeWordTest, TheWaitForAWorkerReturnsOnlyOnceItsRunEnded)
{
    // The worker starts a run when the controller hands one out, is told to
    // go on while the controller is on its way into the wait, writes its
    // result and ends the run: the wait must return after the end and see
    // the result, polling or sleeping. (A worker starts its next run only
    // once the controller hands out more, after the barrier.)
    constexpr uint32_t kRounds = 3000;
    CBusyWord busy;
    CSpinTokens tokens;
    tokens.Initialize(64, 2);
    std::atomic<uint32_t> handedOut{0};
    std::atomic<uint32_t> started{0};
    std::atomic<uint32_t> go{0};
    uint32_t result = 0;  // written in the run, read after the wait
    uint32_t early = 0;   // waits that returned before the run's result
    uint32_t idleWhileBusy = 0;
    EXPECT_TRUE(busy.IsIdle());
    auto waitFor = [](std::atomic<uint32_t>& word, uint32_t value) {
        for (uint32_t seen = word.load(); seen != value; seen = word.load())
            word.wait(seen);
    };
    auto set = [](std::atomic<uint32_t>& word, uint32_t value) {
        word.store(value);
        word.notify_one();
    };
    std::thread worker([&] {
        for (uint32_t round = 1; round <= kRounds; ++round) {
            waitFor(handedOut, round);
            busy.Begin();
            set(started, round);
            waitFor(go, round);
            Dawdle(round);
            result = round;
            busy.End();
        }
    });
    for (uint32_t round = 1; round <= kRounds; ++round) {
        set(handedOut, round);
        waitFor(started, round);
        idleWhileBusy += busy.IsIdle() ? 1 : 0;
        set(go, round);
        busy.WaitUntilIdle(tokens, PollForRound(round));
        early += result != round ? 1 : 0;
    }
    worker.join();
    EXPECT_EQ(idleWhileBusy, 0u);
    EXPECT_EQ(early, 0u);
    EXPECT_TRUE(busy.IsIdle());
}

TEST(WakeWordTest, EveryPostReachesAConsumerThatPollsOrSleepsOnTheQueueItself)
{
    // Posters each write their entry's slot and then count it posted, as a
    // queue's link does, and look at the word; the consumer takes one entry
    // per wait, polling or asleep, while the posters come before it, meet
    // it on its way to sleep or come after it slept. No entry may be lost
    // (a post that misses the sleeper hangs the test) and each taken entry
    // carries its slot (the sanitizer builds check the ordering).
    constexpr uint32_t kPosters = 2;
    constexpr uint32_t kEntriesEach = 1500;
    CArrivalWord arrivals;
    CSpinTokens tokens;
    tokens.Initialize(64, kPosters + 1);
    std::atomic<uint32_t> posted[kPosters] = {};
    std::vector<uint32_t> slots(kPosters * kEntriesEach, 0);
    std::vector<std::thread> posters;
    for (uint32_t p = 0; p < kPosters; ++p) {
        posters.emplace_back([&, p] {
            for (uint32_t e = 0; e < kEntriesEach; ++e) {
                Dawdle(e * (p + 3));
                slots[p * kEntriesEach + e] = e + 1;
                posted[p].fetch_add(1);
                arrivals.Arrived();
            }
        });
    }
    uint32_t taken[kPosters] = {};
    uint32_t stale = 0;  // entries taken whose slot was not yet written
    const auto take = [&] {
        for (uint32_t p = 0; p < kPosters; ++p) {
            if (posted[p].load() == taken[p])
                continue;
            stale += slots[p * kEntriesEach + taken[p]] != taken[p] + 1 ? 1 : 0;
            ++taken[p];
            return true;
        }
        return false;
    };
    for (uint32_t round = 0; round < kPosters * kEntriesEach; ++round)
        arrivals.Wait(take, tokens, PollForRound(round));
    for (std::thread& poster : posters)
        poster.join();
    EXPECT_EQ(stale, 0u);
    for (uint32_t p = 0; p < kPosters; ++p)
        EXPECT_EQ(taken[p], kEntriesEach);
}

TEST(SpinTokens, PollsAreHandedOutAsFarAsTheCoresAllow)
{
    struct Case {
        const char* name;
        uint32_t cores;
        uint32_t threads;
        uint32_t tokens;  // polls at once before TryTake fails; 99: not counted
    } cases[] = {
        {"one core", 1, 3, 0},
        {"two cores", 2, 3, 0},
        {"four cores, five threads", 4, 5, 2},
        {"cores for every thread", 16, 10, 99},
        {"exactly enough", 7, 5, 99},
    };
    for (const Case& c : cases) {
        CSpinTokens tokens;
        tokens.Initialize(c.cores, c.threads);
        uint32_t taken = 0;
        while (taken < 99 && tokens.TryTake())
            ++taken;
        EXPECT_EQ(taken, c.tokens) << c.name;
        // A token given back can be taken again.
        for (uint32_t i = 0; i < taken && i < 99; ++i)
            tokens.Give();
        if (c.tokens > 0) {
            EXPECT_TRUE(tokens.TryTake()) << c.name;
            tokens.Give();
        }
    }

    // Without a token the poll looks once and does not wait.
    CSpinTokens none;
    none.Initialize(2, 3);
    uint32_t looks = 0;
    EXPECT_FALSE(none.Poll([&] { return ++looks > 5; }, kWakeWordLongPoll));
    EXPECT_EQ(looks, 1u);
    CSpinTokens some;
    some.Initialize(4, 5);
    looks = 0;
    EXPECT_TRUE(some.Poll([&] { return ++looks > 5; }, kWakeWordLongPoll));
    EXPECT_EQ(looks, 6u);
}

}  // namespace

#include "qmgl/core/spin_lock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "support/engine_context_scope.h"

namespace {

using qmgl::CSpinLock;

TEST(SpinLock, TryLockForGivesUpOnAHeldLockAndTakesAFreeOne)
{
    testsupport::EngineContextScope context;
    CSpinLock lock;
    lock.Initialize(0, 1);
    EXPECT_TRUE(lock.TryLockFor(0.0));
    EXPECT_FALSE(lock.TryLockFor(0.0)) << "not recursive: the holder is refused too";
    EXPECT_FALSE(lock.TryLockFor(-1.0));
    EXPECT_FALSE(lock.TryLockFor(0.002)) << "a short limit runs out";
    lock.Unlock();
    EXPECT_TRUE(lock.TryLockFor(0.0));
    lock.Unlock();

    // Initialize frees the lock word again.
    lock.Lock();
    lock.Initialize(-1, 0);
    EXPECT_TRUE(lock.TryLockFor(0.0));
    lock.Unlock();
}

TEST(SpinLock, TryLockForWaitsForAHolderOnAnotherThread)
{
    testsupport::EngineContextScope context;
    CSpinLock lock;
    lock.Initialize(0, 1);
    lock.Lock();
    bool taken = false;
    std::thread waiter([&] {
        // Far longer than the holder needs; only a broken lock runs out.
        taken = lock.TryLockFor(60.0);
        if (taken)
            lock.Unlock();
    });
    lock.Unlock();
    waiter.join();
    EXPECT_TRUE(taken);
}

TEST(SpinLock, EveryLockFormKeepsACounterExactUnderContention)
{
    enum class Form { Lock, LockWithBackoff, LockSpinOnly, TryLockFor };
    struct Case {
        const char* name;
        Form form;
        int32_t spinCount;
        int32_t sleepMilliseconds;
        int iterations;
    };
    const Case cases[] = {
        {"Lock spinning only (count -1)", Form::Lock, -1, 1, 5000},
        {"Lock yielding after 8 tries", Form::Lock, 8, 0, 5000},
        {"Lock sleeping 1 ms on every failure", Form::Lock, 0, 1, 300},
        {"LockWithBackoff despite count -1", Form::LockWithBackoff, -1, 0, 5000},
        {"LockSpinOnly", Form::LockSpinOnly, 0, 1, 5000},
        {"TryLockFor", Form::TryLockFor, 0, 1, 5000},
    };
    constexpr int kThreads = 4;

    testsupport::EngineContextScope context;
    for (const Case& c : cases) {
        CSpinLock lock;
        lock.Initialize(c.spinCount, c.sleepMilliseconds);
        int64_t counter = 0;  // guarded by the spin lock alone
        bool allTaken = true;
        std::vector<std::thread> threads;
        std::vector<char> taken(kThreads, 1);
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < c.iterations; ++i) {
                    switch (c.form) {
                    case Form::Lock: lock.Lock(); break;
                    case Form::LockWithBackoff: lock.LockWithBackoff(); break;
                    case Form::LockSpinOnly: lock.LockSpinOnly(); break;
                    case Form::TryLockFor:
                        if (!lock.TryLockFor(60.0)) {
                            taken[t] = 0;
                            return;
                        }
                        break;
                    }
                    ++counter;
                    lock.Unlock();
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        for (char t : taken)
            allTaken = allTaken && t != 0;
        EXPECT_TRUE(allTaken) << c.name;
        EXPECT_EQ(counter, int64_t{kThreads} * c.iterations) << c.name;
    }
}

}  // namespace

// Sleeping on a word: a word that no longer holds the value returns at
// once, a sleeper comes back once the word changed and was woken, and a
// wake asks for no more sleepers than it names.
#include "host/os/word_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

using host::os::WaitOnWord;
using host::os::WakeOnWord;

TEST(WordWait, AWordThatChangedDoesNotSleep)
{
    std::atomic<int32_t> word{3};
    WaitOnWord(word, 2);  // a hang here fails the test by its time-out
    WakeOnWord(word, 1);  // nobody sleeps: nothing happens
    WakeOnWord(word, 0);
    EXPECT_EQ(word.load(), 3);
}

TEST(WordWait, SleepersComeBackOnceTheWordChangedAndWasWoken)
{
    // Each sleeper loops as a caller does (a return may come without a
    // wake); the word changes once and one wake for all of them follows.
    for (const uint32_t sleepers : {1u, 4u}) {
        std::atomic<int32_t> word{0};
        std::atomic<uint32_t> back{0};
        std::vector<std::thread> threads;
        for (uint32_t i = 0; i < sleepers; ++i) {
            threads.emplace_back([&] {
                while (word.load() == 0)
                    WaitOnWord(word, 0);
                back.fetch_add(1);
            });
        }
        word.store(1);
        WakeOnWord(word, INT32_MAX);
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(back.load(), sleepers) << sleepers << " sleepers";
    }
}

}  // namespace

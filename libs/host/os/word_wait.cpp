#include "host/os/word_wait.h"

#if defined(__linux__)
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace host::os {

#if defined(__linux__)

namespace {

// The address the kernel compares and sleeps on: the atomic's own 32 bits.
int* AddressOf(const std::atomic<int32_t>& word)
{
    static_assert(sizeof(std::atomic<int32_t>) == sizeof(int), "a word is what the kernel waits on");
    return reinterpret_cast<int*>(const_cast<std::atomic<int32_t>*>(&word));
}

}  // namespace

void WaitOnWord(const std::atomic<int32_t>& word, int32_t expected)
{
    // A signal, a changed word or a spurious wake all return; the caller looks again.
    syscall(SYS_futex, AddressOf(word), FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
}

void WakeOnWord(const std::atomic<int32_t>& word, int32_t count)
{
    if (count > 0)
        syscall(SYS_futex, AddressOf(word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}

#else

void WaitOnWord(const std::atomic<int32_t>& word, int32_t expected)
{
    word.wait(expected);
}

void WakeOnWord(const std::atomic<int32_t>& word, int32_t count)
{
    if (count == 1)
        const_cast<std::atomic<int32_t>&>(word).notify_one();
    else if (count > 1)
        const_cast<std::atomic<int32_t>&>(word).notify_all();
}

#endif

}  // namespace host::os

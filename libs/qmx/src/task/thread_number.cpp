#include "thread_number.h"

#include <atomic>

namespace qmx::task::detail {

namespace {

// Bit n set: number n belongs to a running thread. Taking a number acquires
// what its last holder wrote into the words it owned by it; giving it back
// releases them.
std::atomic<uint64_t> g_threadNumbersInUse{0};

constexpr uint32_t kThreadNumberGivenBack = kNoThreadNumber + 1;

uint32_t TakeThreadNumber()
{
    uint64_t used = g_threadNumbersInUse.load(std::memory_order_relaxed);
    for (;;) {
        if (used == ~uint64_t{0})
            return kNoThreadNumber;
        const uint32_t number = static_cast<uint32_t>(__builtin_ctzll(~used));
        if (g_threadNumbersInUse.compare_exchange_weak(used, used | uint64_t{1} << number,
                                                       std::memory_order_acquire,
                                                       std::memory_order_relaxed))
            return number;
    }
}

// Gives the number back as its thread ends.
class CThreadNumberHolder {
public:
    explicit CThreadNumberHolder(uint32_t number) : m_number(number) {}
    CThreadNumberHolder(const CThreadNumberHolder&) = delete;
    CThreadNumberHolder& operator=(const CThreadNumberHolder&) = delete;
    ~CThreadNumberHolder()
    {
        // Destructors of other thread-local objects that run later see no
        // number and stay on the shared path.
        t_threadNumberPlusOne = kThreadNumberGivenBack + 1;
        g_threadNumbersInUse.fetch_and(~(uint64_t{1} << m_number), std::memory_order_release);
    }

private:
    uint32_t m_number;
};

}  // namespace

constinit thread_local uint32_t t_threadNumberPlusOne = 0;

uint32_t FirstThreadNumber()
{
    const uint32_t number = TakeThreadNumber();
    if (number == kNoThreadNumber) {
        t_threadNumberPlusOne = kNoThreadNumber + 1;
        return kNoThreadNumber;
    }
    thread_local CThreadNumberHolder holder(number);
    t_threadNumberPlusOne = number + 1;
    return number;
}

}  // namespace qmx::task::detail

// qmgl::SeenBits: a fixed set of "has run at least once" flags that several
// threads mark side by side, for the run's figures (which operations,
// conditions or acts a content exercised). Marks are relaxed: the figures
// are read once the marking threads have stopped, or between passes.
#pragma once
#include <atomic>
#include <bit>
#include <cstdint>

namespace qmgl {

template <uint32_t kCount>
class SeenBits {
public:
    // A number outside the set marks nothing.
    void Mark(uint32_t n)
    {
        if (n >= kCount)
            return;
        std::atomic<uint64_t>& word = m_words[n / kWordBits];
        const uint64_t bit = uint64_t{1} << (n % kWordBits);
        // Read first: once set, a load keeps the cache line shared between
        // the threads that mark it.
        if ((word.load(std::memory_order_relaxed) & bit) == 0)
            word.fetch_or(bit, std::memory_order_relaxed);
    }
    bool Has(uint32_t n) const
    {
        return n < kCount && (m_words[n / kWordBits].load(std::memory_order_relaxed) >> (n % kWordBits) & 1u) != 0;
    }
    uint32_t Count() const
    {
        uint32_t total = 0;
        for (const std::atomic<uint64_t>& word : m_words)
            total += static_cast<uint32_t>(std::popcount(word.load(std::memory_order_relaxed)));
        return total;
    }
    void Clear()
    {
        for (std::atomic<uint64_t>& word : m_words)
            word.store(0, std::memory_order_relaxed);
    }

private:
    static constexpr uint32_t kWordBits = 64;
    std::atomic<uint64_t> m_words[(kCount + kWordBits - 1) / kWordBits] = {};
};

}  // namespace qmgl

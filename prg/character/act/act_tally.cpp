#include "character/act/act_tally.h"

#include <atomic>
#include <bit>

namespace Character {
namespace {

constexpr int32_t kWordBits = 64;
constexpr int32_t kWordsPerType = kTalliedActs / kWordBits;

// One bit per act of each type; the deciding passes of several threads
// set bits side by side.
std::atomic<uint64_t> g_entered[kTalliedTypes][kWordsPerType];

}  // namespace

void TallyActEntered(int32_t type, int32_t act)
{
    if (type < 0 || type >= kTalliedTypes || act < 0 || act >= kTalliedActs)
        return;
    const uint64_t bit = uint64_t{1} << (act % kWordBits);
    g_entered[type][act / kWordBits].fetch_or(bit, std::memory_order_relaxed);
}

int32_t CountActsEntered(int32_t type)
{
    if (type < 0 || type >= kTalliedTypes)
        return 0;
    int32_t count = 0;
    for (const std::atomic<uint64_t>& word : g_entered[type])
        count += std::popcount(word.load(std::memory_order_relaxed));
    return count;
}

}  // namespace Character

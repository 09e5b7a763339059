#include "qmgl/effect/expression/expression_usage.h"

#include <atomic>
#include <bit>

namespace qmgl {
namespace {

// One bit an operation, numbered across the sets in their order.
constexpr uint32_t kUsageWords = (kExpressionOpCount + 63) / 64;
std::atomic<uint64_t> g_operationsRun[kUsageWords];

constexpr uint32_t SetStart(uint32_t set)
{
    uint32_t start = 0;
    for (uint32_t n = 0; n < set; ++n)
        start += static_cast<uint32_t>(kExpressionSetSizes[n]);
    return start;
}

bool OperationRun(uint32_t index)
{
    return (g_operationsRun[index / 64].load(std::memory_order_relaxed) >> (index % 64) & 1u) != 0;
}

}  // namespace

void MarkExpressionOperationRun(ExpressionSet set, uint32_t code)
{
    const uint32_t index = SetStart(static_cast<uint32_t>(set)) + code;
    // Read first: the bits of the operations effects use are set within the
    // first frames, and a load keeps the cache line shared between threads.
    if (index >= static_cast<uint32_t>(kExpressionOpCount) || OperationRun(index))
        return;
    g_operationsRun[index / 64].fetch_or(uint64_t{1} << (index % 64), std::memory_order_relaxed);
}

S_EXPRESSION_OPERATIONS_RUN GetExpressionOperationsRun()
{
    S_EXPRESSION_OPERATIONS_RUN run;
    for (uint32_t set = 0; set < 6; ++set)
        for (uint32_t code = 0; code < static_cast<uint32_t>(kExpressionSetSizes[set]); ++code)
            if (OperationRun(SetStart(set) + code))
                ++run.bySet[set];
    for (uint32_t word = 0; word < kUsageWords; ++word)
        run.total += static_cast<uint32_t>(std::popcount(g_operationsRun[word].load(std::memory_order_relaxed)));
    return run;
}

void ResetExpressionOperationsRun()
{
    for (std::atomic<uint64_t>& word : g_operationsRun)
        word.store(0, std::memory_order_relaxed);
}

}  // namespace qmgl

#include "qmgl/effect/expression/expression_usage.h"

#include <array>
#include <atomic>
#include <bit>

namespace qmgl {
namespace {

// One bit an operation, numbered across the sets in their order.
constexpr uint32_t kUsageWords = (kExpressionOpCount + 63) / 64;
std::atomic<uint64_t> g_operationsRun[kUsageWords];

constexpr uint32_t kSetCount = sizeof(kExpressionSetSizes) / sizeof(kExpressionSetSizes[0]);
// Where each set's bits begin, summed once rather than on every mark.
constexpr auto kSetStarts = [] {
    std::array<uint32_t, kSetCount> starts{};
    for (uint32_t n = 1; n < kSetCount; ++n)
        starts[n] = starts[n - 1] + static_cast<uint32_t>(kExpressionSetSizes[n - 1]);
    return starts;
}();

bool OperationRun(uint32_t index)
{
    return (g_operationsRun[index / 64].load(std::memory_order_relaxed) >> (index % 64) & 1u) != 0;
}

}  // namespace

void MarkExpressionOperationRun(ExpressionSet set, uint32_t code)
{
    const auto which = static_cast<uint32_t>(set);
    // A code past its own set names none of it, nor an operation of the next.
    if (which >= kSetCount || code >= static_cast<uint32_t>(kExpressionSetSizes[which]))
        return;
    const uint32_t index = kSetStarts[which] + code;
    // Read first: the bits of the operations effects use are set within the
    // first frames, and a load keeps the cache line shared between threads.
    if (OperationRun(index))
        return;
    g_operationsRun[index / 64].fetch_or(uint64_t{1} << (index % 64), std::memory_order_relaxed);
}

S_EXPRESSION_OPERATIONS_RUN GetExpressionOperationsRun()
{
    S_EXPRESSION_OPERATIONS_RUN run;
    for (uint32_t set = 0; set < kSetCount; ++set)
        for (uint32_t code = 0; code < static_cast<uint32_t>(kExpressionSetSizes[set]); ++code)
            if (OperationRun(kSetStarts[set] + code))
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

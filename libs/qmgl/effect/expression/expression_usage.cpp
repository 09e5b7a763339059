#include "qmgl/effect/expression/expression_usage.h"

#include <array>

#include "qmgl/core/seen_bits.h"

namespace qmgl {
namespace {

// One bit an operation, numbered across the sets in their order.
SeenBits<kExpressionOpCount> g_operationsRun;

constexpr uint32_t kSetCount = sizeof(kExpressionSetSizes) / sizeof(kExpressionSetSizes[0]);
// Where each set's bits begin, summed once rather than on every mark.
constexpr auto kSetStarts = [] {
    std::array<uint32_t, kSetCount> starts{};
    for (uint32_t n = 1; n < kSetCount; ++n)
        starts[n] = starts[n - 1] + static_cast<uint32_t>(kExpressionSetSizes[n - 1]);
    return starts;
}();

}  // namespace

void MarkExpressionOperationRun(ExpressionSet set, uint32_t code)
{
    const auto which = static_cast<uint32_t>(set);
    // A code past its own set names none of it, nor an operation of the next.
    if (which >= kSetCount || code >= static_cast<uint32_t>(kExpressionSetSizes[which]))
        return;
    g_operationsRun.Mark(kSetStarts[which] + code);
}

S_EXPRESSION_OPERATIONS_RUN GetExpressionOperationsRun()
{
    S_EXPRESSION_OPERATIONS_RUN run;
    for (uint32_t set = 0; set < kSetCount; ++set)
        for (uint32_t code = 0; code < static_cast<uint32_t>(kExpressionSetSizes[set]); ++code)
            if (g_operationsRun.Has(kSetStarts[set] + code))
                ++run.bySet[set];
    run.total = g_operationsRun.Count();
    return run;
}

void ResetExpressionOperationsRun()
{
    g_operationsRun.Clear();
}

}  // namespace qmgl

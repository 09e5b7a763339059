#include "qmgl/shader/selection/shader_option_tally.h"

#include <atomic>

#include "qmgl/shader/shader_options.h"

namespace qmgl {
namespace {

// The dimensions before the state blocks, each selected entry by entry.
constexpr uint32_t kTalliedDimensions = kOptionStateBlock;
std::atomic<uint64_t> g_selected[kTalliedDimensions];

}  // namespace

void CountOptionEntrySelected(uint32_t dimension)
{
    if (dimension < kTalliedDimensions)
        g_selected[dimension].fetch_add(1, std::memory_order_relaxed);
}

uint64_t GetOptionEntriesSelected(uint32_t dimension)
{
    return dimension < kTalliedDimensions ? g_selected[dimension].load(std::memory_order_relaxed) : 0;
}

}  // namespace qmgl

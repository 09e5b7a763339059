#include "effect/frame/effect_kind_tally.h"

#include <array>
#include <atomic>

#include "effect/effect_kinds.h"

namespace Effect {
namespace {

std::array<std::atomic<uint32_t>, kKindCount> g_startedKinds{};

bool IsTalliedKind(int32_t kind)
{
    return kind >= 0 && kind < kKindCount;
}

}  // namespace

void TallyStartedKind(int32_t kind)
{
    if (IsTalliedKind(kind))
        g_startedKinds[static_cast<size_t>(kind)].fetch_add(1, std::memory_order_relaxed);
}

uint32_t GetStartedKindCount(int32_t kind)
{
    return IsTalliedKind(kind) ? g_startedKinds[static_cast<size_t>(kind)].load(std::memory_order_relaxed) : 0;
}

void ResetStartedKinds()
{
    for (std::atomic<uint32_t>& count : g_startedKinds)
        count.store(0, std::memory_order_relaxed);
}

}  // namespace Effect

#include "qmgl/effect/draw/effect_refusals.h"

#include <atomic>

namespace qmgl {

namespace {
std::atomic<uint64_t> g_effectRefusals[static_cast<uint32_t>(EffectRefusal::Count)];
}  // namespace

void CountEffectRefusal(EffectRefusal reason)
{
    const auto index = static_cast<uint32_t>(reason);
    if (index < static_cast<uint32_t>(EffectRefusal::Count))
        g_effectRefusals[index].fetch_add(1, std::memory_order_relaxed);
}

uint64_t GetEffectRefusalCount(EffectRefusal reason)
{
    const auto index = static_cast<uint32_t>(reason);
    if (index >= static_cast<uint32_t>(EffectRefusal::Count))
        return 0;
    return g_effectRefusals[index].load(std::memory_order_relaxed);
}

}  // namespace qmgl

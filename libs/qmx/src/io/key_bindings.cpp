#include "qmx/io/key_bindings.h"

#include <atomic>

namespace qmx::io {
namespace {

// Update thread -> input threads, one relaxed word per entry.
std::atomic<int32_t> g_keyBinding[kBindingSlotCount];
std::atomic<int32_t> g_mouseBinding[kBindingSlotCount];

bool IsSlot(int32_t slot)
{
    return slot >= 0 && slot < kBindingSlotCount;
}

}  // namespace

int32_t GetKeyBinding(int32_t slot)
{
    return IsSlot(slot) ? g_keyBinding[slot].load(std::memory_order_relaxed) : kNoBinding;
}

int32_t GetMouseBinding(int32_t slot)
{
    return IsSlot(slot) ? g_mouseBinding[slot].load(std::memory_order_relaxed) : kNoBinding;
}

void SetKeyBinding(int32_t slot, int32_t row)
{
    if (IsSlot(slot))
        g_keyBinding[slot].store(row, std::memory_order_relaxed);
}

void SetMouseBinding(int32_t slot, int32_t code)
{
    if (IsSlot(slot))
        g_mouseBinding[slot].store(code, std::memory_order_relaxed);
}

void ClearBindings()
{
    for (int32_t slot = 0; slot < kBindingSlotCount; ++slot) {
        g_keyBinding[slot].store(kNoBinding, std::memory_order_relaxed);
        g_mouseBinding[slot].store(kNoBinding, std::memory_order_relaxed);
    }
}

}  // namespace qmx::io

#include "host/os/keyboard_layout.h"

#include <atomic>

namespace host::os {
namespace {

// Set by the owner thread, read by any thread that lays out text.
std::atomic<uint32_t> g_keyboardLayout{kKeyboardLayoutUnitedStates};

}  // namespace

uint32_t GetKeyboardLayout()
{
    return g_keyboardLayout.load(std::memory_order_relaxed);
}

void SetKeyboardLayout(uint32_t layout)
{
    g_keyboardLayout.store(layout, std::memory_order_relaxed);
}

}  // namespace host::os

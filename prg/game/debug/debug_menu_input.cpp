#include "game/debug/debug_menu_input.h"

#include <cmath>

#include "qmx/io/virtual_pad.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"

namespace Debug {
namespace {

constexpr int32_t kFirstMenuAction = 7;
constexpr int32_t kLastMenuAction = 16;

float g_frameScale = 1.0f;  // update thread only

}  // namespace

DebugMenuInput ReadDebugMenuInput(const System::Input::PadEntry* entry)
{
    DebugMenuInput input;
    if (entry == nullptr || entry->pad == nullptr)
        return input;
    const uint32_t triggered = entry->pad->GetTriggeredMask();
    const uint32_t held = entry->pad->GetHeldMask();
    for (int32_t action = kFirstMenuAction; action <= kLastMenuAction; ++action) {
        if (!System::Input::IsActionEnabled(entry, action))
            continue;
        const int32_t button = System::Input::GetActionButton(entry, action);
        if (button < 0 || button > 31)
            continue;
        // The menu's bits are the action numbers, whatever button carries them.
        if (System::Input::IsButtonInMask(triggered, button))
            input.triggered |= 1u << action;
        if (System::Input::IsButtonInMask(held, button))
            input.held |= 1u << action;
    }
    return input;
}

float GetDebugMenuFrameScale()
{
    return g_frameScale;
}

void SetDebugMenuFrameScale(float scale)
{
    if (scale > 0.0f && std::isfinite(scale))
        g_frameScale = scale;
}

int32_t ScaleDebugMenuCount(int32_t count)
{
    return static_cast<int32_t>(std::lround(static_cast<float>(count) / g_frameScale));
}

}  // namespace Debug

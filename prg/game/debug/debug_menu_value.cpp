#include "game/debug/debug_menu_value.h"

#include <cinttypes>
#include <cstdio>

namespace Debug {
namespace {

constexpr size_t kFormatBytes = 32;
// Fast steps a call with one of the two modifiers held, and with both.
constexpr int32_t kFastStepsOneModifier = 2;
constexpr int32_t kFastStepsBothModifiers = 8;

}  // namespace

bool AdjustValueInput(debug_menu_detail::value_property_control& control,
                      const DebugMenuInput& input)
{
    int32_t unused = 0;
    int32_t& counter = control.repeatCounter != nullptr ? *control.repeatCounter : unused;
    if (input.Triggered(kMenuBottomFace) && input.Held(kMenuRightShoulder)) {
        control.Reset();
        return false;
    }
    if (input.Triggered(kMenuPadRight)) {
        control.Increment();
        counter = 0;
    } else if (input.Triggered(kMenuPadLeft)) {
        control.Decrement();
        counter = 0;
    } else if (input.Held(kMenuPadRight) || input.Held(kMenuPadLeft)) {
        const bool up = input.Held(kMenuPadRight);
        const int32_t delay = ScaleDebugMenuCount(kValueRepeatDelay);
        if (counter < delay)
            ++counter;
        const int32_t modifiers =
            (input.Held(kMenuTopFace) ? 1 : 0) + (input.Held(kMenuRightShoulder) ? 1 : 0);
        if (modifiers == 0) {
            if (counter >= delay) {
                if (up)
                    control.Increment();
                else
                    control.Decrement();
            }
        } else {
            const int32_t steps = modifiers == 1 ? kFastStepsOneModifier : kFastStepsBothModifiers;
            for (int32_t i = 0; i < steps; ++i) {
                if (up)
                    control.IncrementRepeat(kFastStepFactor);
                else
                    control.DecrementRepeat(kFastStepFactor);
            }
        }
    }
    if (input.Held(kMenuRightFace))
        control.Commit();
    return true;
}

const char* FormatInt(int32_t value)
{
    static char buffer[kFormatBytes];
    std::snprintf(buffer, sizeof(buffer), "%d", value);
    return buffer;
}

const char* FormatUnsigned(uint32_t value)
{
    static char buffer[kFormatBytes];
    std::snprintf(buffer, sizeof(buffer), "%u", value);
    return buffer;
}

const char* FormatLong(int64_t value)
{
    static char buffer[kFormatBytes];
    std::snprintf(buffer, sizeof(buffer), "%" PRId64, value);
    return buffer;
}

const char* FormatUnsignedLong(uint64_t value)
{
    static char buffer[kFormatBytes];
    std::snprintf(buffer, sizeof(buffer), "%" PRIu64, value);
    return buffer;
}

const char* FormatFloat(float value)
{
    static char buffer[kFormatBytes];
    std::snprintf(buffer, sizeof(buffer), "%.4f", static_cast<double>(value));
    return buffer;
}

}  // namespace Debug

// What the debug menu offers value items: the edit interface their input
// drives, the shared input handler and the value formatters of item lines.
//
// Thread rules: update thread only (the formatters share static buffers).
#pragma once
#include <cstdint>

#include "game/debug/debug_menu_input.h"

namespace Debug {

// Steps taken at once by a fast step.
constexpr int32_t kFastStepFactor = 8;
// Calls a side must be held before single steps repeat.
constexpr int32_t kValueRepeatDelay = 28;

namespace debug_menu_detail {

// The edit operations of one value item; every operation does nothing here.
class value_property_control {
public:
    explicit value_property_control(int32_t* counter) : repeatCounter(counter) {}
    virtual ~value_property_control() = default;
    value_property_control(const value_property_control&) = delete;
    value_property_control& operator=(const value_property_control&) = delete;

    virtual void Commit() {}
    // Back to the value the item had when it was bound.
    virtual void Reset() {}
    virtual void Increment() {}
    // `count` steps at once, never wrapping: a step that does not fit goes
    // to the end of the range.
    virtual void IncrementRepeat(int32_t /*count*/) {}
    virtual void Decrement() {}
    virtual void DecrementRepeat(int32_t /*count*/) {}

    int32_t* repeatCounter;  // the item's count of held calls; may be null
};

}  // namespace debug_menu_detail

// Pad right / left step up / down (held: after the repeat delay, or fast
// with the top face or right shoulder: two fast steps a call, eight with
// both); right face commits; bottom face with the right shoulder resets and
// returns false. True: the input goes on to the item's page.
bool AdjustValueInput(debug_menu_detail::value_property_control& control,
                      const DebugMenuInput& input);

// Each formats into its own static 32-character buffer, valid until the
// next call of the same formatter.
const char* FormatInt(int32_t value);             // "%d"
const char* FormatUnsigned(uint32_t value);       // "%u"
const char* FormatLong(int64_t value);            // "%ld"
const char* FormatUnsignedLong(uint64_t value);   // "%lu"
const char* FormatFloat(float value);             // "%.4f"

}  // namespace Debug

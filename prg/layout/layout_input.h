// The pad tests and the sound the common screens share: an action counts
// as triggered (or repeating) when the input locks allow it and its button
// is in the pad's triggered (or repeat) mask; screen sounds are played with
// the default play parameters and keys 0, 0.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace System::Input {
struct PadEntry;
}

namespace Layout {

bool IsActionTriggered(const System::Input::PadEntry* pad, int32_t action);
bool IsActionRepeated(const System::Input::PadEntry* pad, int32_t action);
// The action is enabled and its button is in the pad's held mask.
bool IsActionHeld(const System::Input::PadEntry* pad, int32_t action);
void PlayScreenSound(int32_t id);

}  // namespace Layout

// The frame's input as the debug menu sees it: the triggered and held bits
// of the virtual buttons it uses, each present only while the game input
// lets its action through. All counts of held frames are divided by the
// process-wide frame scale.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace System::Input {
struct PadEntry;
}

namespace Debug {

// Virtual buttons (and the game actions of the same numbers) the menu uses.
constexpr int32_t kMenuLeftShoulder = 7;
constexpr int32_t kMenuRightShoulder = 8;
constexpr int32_t kMenuPadUp = 9;
constexpr int32_t kMenuPadDown = 10;
constexpr int32_t kMenuPadLeft = 11;
constexpr int32_t kMenuPadRight = 12;
constexpr int32_t kMenuTopFace = 13;
constexpr int32_t kMenuBottomFace = 14;
constexpr int32_t kMenuRightFace = 16;

struct DebugMenuInput {
    uint32_t triggered = 0;  // bit n: virtual button n went down this frame
    uint32_t held = 0;       // bit n: virtual button n is down

    bool Triggered(int32_t button) const { return ((triggered >> button) & 1u) != 0; }
    bool Held(int32_t button) const { return ((held >> button) & 1u) != 0; }
};

// Reads actions 7 to 16 of a pad entry (nothing for null).
DebugMenuInput ReadDebugMenuInput(const System::Input::PadEntry* entry);

// The frame scale (1.0: counts are in frames) and a count divided by it,
// rounded to the nearest whole count.
float GetDebugMenuFrameScale();
void SetDebugMenuFrameScale(float scale);
int32_t ScaleDebugMenuCount(int32_t count);

}  // namespace Debug

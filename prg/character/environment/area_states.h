// The light and wind areas a character stands in.
//
// Game::LightArea::LightAreaState: the character's two current light areas
// and the blend between them. The preset choice reads its first three
// floats: the level inside the current area, the blend, and the level at
// which the character counts as being in the dark ("DEFAULT2" while the
// first is above the third).
//
// A cutscene event keeps one too: its two counted area slots (the event's
// first area, the current cut's area), a colour and a 16-byte header. The
// light-area system applies it once a frame; until that system takes it,
// Apply records what it is given.
//
// Game::WindArea::WindAreaState: the wind acting on the character, applied
// to its models after their matrices are set.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "qmgl/core/math/math_types.h"

namespace Game::LightArea {

class LightAreaObject;

// Slots of an event's state: 0 the event's first area, 1 the current cut's.
constexpr int32_t kLightAreaStateSlots = 2;

struct LightAreaState {
    float level = 0.0f;
    float blend = 0.0f;
    float darkLevel = 0.0f;
    int32_t areas[2] = {-1, -1};
    Math::Vector4 colours[2] = {};
    // The event's fields: counted area references (AssignSlot), a colour
    // and a header.
    uint8_t header[16] = {};
    LightAreaObject* slots[kLightAreaStateSlots] = {};
    Math::Vector4 colour{1.0f, 1.0f, 1.0f, 1.0f};

    // Inside the area by more than the dark level.
    bool IsAboveDarkLevel() const { return level > darkLevel; }
    // The colour between the two areas' colours at the blend (clamped to
    // 0-1); black outside every area.
    Math::Vector4 GetColour() const;
    // Leaves every area and drops the slots' references.
    void Release();
    // Counted: the slot takes a reference on `area` and drops its old one;
    // a slot outside 0-1 changes nothing.
    void AssignSlot(int32_t slot, LightAreaObject* area);
    // Hands the state to the light-area system (recorded, see above).
    void Apply() const;
};

// What Apply was given: the slots' areas, oldest call first; the log is
// emptied.
struct LightAreaApplyRecord {
    const LightAreaObject* slots[kLightAreaStateSlots] = {};
};
std::vector<LightAreaApplyRecord> TakeLightAreaApplyLog();

}  // namespace Game::LightArea

namespace Game::WindArea {

struct WindAreaState {
    Math::Vector4 direction{0.0f, 0.0f, 0.0f, 0.0f};
    float strength = 0.0f;
    int32_t area = -1;

    bool IsActive() const { return area >= 0 && strength != 0.0f; }
    void Release() { *this = WindAreaState{}; }
};

}  // namespace Game::WindArea

// The light and wind areas a character stands in.
//
// Game::LightArea::LightAreaState: the character's two current light areas
// and the blend between them.
//
// A cutscene event keeps one too: its two counted area slots (the event's
// first area, the current cut's area), a colour and a 16-byte header. The
// light-area system applies it to the cutscene's frame once a frame (Apply
// is the light-area system's, game/environment/light/light_area_state_apply.cpp).
//
// Game::WindArea::WindAreaState: the wind acting on the character, applied
// to its models after their matrices are set.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Graphics {
class RenderFrame;
}

namespace Game::LightArea {

class LightAreaObject;

// Slots of an event's state: 0 the event's first area, 1 the current cut's.
constexpr int32_t kLightAreaStateSlots = 2;

struct LightAreaState {
    float blend = 0.0f;
    int32_t areas[2] = {-1, -1};
    Math::Vector4 colours[2] = {};
    // The event's fields: counted area references (AssignSlot), a colour
    // and a header.
    uint8_t header[16] = {};
    LightAreaObject* slots[kLightAreaStateSlots] = {};
    Math::Vector4 colour{1.0f, 1.0f, 1.0f, 1.0f};

    // The colour between the two areas' colours at the blend (clamped to
    // 0-1); black outside every area.
    Math::Vector4 GetColour() const;
    // Leaves every area and drops the slots' references.
    void Release();
    // Counted: the slot takes a reference on `area` and drops its old one;
    // a slot outside 0-1 changes nothing.
    void AssignSlot(int32_t slot, LightAreaObject* area);
    // Blends the slots into the frame's lighting by the blend value (0 all
    // the first slot's, 1 all the second's; an empty second slot gives the
    // first alone): fog, lights and the light-area post effects, as the
    // player's blend lights a play frame. Nothing without a frame or a
    // first area.
    void Apply(Graphics::RenderFrame* frame) const;
};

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

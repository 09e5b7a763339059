// Layout::FinderTargetState and Layout::FinderSlowTargetState: the marker
// states a target circle writes whole each frame and its marker copies
// whole. Positions are layout units: origin at the screen centre, y up.
//
// Plain records; update thread.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Layout {

struct FinderTargetState {
    uint8_t visible = 0;
    uint8_t main = 0;        // the marker's main part shows (the circle may be chosen)
    uint8_t locked = 0;      // lock level above 2
    uint8_t lockedHigh = 0;  // lock level above 4
    uint8_t lockedMax = 0;   // lock level above 5
    uint8_t chance = 0;
    uint8_t chanceSub = 0;
    Math::Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};  // x, y, 0, 1
    float angle = 0.0f;  // degrees
    float zoom = 0.0f;   // 0..100, frames into the lock-on zoom animations
};
static_assert(sizeof(FinderTargetState) == 48, "the marker copies the record whole");
static_assert(offsetof(FinderTargetState, position) == 16, "the position is a 16-byte lane");

struct FinderSlowTargetState {
    uint8_t visible = 0;
    uint8_t locked = 0;            // lock level above 2
    uint8_t lockedHigh = 0;        // lock level above 4; not read
    uint8_t targetLockedHigh = 0;  // not read
    uint32_t slowLevel = 0;        // 0..3, indexes the slow animations
    Math::Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    float angle = 0.0f;
    float zoom = 0.0f;
};
static_assert(sizeof(FinderSlowTargetState) == 48, "the marker copies the record whole");
static_assert(offsetof(FinderSlowTargetState, position) == 16, "the position is a 16-byte lane");

}  // namespace Layout

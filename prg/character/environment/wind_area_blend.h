// Game::WindArea::WindAreaBlend: the wind area of one character. Activation
// reports an area as pending during an update step; the wind-area update
// makes it the target at once, and the from area follows it one second
// later. The character's models receive the target's values.
//
// The three areas are counted references.
//
// Thread rules: update thread only.
#pragma once

namespace Game::WindArea {

class WindAreaObject;

struct WindAreaBlend {
    WindAreaObject* from = nullptr;
    WindAreaObject* target = nullptr;
    WindAreaObject* pending = nullptr;
    // Seconds since the target became different from the from area.
    float weight = 0.0f;

    // No areas, weight 0 (references are not released).
    void Init();
    // Releases the pending, target and from areas, in that order.
    void Release();
};

}  // namespace Game::WindArea

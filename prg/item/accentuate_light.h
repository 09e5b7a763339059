// Item::AccentuateLight: a small point light of the stage that draws the
// player's eye to a touch point. Built from its stage record; the
// accentuate-light manager switches it and runs its three per-step
// reactions. The reactions themselves (nearness fade, the Finder view
// flare, the flash light's cone) come with the item works; until then each
// call is only counted, in order, so that the manager can be watched.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <string>

#include "item/item_object.h"
#include "qmgl/core/math/math_types.h"

namespace Item {

// The stage's record of one accentuate light.
struct AccentuateLightRecord {
    int32_t active = 0;       // 0: off
    int32_t touchPoint = -1;  // touch entry index; negative: none
    float position[3] = {};
    float offset[3] = {};     // of the light from the position
    float color[3] = {};
    float levels[4] = {};     // percent: lit, gone, Finder, near
    float rangeStart = 0.0f;
    float rangeEnd = 0.0f;
    int32_t falloff = 0;
};

class AccentuateLight final : public ItemWork {
public:
    static const WorkTypeTag kTypeTag;

    explicit AccentuateLight(const AccentuateLightRecord& record);

    // Distance fade towards the player's position.
    void UpdateNearness(const Math::Vector4& position);
    // Flare when the light comes into the Finder's view.
    void CheckSeen();
    // Flare when the flash light's cone reaches or leaves it.
    void CheckFlashLight();

    int32_t active;
    int32_t touchPoint;
    Math::Vector4 position;

    // The reactions run so far: 'N', 'S', 'F' in call order.
    std::string calls;
    Math::Vector4 lastNearnessPosition{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace Item

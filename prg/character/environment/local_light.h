// Game::Light::LocalLightHandle: the local-light rig a character or an item
// carries. It borrows two entries of the local-light data (or the built-in
// defaults), fades from one to the other over one second of game time and
// writes the blend into the object's light set before it is drawn.
//
// The owner retargets (Retarget) when its preset changes; the fade always
// starts from the previous target, not from the blend shown at the time.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "character/environment/local_light_entry.h"

namespace qmgl {
class CLightSet;
}

namespace Game::Light {

// A directional record of the light set: direction (w 0) and colour.
struct LocalLightDirectional {
    Math::Vector4 direction;
    Math::Vector4 color;
};
// The hemisphere record: up direction, half difference and mean of the sky
// and ground colours.
struct LocalLightHemisphere {
    Math::Vector4 up;
    Math::Vector4 halfDifference;
    Math::Vector4 mean;
};
static_assert(sizeof(LocalLightDirectional) == 32 && sizeof(LocalLightHemisphere) == 48, "light set records");

class LocalLightHandle {
public:
    // Unset: nothing to fade, nothing applied, until InitForCharacter.
    LocalLightHandle() = default;
    // An item's rig: the item type's own entry, or the item default.
    explicit LocalLightHandle(uint32_t itemType);
    LocalLightHandle(const LocalLightHandle&) = delete;
    LocalLightHandle& operator=(const LocalLightHandle&) = delete;

    // from := to := the character type's own entry, or the character default; weight 0.
    void InitForCharacter(uint32_t characterType);
    // from := to; to := `entry`; weight 0.
    void Retarget(const LocalLightEntry* entry);
    // While from and to differ and dt is not 0 the weight grows by dt; at 1
    // the fade is over (from := to, weight 0).
    void Update(float dt);
    // The rig now: the component-wise blend while fading, else `to`.
    LocalLightEntry GetBlended() const;
    // Writes the two parallel lights and the hemisphere light, turned by the
    // model matrix (its translation ignored), into `lights`. Nothing for a
    // null set or an unset handle.
    void Apply(const Math::Matrix44& model, qmgl::CLightSet* lights) const;
    // The records Apply writes.
    void BuildRecords(const Math::Matrix44& model, LocalLightDirectional directional[2],
                      LocalLightHemisphere* hemisphere) const;

    const LocalLightEntry* GetFrom() const { return m_from; }
    const LocalLightEntry* GetTo() const { return m_to; }
    float GetWeight() const { return m_weight; }

private:
    const LocalLightEntry* m_from = nullptr;
    const LocalLightEntry* m_to = nullptr;
    float m_weight = 0.0f;
};

}  // namespace Game::Light

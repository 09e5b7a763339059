// The glint on an item lying in the stage (Effect::ItemPoint, kind 33) and
// the pulse it sends out when the player turns to face the item
// (Effect::ItemPointStrong, kind 34). Both sit a little above the ground,
// are drawn slightly toward the camera, grow with distance and fade out
// close up; neither is queued while searching is blocked or the manager
// hides item points.
//
// Thread rules: as Effect::ControlObject. The marker creates its pulse
// through the manager from inside its own Update.
#pragma once
#include "effect/control/default_control_object.h"

namespace Effect {

// The attach record of both kinds (32 bytes).
struct ItemPointRecord {
    Math::Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Vector4 scale{1.0f, 1.0f, 1.0f, 1.0f};
};
static_assert(sizeof(ItemPointRecord) == 32);

// The marker's size and fade at a camera (or player) distance.
struct ItemPointLook {
    float clamped = 0.0f;  // the distance clamped to 10..4,000
    float scale = 1.0f;
    float fade = 1.0f;
    bool hidden = false;  // too close to be seen
};

class ItemPoint final : public DefaultControlObject {
public:
    static constexpr float kMinDistance = 10.0f;
    // Below it the marker shrinks and fades, above it grows.
    static constexpr float kPivotDistance = 700.0f;
    static constexpr float kFarDistance = 4000.0f;
    static constexpr float kFarScale = 3.0f;
    static constexpr float kNearScale = 0.8f;
    // The look test runs only closer than this.
    static constexpr float kLookDistance = 2000.0f;
    // Full cone angles, degrees: facing within half the inner one fires a
    // pulse, beyond half the outer one re-arms.
    static constexpr float kInnerConeDegrees = 30.0f;
    static constexpr float kOuterConeDegrees = 50.0f;
    static constexpr float kPulseCooldown = 3.0f;
    // Raise above the marker point, and the pull toward the camera.
    static constexpr float kRaise = 10.0f;
    static constexpr float kTowardCamera = 10.0f;
    // The ground probe: from this far above, over this length.
    static constexpr float kGroundProbeLength = 100.0f;
    static constexpr uint64_t kGroundProbeMask = 16;

    using DefaultControlObject::DefaultControlObject;
    // `attach`: an ItemPointRecord (null keeps the defaults). False when
    // the data lacks the effect.
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;
    void QueueDraw(Graphics::RenderFrame* frame) override;

    // Scale and fade at distance d with the caller's far scale; both hide at
    // t <= 0.05 (`hideAtFloor`, the pulse's form, also hides a NaN).
    static ItemPointLook LookAt(float distance, float farScale, bool hideAtFloor);

    Math::Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Vector4 scale{1.0f, 1.0f, 1.0f, 1.0f};
    float cooldown = 0.0f;
    bool armed = true;
};

class ItemPointStrong final : public DefaultControlObject {
public:
    static constexpr float kHoldTime = 0.2f;
    static constexpr float kFadeTime = 0.15f;
    // The weaker pulse of the first two missions.
    static constexpr float kEarlyMissionFactor = 0.4f;
    static constexpr float kEarlyMissionFarScale = 1.0f;

    using DefaultControlObject::DefaultControlObject;
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;
    void QueueDraw(Graphics::RenderFrame* frame) override;

    Math::Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Vector4 scale{1.0f, 1.0f, 1.0f, 1.0f};
    float holdTime = kHoldTime;
    float fadeLeft = kFadeTime;
    float fadeTime = kFadeTime;
};

struct EffectNameSink;
// The names of kinds 33 and 34; false for another kind.
bool ItemPointEffectNames(int32_t kind, const EffectNameSink& sink);

ControlObject* CreateItemPoint(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateItemPointStrong(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);

}  // namespace Effect

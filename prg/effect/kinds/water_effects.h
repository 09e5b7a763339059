// Water around a character, found through the second ground record of its
// move state (the water surface point, normal and attribute flags): ripple
// rings around both legs while the player wades (kind 23, drawn into the
// height-map queue), a splash where a leg meets the water (19 right, 20
// left) and where a body falls into it (24). Each has a plain and a dark
// version; the dark one is chosen while the player is black-wet. Attach
// data: the character's 8-byte key.
//
// Thread rules: as Effect::ControlObject.
#pragma once
#include "effect/kinds/body_effect_parts.h"

namespace Character {
class CharacterObject;
}

namespace Effect {

// Where a leg crosses the water surface at height h and which segment
// crosses it: 0 middle-lower, 1 upper-middle, 2 upper-top (deep).
struct LegCrossing {
    Math::Vector4 point;
    int32_t depthClass = 0;
};
// The joints' positions, upper to lower, and the top joint above the legs.
LegCrossing CrossLeg(const Math::Vector4& upper, const Math::Vector4& middle, const Math::Vector4& lower,
                     const Math::Vector4& top, float height);
// The crossing of the character's right (joints 4, 6, 8) or left leg (3, 5,
// 7) under joint 10.
LegCrossing CrossCharacterLeg(const Character::CharacterObject& character, bool right, float height);
// The player's black-wet state (off without a player object), and whether
// the player character stands in water (no: without one).
bool IsPlayerBlackWet();
bool IsPlayerInWater();

class WaterRipple final : public ControlObject {
public:
    static constexpr int32_t kRow = 6;  // plain a, b, c, dark a, b, c
    enum State : int32_t { kNew = 0, kWaiting = 1, kInWater = 2, kLeaving = 3, kGone = 4, kFinished = 5 };

    using ControlObject::ControlObject;
    ~WaterRipple() override;
    bool IsFinished() override { return state == kFinished; }
    void Stop(float time) override;
    bool Initialize(EffectDataResource* data, const void* attach) override;
    bool Kill() override { return true; }
    void Update(float dt) override;
    void QueueDraw(Graphics::RenderFrame* frame) override;
    void SetVisible(bool visible) override;

    // Entering water: rewinds and activates every handle when none runs,
    // else brings every fade factor back to 1.
    void Restart();
    // Whether a handle other than the right leg's two deep ones runs.
    bool AnyRippleRunning();

    BodyPart parts[2 * kRow];  // the left-leg row, then the right-leg row
    AttachTargetKey key;
    float fadeLevel = 1.0f;
    int32_t depthClass = 0;
    int32_t state = kNew;
};

class RFootWaterSplash : public ControlObject {
public:
    using ControlObject::ControlObject;
    ~RFootWaterSplash() override;
    bool IsFinished() override;
    void Stop(float time) override;
    // False without the character or without both effects.
    bool Initialize(EffectDataResource* data, const void* attach) override;
    bool Kill() override { return true; }
    void Update(float dt) override;
    void QueueDraw(Graphics::RenderFrame* frame) override;
    void SetVisible(bool visible) override;

    BodyPart spray;
    BodyPart ring;

protected:
    bool InitializeLeg(EffectDataResource* data, const void* attach, bool right);
};

class LFootWaterSplash final : public RFootWaterSplash {
public:
    using RFootWaterSplash::RFootWaterSplash;
    bool Initialize(EffectDataResource* data, const void* attach) override;
};

class DownWaterSplash final : public RFootWaterSplash {
public:
    using RFootWaterSplash::RFootWaterSplash;
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;

    bool placed = false;
    AttachTargetKey key;
};

// The names of kinds 19, 20, 23 and 24, clear and black; false for
// another kind.
struct EffectNameSink;
bool WaterEffectNames(int32_t kind, const EffectNameSink& sink);

ControlObject* CreateWaterRipple(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateRFootWaterSplash(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateLFootWaterSplash(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateDownWaterSplash(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);

}  // namespace Effect

// Item::AccentuateLight: a point light of the stage that draws the player's
// attention: it glows as the player comes near, flares when it comes into
// view or into the Finder, and reacts when the flash light's cone sweeps
// over it. The accentuate-light manager builds one per stage record, files
// it under its owner, switches it and runs the three checks every step.
//
// It works only while active, no touch interaction runs, and its touch
// entry (when it has one) exists in a state other than 0 and 3; otherwise
// Draw queues nothing and Update does nothing.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "item/item_object.h"
#include "qmgl/core/math/math_types.h"

namespace Item {

// The stage's record of one accentuate light (the leading part of a touch
// target row).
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
    // Flare times in seconds: the rise, the hold and the end.
    static constexpr float kFlareRise = 0.16666667f;
    static constexpr float kFlareHold = 0.41666666f;
    static constexpr float kFlareEnd = 0.6666667f;
    // Reaction levels by index.
    enum Level { kLit = 0, kGone = 1, kFinder = 2, kNear = 3 };

    explicit AccentuateLight(const AccentuateLightRecord& record);

    bool Attach(Character::CharacterObject*, ItemObject*) override { return true; }
    void Detach(Character::CharacterObject*, ItemObject*) override {}
    // Queues the light into the frame's point lights (no model is drawn).
    void Draw(Graphics::RenderFrame* frame, ItemObject* item) override;
    // Advances the flare and the output colour; always true.
    bool Update(float dt, ItemObject* item) override;

    // Whether the light works now (the gate above).
    bool IsWorking() const;
    // Nearness from the player's position.
    void UpdateNearness(const Math::Vector4& playerPosition);
    // A flare when the light comes into view.
    void CheckSeen();
    // A flare when the flash light's cone reaches or leaves the light.
    void CheckFlashLight();

    int32_t active;
    int32_t touchPoint;
    Math::Vector4 position;
    float levels[4];
    Math::Vector4 lightRecord[4];  // position, colour, zero, {1 / (end - start), end, exponent, end^2}
    float intensity = 0.0f;
    Math::Vector4 color;
    Math::Vector4 outputColor{0.0f, 0.0f, 0.0f, 1.0f};
    uint8_t near = 0;
    float nearLevel = 0.0f;
    uint8_t flashing = 0;
    float flareTime = 0.0f;
    float flareStart = 0.0f;
    uint8_t seen = 0;
    uint8_t litByFlashLight = 0;
    float flareTarget = 1.0f;
};

}  // namespace Item

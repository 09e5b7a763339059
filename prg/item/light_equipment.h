// Item::LightEquipment: the equipment object of a hand-held light, as far as
// its flash-light effect reads it. Until the light equipment proper exists
// this holds those fields; it creates its flash light (effect kind 28, data
// slot 0) when switched on and destroys it by handle before it goes, so the
// effect never reads a freed equipment object. Switching off stops every
// flash light (kind 28).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "system/fade_timer.h"

namespace Character {
class CharacterObject;
}

namespace Item {

// What carries the light and whether it has it on.
struct LightHolder {
    bool lightOn = false;
};

constexpr uint32_t kLightEquipmentTag = 0x4C455150u;  // "LEQP"

class LightEquipment {
public:
    LightEquipment() = default;
    ~LightEquipment();
    LightEquipment(const LightEquipment&) = delete;
    LightEquipment& operator=(const LightEquipment&) = delete;

    // Creates the flash light (its handle is kept).
    void SwitchOn();
    // Stops every flash light; the off flag is set.
    void SwitchOff();
    int32_t GetEffectHandle() const { return m_effectHandle; }

    uint32_t typeTag = kLightEquipmentTag;
    const LightHolder* holder = nullptr;
    const Character::CharacterObject* owner = nullptr;
    System::FadeTimer fade{-1.0f, -1.0f, 0.0f, 0.0f};
    float intensity[2] = {1.0f, 1.0f};
    bool off = false;
    // The world matrix of the lamp (joint 1 of the equipment's model); the
    // model lacks the joint when hasLampJoint is clear.
    Math::Matrix44 lampJoint{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    bool hasLampJoint = true;

private:
    int32_t m_effectHandle = -1;
};

}  // namespace Item

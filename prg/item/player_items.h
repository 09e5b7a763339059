// The equipment works a character carries as far as the player object
// drives them: the flash light, the Finder's camera item and the spiritual
// light, all on Item::CharacterEquipment. The player finds them among its
// items by their work type tags and writes the light flags every update
// while the light is enabled.
//
// The equipment's script and the lights' submission to the frame are not
// here yet: the lights keep their flags and light records.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "item/character_equipment.h"
#include "item/hand_light_records.h"

namespace Item {

// Item kinds of the hand lights.
constexpr int32_t kItemKindFlashLight = 3;
constexpr int32_t kItemKindSpiritualLight = 36;

// The Finder's camera item.
class SpiritualCamera : public CharacterEquipment {
public:
    static const WorkTypeTag kTypeTag;
};

// The fields both hand lights share.
class HandLightWork : public CharacterEquipment {
public:
    explicit HandLightWork(const HandLightConstants& constants)
        : lights(BuildHandLightRecords(constants)), m_constants(&constants)
    {
    }
    const HandLightConstants& GetConstants() const { return *m_constants; }
    // The records again from the constants.
    void ResetLights() { lights = BuildHandLightRecords(*m_constants); }

    bool IsEnabled() const { return enabled != 0; }
    // The same value changes nothing; off also puts out the light and the beam.
    void SetEnabled(bool on);

    uint8_t lit = 0;
    uint8_t beam = 0;
    uint8_t cameraMode = 0;
    uint8_t raised = 0;  // written by the player, not read here
    uint8_t enabled = 1;
    HandLightRecords lights;

private:
    const HandLightConstants* m_constants;
};

// Carries its beam effect (kind 28) while it is filed under an owner.
class FlashLight : public HandLightWork {
public:
    static const WorkTypeTag kTypeTag;
    FlashLight() : HandLightWork(kFlashLightConstants) {}

    bool Attach(Character::CharacterObject* owner, ItemObject* item) override;
    void Detach(Character::CharacterObject* owner, ItemObject* item) override;
};

// Also shows the player's alternative Finder charge as effects: kind 30 when
// the gauge fills, kind 31 while charging below 0.6 and kind 32 from 0.6.
// They are bound to the item; the light destroys them by handle before it
// goes.
class SpiritualLight : public HandLightWork {
public:
    static const WorkTypeTag kTypeTag;
    SpiritualLight() : HandLightWork(kSpiritualLightConstants) {}
    ~SpiritualLight() override;

    bool Update(float dt, ItemObject* item) override;

private:
    void UpdateChargeEffects(ItemObject* item);
    // A new charge effect of `kind` (30-32) in place of the last one of that kind.
    void CreateChargeEffect(ItemObject* item, int32_t kind);

    int32_t m_chargeEffects[3] = {-1, -1, -1};  // the last of kinds 30, 31, 32
    uint8_t m_wasCharging = 0;
    uint8_t m_wasFull = 0;
    float m_previousLevel = 0.0f;
};

}  // namespace Item

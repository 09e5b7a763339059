// The equipment works a character carries as far as the player object
// drives them: the flash light, the Finder's camera item and the spiritual
// light, all on Item::CharacterEquipment. The player finds them among its
// items by their work type tags and writes the light flags every update
// while the light is enabled.
//
// Each hand light, while lit, hands its lights to the frame every draw: the
// spot light into the frame's hand-light slot (with its projector matrix
// and shadow mapper), the point light around the lamp onto the frame's
// pending point lights (hand_light_submission.cpp). The projector textures
// are the common load set's texture list (projector_textures.h), taken on
// Attach.
//
// The flash light's beam effect (kind 28) is bound to the item object and
// reads it every step: the item's model (lamp joint 1), owner, fade and
// alphas, and the light's beam flag. The light destroys the effect by
// handle before it goes.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "item/equipment/character_equipment.h"
#include "item/equipment/hand_light_records.h"

namespace qmgl {
class CTextureSet;
}

namespace Item {

// Item kinds of the hand lights.
constexpr int32_t kItemKindFlashLight = 3;
constexpr int32_t kItemKindSpiritualLight = 36;
// The joint of a hand light's model at the lamp.
constexpr int32_t kLampJoint = 1;

// The Finder's camera item.
class SpiritualCamera : public CharacterEquipment {
public:
    static const WorkTypeTag kTypeTag;
};

// The fields both hand lights share.
class HandLightWork : public CharacterEquipment {
public:
    explicit HandLightWork(const HandLightConstants& constants)
        : lights(BuildHandLightRecords(constants)), textureIndex(constants.projectorTextureIndex),
          m_constants(&constants)
    {
    }
    const HandLightConstants& GetConstants() const { return *m_constants; }
    // The records again from the constants.
    void ResetLights() { lights = BuildHandLightRecords(*m_constants); }

    bool IsEnabled() const { return enabled != 0; }
    // The same value changes nothing; a change gives the light and the beam
    // the value too (off puts both out, on lights both).
    void SetEnabled(bool on);

    // The equipment's draw, then the lights when lit.
    void Draw(Graphics::RenderFrame* frame, ItemObject* item) override;
    // The light records of this draw into the frame (nothing when not lit).
    void SubmitLight(Graphics::RenderFrame* frame, const ItemObject* item);

    uint8_t lit = 0;
    uint8_t beam = 0;
    uint8_t cameraMode = 0;
    uint8_t raised = 0;  // written by the player, not read here
    uint8_t enabled = 1;
    HandLightRecords lights;
    // The projector textures and the entry the spot projects (null: none).
    const qmgl::CTextureSet* projectorTextures = nullptr;
    int32_t textureIndex;

protected:
    // The common load set's texture list (null while it is not loaded).
    void TakeProjectorTextures();

private:
    const HandLightConstants* m_constants;
    // Its first projected texture is told once.
    uint8_t m_projectionReported = 0;
};

// Carries its beam effect (kind 28) from Attach until Detach or its end.
class FlashLight : public HandLightWork {
public:
    static const WorkTypeTag kTypeTag;
    FlashLight() : HandLightWork(kFlashLightConstants) {}
    ~FlashLight() override;

    bool Attach(Character::CharacterObject* owner, ItemObject* item) override;
    void Detach(Character::CharacterObject* owner, ItemObject* item) override;
    int32_t GetBeamHandle() const { return m_beam; }

private:
    int32_t m_beam = -1;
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

    bool Attach(Character::CharacterObject* owner, ItemObject* item) override;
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

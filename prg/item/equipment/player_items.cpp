#include "item/equipment/player_items.h"

#include "character/character_manager.h"
#include "item/equipment/projector_textures.h"
#include "item/item_effects.h"
#include "item/item_game_services.h"

namespace Item {
namespace {

// The hand lights' effects, created from data slot 0 bound to the item.
constexpr int32_t kChargeFullEffect = 30;
constexpr int32_t kChargingEffect = 31;
constexpr int32_t kChargedHighEffect = 32;
constexpr float kChargeHighLevel = 0.6f;
// The flash light's beam.
constexpr int32_t kFlashLightBeamEffect = 28;

int32_t CreateLightEffect(ItemObject* item, int32_t kind)
{
    return CreateEffect(0, item, kind, 0, 0);
}

}  // namespace

const WorkTypeTag SpiritualCamera::kTypeTag{"SpiritualCamera"};
const WorkTypeTag FlashLight::kTypeTag{"FlashLight"};
const WorkTypeTag SpiritualLight::kTypeTag{"SpiritualLight"};

void HandLightWork::SetEnabled(bool on)
{
    const uint8_t value = on ? 1 : 0;
    if (enabled == value)
        return;
    enabled = value;
    lit = value;
    beam = value;
}

void HandLightWork::Draw(Graphics::RenderFrame* frame, ItemObject* item)
{
    CharacterEquipment::Draw(frame, item);
    SubmitLight(frame, item);
}

void HandLightWork::TakeProjectorTextures() { projectorTextures = FindProjectorTextureList(); }

FlashLight::~FlashLight()
{
    // The beam reads this item every step: it goes first, by handle.
    DestroyEffect(m_beam);
}

bool FlashLight::Attach(Character::CharacterObject* owner, ItemObject* item)
{
    // A beam of an earlier owner would outlive this one's handle.
    DestroyEffect(m_beam);
    m_beam = CreateLightEffect(item, kFlashLightBeamEffect);
    TakeProjectorTextures();
    return CharacterEquipment::Attach(owner, item);
}

void FlashLight::Detach(Character::CharacterObject* owner, ItemObject* item)
{
    StopEffectsOfKind(kFlashLightBeamEffect);
    CharacterEquipment::Detach(owner, item);
}

SpiritualLight::~SpiritualLight()
{
    // The charge effects read this item every step: they go first.
    for (int32_t handle : m_chargeEffects)
        DestroyEffect(handle);
}

void SpiritualLight::CreateChargeEffect(ItemObject* item, int32_t kind)
{
    int32_t& handle = m_chargeEffects[kind - kChargeFullEffect];
    DestroyEffect(handle);
    handle = CreateLightEffect(item, kind);
}

bool SpiritualLight::Attach(Character::CharacterObject* owner, ItemObject* item)
{
    TakeProjectorTextures();
    textureIndex = GetConstants().projectorTextureIndex;
    return CharacterEquipment::Attach(owner, item);
}

bool SpiritualLight::Update(float dt, ItemObject* item)
{
    UpdateChargeEffects(item);
    return CharacterEquipment::Update(dt, item);
}

void SpiritualLight::UpdateChargeEffects(ItemObject* item)
{
    // Only the player's own light follows the charge.
    if (item == nullptr || item->owner == nullptr || item->owner != GetPlayerCharacter())
        return;
    const bool charging = IsPlayerAltFinderCharging();
    const bool full = IsPlayerAltFinderCharged();
    const float level = GetPlayerAltFinderChargeRatio();
    if (full && m_wasFull == 0)
        CreateChargeEffect(item, kChargeFullEffect);
    if (charging) {
        if (level >= kChargeHighLevel && m_previousLevel < kChargeHighLevel) {
            StopEffectsOfKind(kChargingEffect);
            CreateChargeEffect(item, kChargedHighEffect);
        } else if (m_wasCharging == 0) {
            StopEffectsOfKind(kChargedHighEffect);
            CreateChargeEffect(item, kChargingEffect);
        }
        m_previousLevel = level;
    } else if (m_wasCharging != 0) {
        StopEffectsOfKind(kChargedHighEffect);
        StopEffectsOfKind(kChargingEffect);
    }
    m_wasCharging = charging ? 1 : 0;
    m_wasFull = full ? 1 : 0;
}

}  // namespace Item

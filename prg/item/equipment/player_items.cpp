#include "item/equipment/player_items.h"

#include "character/character_manager.h"
#include "effect/effect_manager.h"
#include "game/player/player_object.h"
#include "item/equipment/projector_textures.h"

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
    return Effect::Manager::GetInstance()->CreateEffect(0, item, kind, 0, 0);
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
    Effect::Manager::GetInstance()->DestroyEffect(m_beam);
}

bool FlashLight::Attach(Character::CharacterObject* owner, ItemObject* item)
{
    // A beam of an earlier owner would outlive this one's handle.
    Effect::Manager::GetInstance()->DestroyEffect(m_beam);
    m_beam = CreateLightEffect(item, kFlashLightBeamEffect);
    TakeProjectorTextures();
    return CharacterEquipment::Attach(owner, item);
}

void FlashLight::Detach(Character::CharacterObject* owner, ItemObject* item)
{
    Effect::Manager::GetInstance()->StopEffectsOfKind(kFlashLightBeamEffect);
    CharacterEquipment::Detach(owner, item);
}

SpiritualLight::~SpiritualLight()
{
    // The charge effects read this item every step: they go first.
    for (int32_t handle : m_chargeEffects)
        Effect::Manager::GetInstance()->DestroyEffect(handle);
}

void SpiritualLight::CreateChargeEffect(ItemObject* item, int32_t kind)
{
    int32_t& handle = m_chargeEffects[kind - kChargeFullEffect];
    Effect::Manager::GetInstance()->DestroyEffect(handle);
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
    if (item == nullptr || item->owner == nullptr || item->owner != Game::Player::GetPlayerCharacter())
        return;
    const Game::Player::PlayerObject* player = Game::Player::GetPlayerObjectOf(item->owner);
    if (player == nullptr)
        return;
    const bool charging = player->IsAltFinderCharging();
    const bool full = player->IsAltFinderCharged();
    const float level = player->GetAltFinderChargeRatio();
    Effect::Manager* effects = Effect::Manager::GetInstance();
    if (full && m_wasFull == 0)
        CreateChargeEffect(item, kChargeFullEffect);
    if (charging) {
        if (level >= kChargeHighLevel && m_previousLevel < kChargeHighLevel) {
            effects->StopEffectsOfKind(kChargingEffect);
            CreateChargeEffect(item, kChargedHighEffect);
        } else if (m_wasCharging == 0) {
            effects->StopEffectsOfKind(kChargedHighEffect);
            CreateChargeEffect(item, kChargingEffect);
        }
        m_previousLevel = level;
    } else if (m_wasCharging != 0) {
        effects->StopEffectsOfKind(kChargedHighEffect);
        effects->StopEffectsOfKind(kChargingEffect);
    }
    m_wasCharging = charging ? 1 : 0;
    m_wasFull = full ? 1 : 0;
}

}  // namespace Item

#include "item/player_items.h"

#include "character/character_manager.h"
#include "character/motion/model_reference.h"
#include "qmgl/core/math/matrix_ops.h"
#include "effect/effect_manager.h"
#include "game/player/player_object.h"

namespace Item {
namespace {

// The owner's flag bits of the passes it is drawn in.
constexpr uint32_t kOwnerDrawsMain = 0x1;
constexpr uint32_t kOwnerDrawsForward = 0x1000000;

// The world matrix of the owner's model joint; false when its model lacks it.
bool OwnerJointMatrix(const Character::CharacterObject& owner, int32_t joint, Math::Matrix44* out)
{
    const auto* ops = static_cast<const Graphics::ModelOperationTable*>(owner.modelOps);
    return owner.model != nullptr && ops != nullptr && ops->getJointMatrix != nullptr &&
           ops->getJointMatrix(static_cast<qmgl::CModelObject*>(owner.model), joint, out);
}

// The hand lights' effects, created from data slot 0 bound to the item.
constexpr int32_t kChargeFullEffect = 30;
constexpr int32_t kChargingEffect = 31;
constexpr int32_t kChargedHighEffect = 32;
constexpr float kChargeHighLevel = 0.6f;
// The flash light's beam.
constexpr int32_t kFlashLightBeamEffect = 28;

void CreateLightEffect(ItemObject* item, int32_t kind)
{
    Effect::Manager::GetInstance()->CreateEffect(0, item, kind, 0, 0);
}

}  // namespace

const WorkTypeTag CharacterEquipment::kTypeTag{"CharacterEquipment"};
const WorkTypeTag SpiritualCamera::kTypeTag{"SpiritualCamera"};
const WorkTypeTag FlashLight::kTypeTag{"FlashLight"};
const WorkTypeTag SpiritualLight::kTypeTag{"SpiritualLight"};

void HandLightWork::SetEnabled(bool on)
{
    const uint8_t value = on ? 1 : 0;
    if (enabled == value)
        return;
    enabled = value;
    if (!on) {
        lit = 0;
        beam = 0;
    }
}

bool CharacterEquipment::Attach(Character::CharacterObject* owner, ItemObject*)
{
    m_owner = owner;
    m_joint = -1;
    return true;
}

void CharacterEquipment::Detach(Character::CharacterObject*, ItemObject* item)
{
    item->fade = System::FadeTimer{-1.0f, -1.0f, 0.0f, 0.0f};
    item->mainPassAlpha = 1.0f;
    item->forwardPassAlpha = 1.0f;
    m_owner = nullptr;
}

void CharacterEquipment::Draw(Graphics::RenderFrame* frame, ItemObject* item)
{
    if (m_owner == nullptr || m_joint == -1) {
        DrawItemObject(item, frame);
        return;
    }
    // For this draw only: the passes the owner is drawn in.
    const uint8_t mainPass = item->mainPass;
    const uint8_t forwardPass = item->forwardPass;
    item->mainPass = mainPass & ((m_owner->flags & kOwnerDrawsMain) != 0 ? 1 : 0);
    item->forwardPass = forwardPass & ((m_owner->flags & kOwnerDrawsForward) != 0 ? 1 : 0);
    DrawItemObject(item, frame);
    item->mainPass = mainPass;
    item->forwardPass = forwardPass;
}

bool CharacterEquipment::Update(float dt, ItemObject* item)
{
    if (m_owner != nullptr && m_joint != -1) {
        // A joint the owner's skeleton lacks (costume data) leaves the item where it was.
        Math::Matrix44 joint;
        if (OwnerJointMatrix(*m_owner, m_joint, &joint))
            item->world = Math::MatrixMultiply(m_local, joint);
        item->forwardPassAlpha = Character::CharacterObject::GetFadeOpacity(m_owner);
        item->mainPassAlpha = m_owner->GetOpacity();
    }
    UpdateItemObject(item, dt);
    return true;
}

void CharacterEquipment::Equip(int32_t joint, const Math::Matrix44& local)
{
    m_joint = joint;
    m_local = local;
}

bool FlashLight::Attach(Character::CharacterObject* owner, ItemObject* item)
{
    CreateLightEffect(item, kFlashLightBeamEffect);
    return CharacterEquipment::Attach(owner, item);
}

void FlashLight::Detach(Character::CharacterObject* owner, ItemObject* item)
{
    Effect::Manager::GetInstance()->StopEffectsOfKind(kFlashLightBeamEffect);
    CharacterEquipment::Detach(owner, item);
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
        CreateLightEffect(item, kChargeFullEffect);
    if (charging) {
        if (level >= kChargeHighLevel && m_previousLevel < kChargeHighLevel) {
            effects->StopEffectsOfKind(kChargingEffect);
            CreateLightEffect(item, kChargedHighEffect);
        } else if (m_wasCharging == 0) {
            effects->StopEffectsOfKind(kChargedHighEffect);
            CreateLightEffect(item, kChargingEffect);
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

// The player object's per-frame update: gauges, chill, expression, the
// character's own update, the capsule, attention and the attached model, in
// the order the rest of the frame relies on.
#include "game/camera/camera_manager.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/character_types.h"
#include "item/item_manager.h"
#include "item/equipment/player_items.h"
#include "game/player/player_object.h"

#include "game/route_search/route_node.h"
#include "game/story/search/search_object.h"
#include "layout/map/sub_screen_map_manager.h"
#include "game/touch/touchmode_manager.h"
#include "game/environment/weather_state.h"
#include "graphics/model/follow_model_joints.h"
#include "graphics/model/game_model_object.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/model_object.h"
#include "qmgl/core/math/vector_ops.h"
#include "system/input/input_actions.h"
#include "system/milestone_report.h"

namespace Game::Player {
namespace {

// Character flag bit set while the Finder is down.
constexpr uint32_t kFlagFinderDown = 1u << 30;
// Per-tick gauge refill of kind 3 while it moves or holds the Finder up.
constexpr float kKind3Refill = 10000.0f;
// HUD gauge 1 regeneration per frame while raised, walking, running.
constexpr int32_t kRegenRaised = 50;
constexpr int32_t kRegenMotion0 = 100;
constexpr int32_t kRegenMotion1 = 50;
// Mark strength follows (10000 - HUD gauge 2) / 8000 by this share a frame.
constexpr float kMarkSpan = 8000.0f;
constexpr float kMarkSmoothing = 0.1f;
// Ground attribute that chills at once.
constexpr float kChillRainRate = 0.1f;
constexpr float kChillFast = 0.8f;
// Expressions: pained, cold, wary, plain; and their blend.
constexpr int32_t kExpressionPained = 5;
constexpr int32_t kExpressionCold = 2;
constexpr int32_t kExpressionWary = 3;
constexpr int32_t kExpressionPlain = 1;
constexpr float kExpressionBlend = 0.33333334f;
constexpr float kLowLifeRatio = 0.1f;
constexpr float kColdChill = 0.25f;
// Attention hold, in 1/30 s.
constexpr float kAttentionHold = 30.0f;
// The joint the attention follows on the character that holds the player.
constexpr int32_t kAttentionJoint = 2;
constexpr int32_t kSenseComplete = 35;

// The camera item fades in over a third of a second when it comes out.
constexpr float kCameraItemFadeOut = 0.33333334f;
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// The first flashlight, camera item and spiritual light of the owner,
// found by their work type tags.
struct PlayerItems {
    Item::ItemRange all;
    Item::ItemObject* flashlightItem = nullptr;
    Item::FlashLight* flashlight = nullptr;
    Item::ItemObject* camera = nullptr;
    Item::ItemObject* spiritualLightItem = nullptr;
    Item::SpiritualLight* spiritualLight = nullptr;

    explicit PlayerItems(const Character::CharacterObject* owner) : all(Item::CollectItemsOfOwner(owner))
    {
        for (auto it = all.first; it != all.end; ++it) {
            Item::ItemObject* item = it->second;
            if (flashlight == nullptr && (flashlight = Item::GetTypedWork<Item::FlashLight>(item)) != nullptr)
                flashlightItem = item;
            if (camera == nullptr && Item::GetTypedWork<Item::SpiritualCamera>(item) != nullptr)
                camera = item;
            if (spiritualLight == nullptr &&
                (spiritualLight = Item::GetTypedWork<Item::SpiritualLight>(item)) != nullptr)
                spiritualLightItem = item;
        }
    }
};

// The item's main-pass, forward-pass and shadow flags together.
void SetVisibility(Item::ItemObject* item, bool on)
{
    const uint8_t value = on ? 1 : 0;
    item->mainPass = value;
    item->forwardPass = value;
    item->shadow = value;
}

}  // namespace

void PlayerObject::UpdateLights(bool full)
{
    const PlayerItems items(m_character);
    if (Item::FlashLight* light = items.flashlight; light != nullptr && light->IsEnabled()) {
        if (full) {
            light->beam = m_flashlightEnabled ? 1 : 0;
            SetVisibility(items.flashlightItem, m_flashlightEnabled);
            const Touchmode::TouchmodeManager* touch = Touchmode::TouchmodeManager::GetInstance();
            bool touchAllows = true;
            if (touch != nullptr && touch->IsActive()) {
                const int32_t id = touch->GetTouchId();
                touchAllows = touch->PassesTouchCheckA(id) || touch->PassesTouchCheckB(id);
            }
            light->lit = m_flashlightEnabled && !m_finderRaised && touchAllows ? 1 : 0;
        }
        light->raised = m_finderRaised ? 1 : 0;
        light->cameraMode = m_cameraLookCounter > 0 ? 1 : 0;
    }
    if (Item::SpiritualLight* light = items.spiritualLight) {
        light->lit = m_finderRaised && m_altFinder.charge >= 1.0f ? 1 : 0;
        SetVisibility(items.spiritualLightItem, m_controlMode);
    }
}

void PlayerObject::UpdateCameraItem()
{
    if (!m_finderRaised && m_cameraItemRequest && m_cameraItemRequest != m_cameraItemShown) {
        m_cameraItemFade.StartFadeIn(0.0f, 0.0f);
        const float v = m_cameraItemFade.GetWeight();
        m_cameraItemFade.StartFadeOut(kCameraItemFadeOut, v * kCameraItemFadeOut);
    }
    const PlayerItems items(m_character);
    if (items.camera != nullptr) {
        const bool visible =
            m_finderRaised || m_cameraItemFade.fadeInRemaining > 0.0f || m_cameraItemFade.fadeOutRemaining > 0.0f;
        SetVisibility(items.camera, m_controlMode && visible);
    }
    m_cameraItemShown = m_cameraItemRequest;
}

void PlayerObject::UpdateExternallyControlled(const Character::CharacterUpdateContext& context)
{
    Character::CharacterObject::DefaultUpdate(m_character, context);
    UpdateLights(false);
}

void PlayerObject::UpdateKind3Gauges(float step)
{
    const Character::CharacterAnimationObject& anim = m_character->animation;
    const bool moving = anim.IsMotionKind0Or10() || anim.IsMotionKind1() || anim.IsMotionKind2();
    const bool refill = !m_altFinder.charging && (m_finderRaised || m_senseCounter >= kSenseComplete || moving);
    const float c = refill ? kKind3Refill : 0.0f;
    m_psychoGauge = static_cast<int32_t>(static_cast<float>(m_psychoGauge) + c * step * 30.0f);
    if (m_psychoGauge >= m_maxPsychoGauge)
        m_psychoGauge = m_maxPsychoGauge;
    else if (m_psychoGauge < 0)
        m_psychoGauge = 0;

    m_markStrength += ((static_cast<float>(kGaugeScale - m_hudGauge2)) / kMarkSpan - m_markStrength) * kMarkSmoothing;
    if (System::Input::IsAnyInputLocked())
        return;
    int32_t regen = 0;
    if (m_altFinder.charging)
        regen = 0;
    else if (m_finderRaised)
        regen = kRegenRaised;
    else if (m_senseCounter >= kSenseComplete)
        regen = 0;
    else if (anim.IsMotionKind0Or10())
        regen = kRegenMotion0;
    else if (anim.IsMotionKind1())
        regen = kRegenMotion1;
    if (m_hudGauge1DropPending)
        regen = 0;
    const int32_t gauge = m_hudGauge1 + regen;
    m_hudGauge1 = gauge < 0 ? 0 : (gauge > m_hudGauge2 ? m_hudGauge2 : gauge);
    m_hudGauge1Dropped = m_hudGauge1DropPending;
    m_hudGauge1DropPending = false;
}

void PlayerObject::UpdateChill(float step)
{
    const Character::MoveState& move = m_character->moveState;
    // Told as she steps into water, again after she has left it.
    const bool inWater = move.HasGroundFlags();
    if (inWater && !m_inWater)
        System::ReportMilestone("player: stands in water, water state %d",
                                static_cast<int>(Character::CharacterObject::GetWaterState(m_character)));
    m_inWater = inWater;
    const Environment::WeatherState* weather = Environment::GetWeatherState();
    const bool raining = weather != nullptr && weather->IsRainEnabled();
    if (move.HasGroundFlag80()) {
        m_chill = 1.0f;
    } else if (raining && m_rainExposure && m_character->animation.IsMotionKind0Or10()) {
        m_chill = Clamp01(m_chill + kChillRainRate * step);
    } else if (!move.HasGroundFlags()) {
        if (m_chill > kChillFast)
            m_chill = Clamp01(m_chill - step * m_chillDecayRate);
        else
            m_chill = Clamp01(m_chill - ((1.0f - m_wetness) * 0.5f + 0.5f) * step * m_chillDecayRate);
    }
}

void PlayerObject::UpdateExpression()
{
    int32_t mode = kExpressionPlain;
    const int32_t maxLife = m_character->maxHitPoints;
    const bool lowLife =
        maxLife > 0 && static_cast<float>(m_character->hitPoints) / static_cast<float>(maxLife) <= kLowLifeRatio;
    if (m_wetLevel || lowLife)
        mode = kExpressionPained;
    else if (m_chill > kColdChill)
        mode = kExpressionCold;
    else if (SearchObject::HasBlockingTarget())
        mode = kExpressionWary;
    if (GetExpressionMode(m_character) != mode)
        SetExpressionMode(m_character, mode, kExpressionBlend);
}

void PlayerObject::UpdateAttention(float step)
{
    // Attention follows whoever holds the player, for a while after too.
    const Character::ActLink& link = m_character->GetActLink();
    if (link.linked != 0 && link.attackerSide == 0) {
        SetAttentionTarget(link.partner);
        m_attentionTimer = kAttentionHold;
    } else if (m_attentionTimer > 0.0f) {
        m_attentionTimer -= step * 30.0f;
        if (m_attentionTimer <= 0.0f) {
            m_attentionTimer = 0.0f;
            Camera::CameraManager::ClearFpsAimPoint();
        }
    }
    if (!(m_attentionTimer > 0.0f))
        return;
    if (!m_finderRaised) {
        m_attentionTimer = 0.0f;
        Camera::CameraManager::ClearFpsAimPoint();
        return;
    }
    if (const Character::CharacterObject* target = m_attentionTarget.character) {
        // The type's aim offset, carried by the target's attention joint.
        const Math::Matrix44 joint = target->GetTransformTable()->getJointMatrix(target, kAttentionJoint);
        const Math::Vector4 point = Math::Vector4Transform(Character::GetKindOffset(target->GetType()), joint);
        Camera::CameraManager::SetFpsAimPoint(point, true);
    }
}

void PlayerObject::UpdateAttachedModel(float step)
{
    Graphics::FollowModelJoints(Graphics::ModelObjectHandle{m_attachedAllocator, m_attachedModel, m_attachedOps},
                                static_cast<qmgl::CModelObject*>(m_character->model),
                                static_cast<const Graphics::ModelOperationTable*>(m_character->modelOps), step);
}

// Whatever changed them (a hit, a touch, a script, a revive), each update
// sees the hit points they came to; the first update only takes them in.
void PlayerObject::ReportLife()
{
    const int32_t life = m_character->hitPoints;
    if (life == m_toldLife)
        return;
    if (m_toldLife != kLifeNotTold) {
        System::ReportMilestone("player: hit points %d of %d", static_cast<int>(life),
                                static_cast<int>(m_character->maxHitPoints));
        if (life <= 0 && m_toldLife > 0)
            System::ReportMilestone("player: dies");
    }
    m_toldLife = life;
}

void PlayerObject::PublishMoveFlags()
{
    m_moveFlags.wetLevel = m_wetLevel != 0 ? 1 : 0;
    m_moveFlags.wetness = m_wetness;
    // The speed-up flag is the placement flag that also raises her speed factor.
    m_moveFlags.speedUp = m_placementFlag ? 1 : 0;
    Character::SetPlayerMoveFlags(&m_moveFlags);
    // Told as her moves start taking her for wet, again after she has dried.
    const bool wet = Character::MovesWet(m_moveFlags);
    if (wet && !m_movesWet)
        System::ReportMilestone("player: moves as wet");
    m_movesWet = wet;
}

void PlayerObject::Update(const Character::CharacterUpdateContext& context, Character::CharacterObject* character)
{
    if (character == nullptr || character != m_character)
        return;
    ReportLife();
    if (character->externalControl) {
        UpdateExternallyControlled(context);
        return;
    }
    const float step = context.dt;
    m_stickGesture.Update();
    if (m_kind == 3)
        UpdateKind3Gauges(step);
    else if (m_psychoGauge >= m_maxPsychoGauge)
        m_psychoGauge = m_maxPsychoGauge;
    else if (m_psychoGauge < 0)
        m_psychoGauge = 0;
    UpdateEnemyPresence(step);
    const RouteSearch::RouteNode* room = character->currentRoom;
    m_zoneCameraFlag = room != nullptr && (room->attribute & RouteSearch::RouteNode::kAttributeZoneCamera) != 0;
    if (!m_viewDirectionLocked)
        m_viewDirection = character->GetWorldMatrix().r[2];
    if (m_finderRaised)
        character->flags &= ~kFlagFinderDown;
    else
        character->flags |= kFlagFinderDown;
    {
        const PlayerItems items(character);
        for (auto it = items.all.first; it != items.all.end; ++it)
            it->second->hiddenWhileRaised = m_finderRaised ? 0 : 1;
    }
    m_script.alertLastFrame = m_script.alert;
    m_script.alert = 0;
    UpdateWetness(step);
    UpdateChill(step);
    UpdateExpression();
    PublishMoveFlags();
    Character::CharacterObject::DefaultUpdate(character, context);
    m_placementFlag = character->placement != nullptr && character->placement->placementFlag;
    PublishMoveFlags();
    UpdateFootwear();
    PlaceCapsule();
    UpdateCameraLook();
    UpdateSenseAction();
    UpdateLookAt();
    // The map follows the room the default update's lookup has just found
    // her in: the stage places no one, so no placement record names it.
    if (const RouteSearch::RouteNode* standing = character->currentRoom)
        Map::SubScreenMapManager::GetInstance().EnterRoom(standing->room);
    UpdateLights(true);
    m_psychoGaugeGained = false;
    if (!character->animation.IsMotionKind6To8Or13To14())
        m_motionBusy = false;
    UpdateAttention(step);
    UpdateCameraItem();
    UpdateAttachedModel(step);
}

}  // namespace Game::Player

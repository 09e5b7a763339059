#include "game/player/player_object.h"

#include <cmath>
#include <new>
#include <numbers>

#include "character/model/factory_model_operations.h"
#include "character/model/model_release.h"
#include "character/services/party_members.h"
#include "character/services/player_facts.h"
#include "game/battle/party_hits.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "game/finder/customize/finder_customize_manager.h"
#include "game/story/search/search_object.h"
#include "game/story/story_player_values.h"
#include "graphics/model/game_model_object.h"
#include "graphics/frame/render_frame.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/resource.h"
#include "system/milestone_report.h"
#include "system/memory/arenas.h"
#include "system/input/input_actions.h"

namespace Game::Player {

const Character::WorkTypeDescriptor PlayerObject::kDescriptor{&Character::kRootWorkDescriptor,
                                                               &PlayerObject::kDescriptor};

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Character flag bits the Finder drives.
constexpr uint32_t kFlagDrawnNormally = 1u << 0;
// Clip planes while the Finder is raised and while it is down.
constexpr float kRaisedNearClip = 1.0f;
constexpr float kLoweredNearClip = 5.0f;
constexpr float kFarClip = 100000.0f;
// Finder modes of kinds 0..3.
constexpr int32_t kFinderModeOfKind[] = {0, 2, 1, 3};
// The camera item's fades on lowering.
constexpr float kLowerFadeIn = 0.6666667f;
// The player object's place in the game arena's books.
constexpr qmgl::S_ALLOCATION_TAG kPlayerTag{48, 0};

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

bool PlayerFactsOf(const Character::CharacterObject* character, Character::PlayerFacts* out)
{
    const PlayerObject* player = GetPlayerObjectOf(character);
    if (player == nullptr)
        return false;
    out->characterKind = player->GetCharacterKind();
    out->controlMode = player->GetControlMode();
    out->finderRaised = player->IsFinderRaised();
    out->finderCharged = player->IsFinderCharged();
    out->downMotion =
        player->IsInDownFinderMotion() || player->IsInDownMotionOfSetA() || player->IsInDownMotionOfSetB();
    out->lookState = player->IsLookStateSet();
    out->cameraFollow = player->IsCameraFollowSet();
    out->moveStick = player->actWork.moveStick;
    out->lifeLow = player->IsLifeLow(nullptr);
    out->sideFlag = player->sideFlag;
    out->sideValue = player->sideValue;
    out->overrideLevel = player->overrideLevel;
    for (int32_t i = 0; i < 3; ++i)
        out->conditionLevels[i] = player->conditionLevels[i];
    out->wetLevel = player->GetWetLevel();
    out->dodgeFlag = player->IsAvoidWindowSet() ? 1 : 0;
    out->dodgeAccepted = player->IsAvoidTaken() ? 1 : 0;
    return true;
}

// From the first player object on, the characters see its character and
// its facts, and thrown objects strike the player.
void InstallCharacterViews()
{
    Battle::InstallPartyHits();
    Character::SetPlayerObjectSource(&GetPlayerCharacter);
    Character::SetPlayerFactsQuery(&PlayerFactsOf);
    Character::PlayerGauge gauge;
    gauge.read = [] {
        const PlayerObject* player = GetPlayerObject();
        return player != nullptr ? player->GetHudGauge1() : 0;
    };
    gauge.add = [](int32_t amount) {
        if (PlayerObject* player = GetPlayerObject())
            player->AddHudGauge1(amount);
    };
    Character::SetPlayerGauge(gauge);
    Character::PlayerActions actions;
    actions.acceptDodge = [] {
        if (PlayerObject* player = GetPlayerObject())
            player->TakeAvoid();
    };
    actions.setDodgeHint = [](bool shown, const Math::Vector4& direction) {
        PlayerObject* player = GetPlayerObject();
        if (player == nullptr)
            return;
        player->dodgeHintShown = shown ? 1 : 0;
        if (shown)
            player->dodgeHintDirection = direction;
    };
    actions.lowerFinder = [] {
        if (PlayerObject* player = GetPlayerObject())
            player->LowerFinder();
    };
    Character::SetPlayerActions(actions);
}

// The wetness factor of damage and gauge gains. Taken in double: the float
// product 1 + 0.100000024 x 0.5 rounds below 1.05 and loses a point.
double WetFactor(float wetness, double full)
{
    if (wetness >= 1.0f)
        return full;
    if (wetness > 0.0f)
        return 1.0 + static_cast<double>(0.100000024f) * static_cast<double>(wetness);
    return 1.0;
}

}  // namespace

PlayerObject::PlayerObject(int32_t kind, Character::CharacterObject* character)
    : m_kind(kind), m_character(character)
{
    if (character != nullptr)
        m_viewDirection = character->GetWorldMatrix().r[2];
    m_script.alertDirection = Math::Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    m_aim.ClearTarget();
    m_aim.ResetInput();
    m_stickGesture.Init(System::Input::StickShakeDetector::kPlayerRequiredCount,
                        System::Input::StickShakeDetector::kDefaultThreshold,
                        System::Input::StickShakeDetector::kDefaultWindow);
    m_finder.SetMode(kind >= 0 && kind <= 3 ? kFinderModeOfKind[kind] : 0);
    InstallCharacterViews();
    if (character != nullptr) {
        const int32_t life = DifficultyMaxLife();
        character->maxHitPoints = life;
        character->hitPoints = Clamp(life, 0, life);
    }
}

int32_t PlayerObject::DifficultyMaxLife() const
{
    return m_kind == 3 ? Story::GetZavuroMaxLife() : Story::GetPlayerMaxLife();
}

PlayerObject::~PlayerObject()
{
    ReleaseCapsule();
    Camera::CameraManager::ClearFpsAimPoint();
    SetAttentionTarget(nullptr);
    ReleaseAttachedModel();
    AttachResource(nullptr, Math::Vector4{});
    ForgetExpression(m_character);
    if (Character::GetPlayerMoveFlags() == &m_moveFlags)
        Character::SetPlayerMoveFlags(nullptr);
    Animation::ScriptServices services = Animation::GetScriptServices();
    if (services.player == &m_script) {
        services.player = nullptr;
        services.playerWorkTag = nullptr;
        services.playerColumnState = nullptr;
        Animation::SetScriptServices(services);
    }
}

void PlayerObject::Draw(Graphics::RenderFrame* frame, Character::CharacterObject* character)
{
    if (m_finderRaised) {
        if (m_kind == 3)
            m_altFinder.DrawOverlay(this, frame);
        else
            m_finder.DrawOverlay(this, frame);
    }
    Character::DefaultDraw(character, frame);
    if (m_attachedModel == nullptr || character == nullptr || frame == nullptr)
        return;
    if (character->GetOpacity() > 0.0f && (character->flags & kFlagDrawnNormally) != 0)
        frame->modelQueues[Graphics::kContactShadowQueue].push_back(m_attachedModel);
}

void PlayerObject::SetAttachedModel(qmgl::CG1MModel* modelData)
{
    Graphics::ModelObjectHandle made;
    if (modelData != nullptr)
        made = Graphics::CreateModelObject(System::get_character_allocator(), modelData, &kPlayerTag, nullptr,
                                           nullptr);
    ReleaseAttachedModel();
    m_attachedAllocator = made.allocator;
    m_attachedModel = made.object;
    m_attachedOps = made.control;
}

void PlayerObject::ReleaseAttachedModel()
{
    // The frames in flight queue it for the contact shadow: it goes once
    // they are drawn.
    const Graphics::ModelReference held =
        Graphics::MakeFactoryModelReference(Graphics::ModelObjectHandle{m_attachedAllocator, m_attachedModel, m_attachedOps});
    Character::ReleaseModelAfterFrames(held.allocator, held.model, held.operations);
    m_attachedAllocator = nullptr;
    m_attachedModel = nullptr;
    m_attachedOps = nullptr;
}

void PlayerObject::AttachResource(qmgl::CSafeResource* resource, const Math::Vector4& position)
{
    // The new reference is taken before the old one goes, so that handing
    // over the resource already held never drops it to zero.
    if (resource != nullptr)
        qmgl::CSafeResource::AddRef(resource);
    if (m_attachedResource != nullptr)
        m_attachedResource->ReleaseReference();
    m_attachedResource = resource;
    m_script.homePosition = position;
}

void PlayerObject::SetAttentionTarget(Character::CharacterObject* target)
{
    if (m_attentionTarget.character == target)
        return;
    if (m_attentionTarget.character != nullptr)
        Character::CharacterHandle::Unlink(&m_attentionTarget);
    m_attentionTarget.character = target;
    if (target != nullptr)
        Character::CharacterHandle::Link(&m_attentionTarget);
}

bool PlayerObject::IsSpecialChainActive() const
{
    return m_kind == 3 ? m_altFinder.specialTime > 0.0f : m_finder.chainActive;
}

float PlayerObject::GetSpecialChainTime() const
{
    return m_kind == 3 ? m_altFinder.specialTime : m_finder.chainTimer;
}

void PlayerObject::SetFinderRollOffset(float angle)
{
    if (m_kind != 3)
        m_finder.SetRollOffset(angle);
}

void PlayerObject::SetFinderRoll(float angle)
{
    if (m_kind == 3)
        return;
    // A non-finite angle would never leave these loops.
    if (!std::isfinite(angle))
        return;
    while (angle >= kPi)
        angle -= kPi;
    while (angle <= -kPi)
        angle += kPi;
    m_finder.SetRoll(angle);
}

void PlayerObject::UpdateTool(qmgl::CCollisionWorld* const* worldHolder, const qmgl::CCamera* view)
{
    constexpr float kToolStep = 1.0f / 60.0f;
    if (m_kind == 3)
        m_altFinder.Update(this, worldHolder, view, kToolStep);
    else
        m_finder.Update(this, worldHolder, view, kToolStep);
}

void PlayerObject::BindHud()
{
    if (m_kind == 3)
        m_altFinder.BindHud();
    else
        m_finder.BindHud();
}

void PlayerObject::ResetHud()
{
    if (m_kind == 3)
        m_altFinder.ResetHud();
    else
        m_finder.ResetHud();
}

bool PlayerObject::IsHudIdle() const
{
    return m_kind == 3 ? m_altFinder.IsHudIdle() : m_finder.IsHudIdle();
}

void PlayerObject::PlayLifeGaugeRecover()
{
    if (m_kind == 3)
        m_altFinder.PlayLifeGaugeRecover();
    else
        m_finder.PlayLifeGaugeRecover();
}

bool PlayerObject::ComputeAimCorrection(Math::Vector4* pointA, Math::Vector4* pointB, const qmgl::CCamera* view,
                                        const qmgl::CCamera* camera)
{
    if (!m_finderRaised || m_kind == 3)
        return false;
    return m_finder.ComputeAimCorrection(pointA, pointB, view, camera);
}

void PlayerObject::SetHudVisible(bool visible)
{
    if (m_kind == 3)
        m_altFinder.SetHudVisible(visible);
    else
        m_finder.SetHudVisible(visible);
}

void PlayerObject::SetAimResetLatch(bool value)
{
    if (!m_aimResetLatch && value)
        m_aim.Reset();
    m_aimResetLatch = value;
}

void PlayerObject::RequestRaisedCamera()
{
    Character::CharacterObject* c = m_character;
    if (c == nullptr)
        return;
    Character::ActLink& link = c->GetActLink();
    const bool held = link.linked != 0 && link.attackerSide == 0 && link.partner != nullptr;
    const Character::CharacterAnimationObject& anim = c->animation;
    const auto setBit0 = [c](bool on) {
        c->flags = on ? (c->flags | kFlagDrawnNormally) : (c->flags & ~kFlagDrawnNormally);
    };
    using Camera::CameraManager;
    using Camera::CameraRequest;
    CameraRequest request;
    if (held) {
        request.InitGraspFps();
        CameraManager::PostRequest(request);
        setBit0(m_kind == 3 ? false : link.victimFlag != 0);
    } else if (m_kind != 3 && (IsInDownFinderMotion() || IsInDownMotionOfSetA() || IsInDownMotionOfSetB())) {
        request.InitDownFps();
        CameraManager::PostRequest(request);
        setBit0(false);
    } else if (anim.IsMotionKind8To9Or14()) {
        request.InitDownFps();
        CameraManager::PostRequest(request);
        setBit0(true);
    } else if (anim.IsMotionKind15()) {
        request.InitDownFps();
        CameraManager::PostRequest(request);
        setBit0(false);
    } else {
        // The first-person view starts at the character, looking along the
        // player's view direction.
        request.InitFps();
        request.orbit.target = c->GetWorldMatrix().r[3];
        request.orbit.eye = m_viewDirection;
        request.fpsAimAlongEye = true;
        CameraManager::PostRequest(request);
        if (m_kind != 3)
            setBit0(false);
    }
}

bool PlayerObject::IsInDownFinderMotion() const
{
    if (m_character == nullptr)
        return false;
    // A motion of another character's set (a grapple's) is none of these.
    if (m_character->animation.GetSourceCharacter() != nullptr)
        return false;
    const int32_t type = m_character->GetType();
    const int32_t motion = m_character->animation.GetMotionId();
    return (type == 1 && motion == 540) || (type == 3 && motion == 526);
}

namespace {

// Whether the character plays one of three motions taken from the motion
// set of a character of type `setType` (a grapple plays the partner's).
bool PlaysOverrideMotion(const Character::CharacterObject* character, int32_t setType, const int32_t (&motions)[3])
{
    if (character == nullptr)
        return false;
    const Character::CharacterObject* source = character->animation.GetSourceCharacter();
    if (source == nullptr || source->GetType() != setType)
        return false;
    const int32_t motion = character->animation.GetMotionId();
    return motion == motions[0] || motion == motions[1] || motion == motions[2];
}

}  // namespace

bool PlayerObject::IsInDownMotionOfSetA() const
{
    static constexpr int32_t kMotions[3] = {16, 18, 20};
    return PlaysOverrideMotion(m_character, 69, kMotions);
}

bool PlayerObject::IsInDownMotionOfSetB() const
{
    static constexpr int32_t kMotions[3] = {21, 23, 25};
    return PlaysOverrideMotion(m_character, 70, kMotions);
}

float PlayerObject::GetSensingSpeedFactor() const
{
    if (!m_sensing || m_character == nullptr)
        return 1.0f;
    return 1.0f - 0.5f * m_character->moveState.blendValue;
}

void PlayerObject::RaiseFinder()
{
    if (!m_finderRaised)
        System::ReportMilestone("finder: raised");
    m_cameraItemFade = System::FadeTimer{-1.0f, -1.0f, 0.0f, 0.0f};
    m_aim.Reset();
    m_finderRaised = true;
    m_cameraItemShown = m_cameraItemRequest = false;
    if (m_kind == 3)
        m_altFinder.OnRaised();
    else
        m_finder.OnRaised();
    RequestRaisedCamera();
    Camera::CameraManager::SetClipRange(kRaisedNearClip, kFarClip);
}

void PlayerObject::LowerFinder()
{
    if (m_finderRaised) {
        System::ReportMilestone("finder: lowered");
        m_cameraItemFade.StartFadeOut(0.0f, 0.0f);
        const float v = m_cameraItemFade.GetWeight();
        m_cameraItemFade.StartFadeIn(kLowerFadeIn, 1.0f - kLowerFadeIn * v);
    }
    m_aim.ClearTarget();
    m_finderRaised = false;
    m_cameraItemShown = m_cameraItemRequest = false;
    if (m_kind == 3)
        m_altFinder.OnLowered();
    else
        m_finder.OnLowered();
    if (m_character != nullptr)
        m_character->flags |= kFlagDrawnNormally;
    const bool returnView = m_kind == 3;
    Camera::CameraManager::EndMode(Camera::kCameraModeDownFps, false, returnView);
    Camera::CameraManager::EndMode(Camera::kCameraModeGraspFps, false, returnView);
    Camera::CameraManager::EndMode(Camera::kCameraModeFps, false, returnView);
    Camera::CameraManager::SetClipRange(kLoweredNearClip, kFarClip);
}

int32_t PlayerObject::SetPsychoGauge(int32_t value)
{
    m_psychoGauge = Clamp(value, 0, m_maxPsychoGauge);
    return m_psychoGauge;
}

int32_t PlayerObject::AddPsychoGauge(int32_t amount)
{
    double factor = m_wetLevel ? 1.5 : WetFactor(m_wetness, 1.25);
    factor *= static_cast<double>(
        FinderCustomizeManager::GetInstance()->GetAbilityValue(FinderCustomizeManager::kAbilityPsychoGain));
    if (m_kind == 2)
        factor *= 1.5;
    const int64_t gained = static_cast<int64_t>(static_cast<double>(amount) * factor);
    const int64_t sum = static_cast<int64_t>(m_psychoGauge) + gained;
    m_psychoGauge = static_cast<int32_t>(sum < 0 ? 0 : (sum > m_maxPsychoGauge ? m_maxPsychoGauge : sum));
    return m_psychoGauge;
}

int32_t PlayerObject::AddHudGauge1(int32_t amount)
{
    if (amount < 0)
        m_hudGauge1DropPending = true;
    m_hudGauge1 = Clamp(m_hudGauge1 + amount, 0, m_hudGauge2);
    return m_hudGauge1;
}

int32_t PlayerObject::SetHudGauge1(int32_t value)
{
    if (value < m_hudGauge1)
        m_hudGauge1DropPending = true;
    m_hudGauge1 = Clamp(value, 0, m_hudGauge2);
    return m_hudGauge1;
}

void PlayerObject::AddHudGauge2(int32_t amount)
{
    m_hudGauge2 = Clamp(m_hudGauge2 + amount, kHudGauge2Min, kGaugeScale);
}

void PlayerObject::SetHudGauge2(int32_t value)
{
    m_hudGauge2 = Clamp(value, kHudGauge2Min, kGaugeScale);
}

void PlayerObject::TakeDamage(uint32_t amount)
{
    if (m_invulnerable || m_character == nullptr)
        return;
    const double factor = WetFactor(m_wetness, 1.2);
    const int64_t loss = static_cast<int64_t>(static_cast<double>(amount) * factor);
    int64_t life = static_cast<int64_t>(m_character->hitPoints) - loss;
    if (life < 0)
        life = 0;
    else if (life > m_character->maxHitPoints)
        life = m_character->maxHitPoints;
    m_character->hitPoints = static_cast<int32_t>(life);
}

bool PlayerObject::IsLifeLow(float* ratio) const
{
    if (m_wetLevel)
        return true;
    if (m_character == nullptr || m_character->maxHitPoints <= 0)
        return false;
    const float r = static_cast<float>(m_character->hitPoints) / static_cast<float>(m_character->maxHitPoints);
    if (ratio != nullptr)
        *ratio = r < 0.0f ? 0.0f : (r > 1.0f ? 1.0f : r);
    return r <= 0.1f;
}

void PlayerObject::SetMaxLife(int32_t value)
{
    if (value <= 0 || m_character == nullptr)
        return;
    const int32_t oldMax = m_character->maxHitPoints;
    m_character->maxHitPoints = value;
    // An old maximum of 0 or less gives no ratio to keep: clamp instead.
    if (oldMax <= 0) {
        m_character->hitPoints = Clamp(m_character->hitPoints, 1, value);
        return;
    }
    const int32_t life = static_cast<int32_t>(static_cast<float>(value) / static_cast<float>(oldMax) *
                                              static_cast<float>(m_character->hitPoints));
    m_character->hitPoints = life < 1 ? 1 : life;
}

void PlayerObject::ResetChillDecayRate()
{
    m_chillDecayRate = 0.1f;
}

float PlayerObject::GetSpeedFactor() const
{
    if (!m_placementFlag || m_character == nullptr)
        return 1.0f;
    if (m_character->GetType() == 1)
        return 1.3f;
    if (m_character->GetType() == 3)
        return 1.25f;
    return 1.0f;
}

bool PlayerObject::IsSearchAlert() const
{
    return !SearchObject::HasBlockingTarget() && (SearchObject::HasAlertedTarget() || m_kind == 3);
}

Animation::PlayerColumnState PlayerObject::GetMotionColumnState() const
{
    Animation::PlayerColumnState state;
    state.weak = m_wetLevel != 0;
    state.searchBlocked = IsSearchBlocked();
    state.searchHasBlockingTarget = SearchObject::HasBlockingTarget();
    state.action45Flag = GetAction45Flag();
    state.actionCode = GetActionCode();
    return state;
}

bool PlayerObject::IsMotionLocked() const
{
    if (m_motionBusy || System::Input::IsAnyInputLocked())
        return true;
    if (m_character == nullptr)
        return false;
    const Character::CharacterAnimationObject& anim = m_character->animation;
    return anim.IsMotionKind8To9Or14() || anim.IsMotionKind10();
}

void PlayerObject::SetRespawnPoint(const Math::Vector4* point)
{
    if (point == nullptr) {
        m_respawnValid = false;
        return;
    }
    m_respawnPoint = *point;
    m_respawnValid = true;
}

}  // namespace Game::Player

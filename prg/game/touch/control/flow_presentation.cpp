// The flow's default actions on the world: the player, the touched object,
// the camera, the prompt, the touch loop sound and the weather flag.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "character/act/model_motion_lookup.h"
#include "character/character_manager.h"
#include "game/buddy/buddy_character.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "game/environment/zone/zone_manager.h"
#include "game/event2d/layout_handle.h"
#include "game/ghost/ghost_manager.h"
#include "game/stage/stage_object.h"
#include "game/story/story_manager.h"
#include "game/touch/control/flow_control.h"
#include "game/touch/touch_kinds.h"
#include "game/touch/touch_machine.h"
#include "game/touch/control/touch_flow_helpers.h"
#include "game/touch/control/touch_placement.h"
#include "game/touch/touch_request.h"
#include "game/touch/touchmode_manager.h"
#include "graphics/postfx/post_effect_manager.h"
#include "qmgl/model/animation/g1a_animation.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"
#include "system/platform/platform_services.h"

namespace Game::Touchmode {

namespace {

constexpr int32_t kTouchFlag = 0x8;
constexpr int32_t kPreOutAct = 48;
constexpr int32_t kBuddyReactionAct = 77;
constexpr float kBuddyReactionRangeSquared = 40000.0f;
constexpr int32_t kEscapesForAchievement = 5;
constexpr int32_t kEscapeAchievement = 34;
constexpr int32_t kPlayerTypeWithSecondCamera = 4;
constexpr float kMotionFramesPerSecond = 60.0f;
constexpr float kReturnBlend = 0.33333334f;
constexpr int32_t kBuddyJoint = 2;
constexpr int32_t kHelperCharacterKind = 72;
constexpr uint16_t kHelperCharacterId = 100;

// The touch's post effect at the start and on a cancel from OUT.
void RequestTouchPostEffect()
{
    Graphics::PostEffect::Request(9, 3, 6, 0.0f);  // cross fade 3 at the touches' priority
}

bool IsInSettledMotion(const Character::CharacterObject* player, std::initializer_list<int32_t> keys)
{
    const int32_t motion = player->animation.GetMotionId();
    for (int32_t key : keys) {
        if (Character::CharacterObject::FindMotionVariant(player, motion, key, false))
            return true;
    }
    return false;
}

Camera::CameraOrbit OrbitOfView(const TouchView& view)
{
    Camera::CameraOrbit orbit;
    orbit.eye = view.eye;
    orbit.target = view.target;
    orbit.Solve(0);
    orbit.fov = view.fieldOfView;
    orbit.roll = view.roll;
    return orbit;
}

float BlendToDefault(float blend)
{
    return Camera::CameraManager::GetCurrentMode() == Camera::CameraManager::GetDefaultMode() ? blend : 0.0f;
}

void EnableLookAt(Character::CharacterObject* player)
{
    if (player->lookAt.enabled == 0) {
        player->lookAt.enabled = 1;
        player->lookAt.ClearTarget(1, true);
    }
}

}  // namespace

bool FlowControl::IsInQuietZone()
{
    const ZoneManager* zones = ZoneManager::GetInstance();
    if (zones == nullptr)
        return false;
    const int32_t zone = zones->GetCurrentZone();
    return zone == 1 || zone == 2 || zone == 25;
}

void FlowControl::ShowPrompt(int32_t text)
{
    if (Event2D::LayoutHandle* layouts = Event2D::LayoutHandle::GetInstance())
        layouts->ShowUnderWordPanel(text, -1, 0);
}

void FlowControl::HidePrompt()
{
    if (Event2D::LayoutHandle* layouts = Event2D::LayoutHandle::GetInstance())
        layouts->HideUnderWordPanel();
}

Animation::MotionObject* FlowControl::GetTargetMotionObject()
{
    Stage::StageObject* object = GetTargetObjectRef();
    return object != nullptr ? object->motion : nullptr;
}

void FlowControl::SetObjectRate(float rate)
{
    if (Animation::MotionObject* motion = GetTargetMotionObject())
        motion->SetSpeed(rate);
}

bool FlowControl::IsHelperPresent() const
{
    return m_helper != nullptr && m_helper->Get() != nullptr;
}

void FlowControl::StartTouchLoop()
{
    Sound::GameSoundManager::GetSeManager().StartTouchSound();
}

void FlowControl::StopTouchLoop()
{
    Sound::GameSoundManager::GetSeManager().StopTouchSound();
}

const char* FlowControl::GetCameraMotionName() const
{
    const TouchRequest* params = GetParams();
    if (params == nullptr)
        return nullptr;
    const Character::CharacterObject* player = Character::GetPlayerCharacter();
    return player != nullptr && player->GetType() == kPlayerTypeWithSecondCamera ? params->cameraMotionB
                                                                                  : params->cameraMotionA;
}

void FlowControl::PostSceneCamera(int32_t fromView, int32_t toView, int32_t timeIndex)
{
    const TouchRequest* params = GetParams();
    if (params == nullptr)
        return;
    Camera::CameraRequest request;
    request.InitScene(OrbitOfView(params->views[fromView]), OrbitOfView(params->views[toView]),
                      params->times[timeIndex]);
    request.sceneEase = std::clamp(params->eases[timeIndex], -1.0f, 1.0f);
    m_cameraRequestId = Camera::CameraManager::PostRequest(request);
}

void FlowControl::PostResultCamera()
{
    const TouchRequest* params = GetParams();
    if (params == nullptr)
        return;
    Camera::CameraOrbit orbit;
    if (GetCameraMotionName() == nullptr || !Camera::CameraManager::GetCurrentOrbit(&orbit))
        orbit = OrbitOfView(params->views[1]);
    Camera::CameraRequest request;
    int32_t id = Camera::kAutomaticRequestId;
    request.InitFixed(id);
    request.orbit = orbit;
    request.restart = false;
    m_cameraRequestId = Camera::CameraManager::PostRequest(request);
}

bool FlowControl::PostNamedCameraMotion(const char* name, const Math::Matrix44& base, float seconds)
{
    Character::CharacterObject* player = Character::GetPlayerCharacter();
    if (name == nullptr || player == nullptr)
        return false;
    const qmgl::ICameraAnimation* motion =
        Act::FindCharacterCameraMotion(player, name, std::char_traits<char>::length(name));
    if (motion == nullptr)
        return false;
    if (seconds < 0.0f)
        seconds = player->animation.GetEndTime();
    Camera::CameraRequest request;
    request.InitMotion(motion, Camera::kDefaultCameraMotionFrames);
    request.matrix = base;
    request.motionStart = seconds;
    request.blendFromPrevious = false;
    request.onFinish = Camera::kFinishHoldFixed;
    m_cameraRequestId = Camera::CameraManager::PostRequest(request);
    return true;
}

bool FlowControl::PostCameraMotion(float seconds)
{
    if (m_scriptCamera)
        return true;
    return PostNamedCameraMotion(GetCameraMotionName(), m_savedPlayerMatrix, seconds);
}

void FlowControl::BeginFlow(TickContext* context)
{
    m_started = true;
    if (const Character::CharacterObject* player = Character::GetPlayerCharacter())
        m_savedPlayerMatrix = player->GetWorldMatrix();
    if (!IsFailedAtStart(context) && UsesTouchPostEffect())
        RequestTouchPostEffect();
}

void FlowControl::DisablePlayerLookAt(TickContext*)
{
    if (Character::CharacterObject* player = Character::GetPlayerCharacter())
        player->lookAt.enabled = 0;
}

void FlowControl::EnterIn1(TickContext*)
{
    SaveWeather();
    if (!IsInQuietZone())
        StartTouchLoop();
}

void FlowControl::LeaveResult(TickContext*)
{
    RestoreWeather();
    if (!IsHelperPresent())
        StopTouchLoop();
}

void FlowControl::TakePlayer(TickContext* context, bool passClothValue)
{
    Character::CharacterObject* player = Character::GetPlayerCharacter();
    if (player != nullptr) {
        Character::CharacterObject::CreateBehavior(player);
        player->flags |= kTouchFlag;
    }
    PlacePlayer(context);
    const int32_t motion = GetInMotionId();
    if (motion >= 0 && player != nullptr) {
        player->animation.PlayMotion(motion, 1, 0.0f, 1.0f, -1.0f);
        if (passClothValue)
            player->ClearClothParameter();
    }
}

void FlowControl::EnterIn(TickContext* context)
{
    if (m_cancelAllowed)
        ShowPrompt(GetPromptText(context));
    else
        HidePrompt();
    TakePlayer(context, true);
    m_lookAtCountdown = 3;
    if (!m_scriptCamera && !PostCameraMotion(-1.0f))
        PostSceneCamera(0, 2, 0);
    m_stateTime = 0.0f;
}

void FlowControl::EnterInPlain(TickContext* context)
{
    HidePrompt();
    TakePlayer(context, false);
    if (!PostCameraMotion(-1.0f))
        PostSceneCamera(0, 2, 0);
    m_stateTime = 0.0f;
}

void FlowControl::PlacePlayer(TickContext*)
{
    const TouchRequest* params = GetParams();
    Character::CharacterObject* player = Character::GetPlayerCharacter();
    if (params == nullptr || player == nullptr)
        return;
    const Math::Matrix44 placed = PlaceByRotation(params->touchRotation, params->playerOffset, params->targetPoint);
    Character::CharacterObject::SetModelMatrix(player, placed, true);
    player->moveState.SetMode(0);
    m_savedPlayerMatrix = placed;
}

void FlowControl::RequestBuddyReaction(TickContext*)
{
    Character::CharacterObject* buddy = Buddy::GetBuddyCharacter();
    const TouchRequest* params = GetParams();
    if (buddy == nullptr || params == nullptr)
        return;
    const int32_t kind = params->kind;
    if (kind == 15 || kind == 16) {
        Character::CharacterObject::RequestAct(buddy, kBuddyReactionAct);
        return;
    }
    const bool ranged = IsKindIn(kind, 4, 12) || IsKindIn(kind, 17, 22) || IsKindIn(kind, 27, 30);
    const Character::CharacterObject* player = Character::GetPlayerCharacter();
    if (!ranged || player == nullptr)
        return;
    const Math::Vector4 a = Character::CharacterObject::GetJointPosition(player, kBuddyJoint);
    const Math::Vector4 b = Character::CharacterObject::GetJointPosition(buddy, kBuddyJoint);
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    if (dx * dx + dy * dy + dz * dz < kBuddyReactionRangeSquared)
        Character::CharacterObject::RequestAct(buddy, kBuddyReactionAct);
}

void FlowControl::EnterMove(TickContext*)
{
    float length = 0.0f;
    if (Character::CharacterObject* player = Character::GetPlayerCharacter()) {
        const int32_t motion = GetMoveMotionId();
        if (motion >= 0) {
            player->animation.PlayMotion(motion, 1, 0.0f, 1.0f, -1.0f);
            length = player->animation.GetEndTime();
        }
        player->animation.SetSpeed(0.0f);
        player->ClearClothParameter();
    }
    Animation::MotionObject* object = GetTargetMotionObject();
    if (const TargetMotion* open = GetTargetMoveMotion(); object != nullptr && open != nullptr) {
        object->SetMotion(open, 0.0f, length, 0.0f);
        object->SetLoop(false);
    }
    if (!m_scriptCamera && !PostCameraMotion(-1.0f))
        PostSceneCamera(2, 3, 1);
    m_stateTime = 0.0f;
    m_rate = 0.0f;
}

void FlowControl::UpdateMove(TickContext* context)
{
    const float input = GetMoveInput(context);
    // NaN fails the comparison, so it counts as no input.
    m_rate = input > 0.0f ? input : 0.0f;
    if (Character::CharacterObject* player = Character::GetPlayerCharacter())
        player->animation.SetSpeed(m_rate);
    if (GetTargetMoveMotion() != nullptr)
        SetObjectRate(m_rate);
    const TouchRequest* params = GetParams();
    if (m_ghost.character == nullptr && params != nullptr && params->helperId != 0 && m_helper != nullptr &&
        m_helper->Get() == nullptr && m_stateTime >= params->helperDelay) {
        TouchRunner* runner = TouchmodeManager::GetInstance()->GetRunner();
        if (runner != nullptr && &runner->Helper() == m_helper &&
            runner->Helper().Spawn(runner->GetSceneContext(), kHelperCharacterKind, kHelperCharacterId)) {
            runner->Helper().Get()->flags &= ~0x10u;
            OnHelperSpawned(context);
            m_helperAppeared = true;
        }
    }
    Camera::CameraManager::SetRunningPlaybackSpeed(m_rate);
    UpdateScriptScaled(context, m_rate);
}

void FlowControl::EnterPostMove(TickContext*)
{
    HidePrompt();
    if (Character::CharacterObject* player = Character::GetPlayerCharacter())
        player->animation.SetSpeed(1.0f);
    SetObjectRate(1.0f);
    if (!m_scriptCamera && GetCameraMotionName() == nullptr)
        PostSceneCamera(3, 4, 2);
    m_stateTime = 0.0f;
}

void FlowControl::EnterSuccess(TickContext*)
{
    if (Character::CharacterObject* player = Character::GetPlayerCharacter()) {
        if (!IsInSettledMotion(player, {1, 0, 2}))
            player->animation.SetSpeed(0.0f);
    }
    if (GetTargetFailMotion() != nullptr)
        SetObjectRate(0.0f);
    StopTouchLoop();
    m_stateTime = 0.0f;
    m_rate = 0.0f;
}

void FlowControl::UpdateResult(TickContext* context)
{
    const Character::CharacterObject* player = Character::GetPlayerCharacter();
    m_rate = m_pauseEnded || (player != nullptr && IsInSettledMotion(player, {1, 0, 2})) ? 1.0f : 0.0f;
    if (Character::CharacterObject* p = Character::GetPlayerCharacter())
        p->animation.SetSpeed(m_rate);
    if (GetTargetFailMotion() != nullptr)
        SetObjectRate(m_rate);
    Camera::CameraManager::SetRunningPlaybackSpeed(m_rate);
    UpdateScriptScaled(context, m_rate);
}

void FlowControl::EnterPostAct(TickContext*)
{
    if (!IsImmediateSuccess()) {
        if (Character::CharacterObject* player = Character::GetPlayerCharacter()) {
            Character::CharacterObject::CreateBehavior(player);
            player->flags &= ~static_cast<uint32_t>(kTouchFlag);
            player->moveState.SetMode(kFreeMoveMode);
            player->animation.SetSpeed(1.0f);
            Character::CharacterObject::RequestAct(player, GetPostActAct());
        }
        SetObjectRate(1.0f);
    } else if (Animation::MotionObject* object = GetTargetMotionObject()) {
        if (const TargetMotion* open = GetTargetMoveMotion()) {
            object->SetMotion(open, 0.0f, open->GetDuration(), 1.0f);
        }
    }
    m_stateTime = 0.0f;
}

void FlowControl::EnterImmediateSuccess(TickContext*)
{
    const TouchRequest* params = GetParams();
    Character::CharacterObject* player = Character::GetPlayerCharacter();
    if (player != nullptr && params != nullptr) {
        player->animation.PlayNamedMotion(player, 2, 1, 0.0f, 1.0f, 0.0f);
        player->ResetCloth();
        Character::CharacterObject::SetWorldMatrix(
            player, PlaceByRotation(params->endRotation, Math::Vector4{}, params->endPosition));
    }
    if (Animation::MotionObject* object = GetTargetMotionObject()) {
        if (const TargetMotion* open = GetTargetMoveMotion()) {
            object->SetMotion(open, 0.0f, open->GetDuration(), 1.0f);
        }
    }
    if (!m_scriptCamera)
        PostResultCamera();
    m_stateTime = 0.0f;
}

void FlowControl::EnterPreOut(TickContext*)
{
    HidePrompt();
    if (Character::CharacterObject* player = Character::GetPlayerCharacter())
        player->animation.SetSpeed(-1.0f);
    m_stateTime = 0.0f;
}

void FlowControl::CancelPreOut(TickContext*)
{
    if (Character::CharacterObject* player = Character::GetPlayerCharacter())
        Character::CharacterObject::RequestAct(player, kPreOutAct);
    m_result = kFlowCancelled;
}

void FlowControl::EnterOut(TickContext*)
{
    HidePrompt();
    if (Character::CharacterObject* player = Character::GetPlayerCharacter())
        player->animation.SetSpeed(-1.0f);
    const int32_t from = GetCurrentState();
    if (from != kFlowIn && from != kFlowWait)
        SetObjectRate(-1.0f);
    const int32_t mode = Camera::CameraManager::GetCurrentMode();
    if (mode == Camera::kCameraModeScene || mode == Camera::kCameraModeMotion)
        Camera::CameraManager::SetRunningPlaybackSpeed(-1.0f);
    if (IsHelperPresent()) {
        Story::StoryManager* story = Story::StoryManager::GetInstance();
        const int32_t count = story->GetHelperEscapeCount() + 1;
        if (count >= kEscapesForAchievement)
            System::UnlockPlatformAchievement(kEscapeAchievement);
        if (count <= kEscapesForAchievement)
            story->SetHelperEscapeCount(count);
    }
    m_stateTime = 0.0f;
}

void FlowControl::EnterGhostDisp(TickContext*)
{
    HidePrompt();
    m_stateTime = 0.0f;
}

void FlowControl::EnterCancel(TickContext*)
{
    const int32_t from = GetCurrentState();
    Character::CharacterObject* player = Character::GetPlayerCharacter();
    if (player != nullptr && from == kFlowGhostOut) {
        EnableLookAt(player);
        if (!IsInSettledMotion(player, {1, 0, 2}))
            player->animation.PlayNamedMotion(player, 0, 0, 0.0f, 1.0f, BlendToDefault(1.0f));
    }
    if (Animation::MotionObject* object = GetTargetMotionObject()) {
        if (const TargetMotion* open = GetTargetMoveMotion()) {
            object->SetMotion(open, 0.0f, open->GetDuration(), 1.0f);
        }
    }
    if (TouchRunner* runner = TouchmodeManager::GetInstance()->GetRunner(); runner != nullptr && m_helper == &runner->Helper())
        runner->Helper().Release();
    StopTouchLoop();
    if (from == kFlowOut && UsesTouchPostEffect())
        RequestTouchPostEffect();
    m_result = kFlowCancelled;
}

void FlowControl::Finish(TickContext*)
{
    m_finished = true;
    const int32_t from = GetCurrentState();
    TouchmodeManager* manager = TouchmodeManager::GetInstance();
    if (Character::CharacterObject* player = Character::GetPlayerCharacter()) {
        EnableLookAt(player);
        player->animation.SetSpeed(1.0f);
        if (from == kFlowCancel && !IsInSettledMotion(player, {1, 0})) {
            player->animation.PlayNamedMotion(player, 0, 3, 0.0f, 1.0f, BlendToDefault(kReturnBlend));
            player->ResetCloth();
        }
        manager->SetPlayerFree(true);
        player->moveState.SetMode(kFreeMoveMode);
    }
    SetObjectRate(1.0f);
    if (Character::CharacterObject* ghost = m_ghost.character; ghost != nullptr && ghost->GetOpacity() <= 0.0f) {
        ghost->flags &= ~(0x10000u | 0x8000u | 0x10u);
        Ghost::GhostManager::GetInstance()->RemoveAllGhosts();
    }
    const TouchRequest* params = GetParams();
    const bool passUnder = params != nullptr && params->kind == kPassUnderKind;
    if (Camera::CameraManager::EndRequest(m_cameraRequestId, passUnder, m_ghost.character == nullptr))
        m_cameraRequestId = -1;
    manager->SetPlayerFree(true);
    StopTouchLoop();
}

void FlowControl::UpdateScriptScaled(TickContext* context, float rate)
{
    TickContext scaled = *context;
    scaled.dt = context->dt * rate;
    UpdateScript(&scaled);
}

}  // namespace Game::Touchmode

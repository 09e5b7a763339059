// The flow's set-up (ghost, reaction, script and its begin hooks), the
// script step, and the teardown of the destructor.
#include <algorithm>

#include "system/singleton_ptr.h"
#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "game/ghost/ghost_manager.h"
#include "game/player/player_object.h"
#include "game/story/story_manager.h"
#include "game/touch/control/flow_control.h"
#include "game/touch/control/touch_flow_helpers.h"
#include "game/touch/touch_request.h"
#include "game/touch/touchmode_manager.h"
#include "game/touch/script/touchmode_script_resource.h"
#include "qmx/math/random.h"

namespace Game::Touchmode {

namespace {

constexpr uint32_t kGhostSuspended = 0x4;
constexpr uint32_t kGhostKeepsHold = 0x2;
constexpr int32_t kTouchGhostMark = 1;
constexpr float kTeardownBlend = 0.33333334f;

const ScriptResource::OperationList* ListOf(const void* script)
{
    return static_cast<const ScriptResource::OperationList*>(script);
}

int32_t DrawBelow(int32_t n)
{
    return std::min(static_cast<int32_t>(qmx::math::RandomFloat() * static_cast<float>(n)), n - 1);
}

}  // namespace

void FlowControl::SetUpFlow(const TouchRequest& request)
{
    m_helperId = request.helperId;
    m_shake.Init(System::Input::StickShakeDetector::kDefaultRequiredCount,
                 System::Input::StickShakeDetector::kDefaultThreshold, System::Input::StickShakeDetector::kDefaultWindow);
    BindGhost(request);
    const int32_t index = ChooseScriptIndex(request);
    Story::StoryManager* story = Story::StoryManager::GetInstance();
    ScriptResource* resource = story != nullptr ? story->GetTouchmodeScript() : nullptr;
    const char* name = GetTouchScriptName(index);
    if (index > 0 && resource != nullptr && name != nullptr) {
        if (const ScriptResource::OperationList* list = resource->FindList(name)) {
            qmgl::CSafeResource::AddRef(resource);
            m_scriptResource = resource;
            m_script = list;
            m_scriptIndex = index;
        }
    }
    if (m_script == nullptr) {
        // Only a touch-mode script's PauseEnd ends the pause of SUCCESS,
        // FAILED and GHOSTDISP; without one nothing would, and the touch
        // would hold the player for good: its pause is over from the start.
        m_pauseEnded = true;
        return;
    }
    ScriptOperateContext context;
    FillScriptContext(&context, -1);
    for (ScriptOperateBase* operation : *ListOf(m_script))
        operation->OnBegin(&context);
    TakeScriptContext(context);
}

void FlowControl::BindGhost(const TouchRequest& request)
{
    if (request.helperId == 0 || m_ghost.character != nullptr)
        return;
    Character::CharacterObject* ghost = Ghost::GhostManager::GetInstance()->SpawnTouchGhost(kTouchGhostMark);
    if (ghost == nullptr)
        return;
    m_ghost.character = ghost;
    Character::CharacterHandle::Link(&m_ghost);
    // Hidden and held until the script puts it.
    ghost->transparency = 0.0f;
    ghost->fade0 = System::FadeTimer{System::FadeTimer::kNoFadeOut, System::FadeTimer::kNoFadeOut, 0.0f, 0.0f};
    ghost->flags |= kGhostSuspended;
    if ((ghost->flags & kGhostKeepsHold) == 0)
        ghost->animation.SetFrozen(true);
}

int32_t FlowControl::ChooseScriptIndex(const TouchRequest& request)
{
    int32_t index = 0;
    if (const Character::CharacterObject* ghost = m_ghost.character) {
        const Player::PlayerObject* player = Player::GetPlayerObject();
        const int32_t pick = player != nullptr && player->GetControlMode() ? -1 : 0;
        m_reactionRecord = ChooseTouchVariant(ghost->GetType(), request.kind, request.entryIndex, pick);
        if (m_reactionRecord != nullptr) {
            m_putRecord.reactionActId = m_reactionRecord->value;
            const int32_t n = m_reactionRecord->CountScripts();
            if (n > 0)
                index = m_reactionRecord->scripts[DrawBelow(n)];
        }
    }
    if (index == 0) {
        const int32_t event = LookupTouchKey(request.entryIndex);
        if (event > kLastReactionScript)
            index = event;
    }
    return index;
}

void FlowControl::FillScriptContext(ScriptOperateContext* context, int32_t state) const
{
    context->state = state;
    context->stateTime = m_stateTime;
    context->cameraRequestId = m_cameraRequestId;
    context->SetPlayer(Character::GetPlayerCharacter());
    context->SetGhost(m_ghost.character);
    context->reactionRecord = m_reactionRecord != nullptr ? &m_putRecord : nullptr;
    context->cancelAllowed = m_cancelAllowed;
    // Read at set-up: the destructor fills the context after the control's
    // parameter block is gone.
    context->noHelper = m_helperId == 0 || m_helper == nullptr || m_helper->Get() == nullptr;
}

void FlowControl::TakeScriptContext(const ScriptOperateContext& context)
{
    if (context.cameraRequestId != m_cameraRequestId) {
        m_cameraRequestId = context.cameraRequestId;
        m_scriptCamera = true;
    }
    if (!context.cancelAllowed && m_cancelAllowed)
        HidePrompt();
    m_cancelAllowed = context.cancelAllowed;
}

void FlowControl::UpdateScript(TickContext* context)
{
    if (m_script != nullptr) {
        ScriptOperateContext script;
        FillScriptContext(&script, GetCurrentState());
        const float time = m_stateTime / kScriptFrameSeconds;
        const float step = context->dt / kScriptFrameSeconds;
        for (ScriptOperateBase* operation : *ListOf(m_script))
            operation->Execute(&script, time, step);
        TakeScriptContext(script);
    }
    if (m_lookAtCountdown >= 0) {
        --m_lookAtCountdown;
        if (m_lookAtCountdown <= 0) {
            DisablePlayerLookAt(context);
            m_lookAtCountdown = -1;
        }
    }
    m_stateTime += context->dt;
}

void FlowControl::RunEndHooks()
{
    if (m_script == nullptr)
        return;
    ScriptOperateContext context;
    FillScriptContext(&context, GetCurrentState());
    for (ScriptOperateBase* operation : *ListOf(m_script))
        operation->OnEnd(&context);
    m_script = nullptr;
    m_reactionRecord = nullptr;
    m_scriptIndex = -1;
}

void FlowControl::ReleasePlayer()
{
    if (Character::CharacterObject* player = Character::GetPlayerCharacter()) {
        player->animation.SetSpeed(1.0f);
        // A key-2 motion of the player's own list plays on; one outside it
        // (an id the pack lacks, another character's motion) gives way to
        // standing.
        if (Character::CharacterObject::FindMotionVariant(player, player->animation.GetMotionId(), 2, false) &&
            !player->animation.IsListMotion()) {
            const float blend = Camera::CameraManager::GetCurrentMode() == Camera::CameraManager::GetDefaultMode()
                                    ? kTeardownBlend
                                    : 0.0f;
            player->animation.PlayNamedMotion(player, 0, 3, 0.0f, 1.0f, blend);
            player->ResetCloth();
        }
    }
    if (m_cameraRequestId != -1 && Camera::CameraManager::EndRequest(m_cameraRequestId, false, true))
        m_cameraRequestId = -1;
    // At program exit the manager may be gone before a running touch.
    if (TouchmodeManager* manager = System::SingletonPtr<TouchmodeManager>::Holder().Peek())
        manager->SetPlayerFree(true);
    RunEndHooks();
    if (m_ghost.character != nullptr)
        Character::CharacterHandle::Unlink(&m_ghost);
    m_ghost = {};
    RestoreWeather();
    if (m_scriptResource != nullptr) {
        qmgl::CSafeResource::Release(m_scriptResource);
        m_scriptResource = nullptr;
    }
}

}  // namespace Game::Touchmode

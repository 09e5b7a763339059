#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "game/stage/stage_object.h"
#include "game/touch/control/touch_control.h"
#include "game/touch/touch_machine.h"
#include "game/touch/control/touch_object_motions.h"
#include "game/touch/control/touch_placement.h"
#include "game/touch/touchmode_manager.h"
#include "qmgl/core/math/matrix_ops.h"
#include "sound/door_sounds.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"
#include "system/input/input_actions.h"

namespace Game::Touchmode {

namespace {

struct PullRow {
    int32_t inKey;
    int32_t moveKey;
    int32_t postActAct;
    const char* drawer;  // the fixed motion stem; null: the pull name
};
// Kinds 17-22.
constexpr PullRow kPullRows[6] = {
    {180, 181, 129, "hikidashi_tansu_normal"}, {185, 186, 88, "hikidashi_desk_normal"},
    {190, 191, 261, "hikidashi_desk_unit"},    {215, 216, 144, nullptr},
    {220, 221, 179, nullptr},                  {225, 226, 98, nullptr},
};
constexpr float kPullRate = 0.9f;
constexpr int32_t kPullSoundKey = 0x800007;
constexpr uint32_t kPullSoundFadeMs = 500;
enum PullMotion : int32_t { kPullOpen, kPullFail, kPullCancel };

const PullRow* RowOfPull(int32_t kind)
{
    return kind >= 17 && kind <= 22 ? &kPullRows[kind - 17] : nullptr;
}

int32_t ResolvePullKey(int32_t kind, bool move)
{
    const PullRow* row = RowOfPull(kind);
    const Character::CharacterObject* player = Character::GetPlayerCharacter();
    if (row == nullptr || player == nullptr)
        return -1;
    return Character::CharacterObject::ResolveMotion(player, move ? row->moveKey : row->inKey);
}

void QueuePullSound(int32_t id, const Math::Vector4& position, float delay, int32_t entry)
{
    if (id < 0)
        return;
    Sound::SePlayParam3D param;
    param.position = position;
    Sound::GameSeManager::QueueDelayedSe3D(Sound::GameSoundManager::GetSeManager().GetDelayed(), id, param, delay,
                                           kPullSoundKey, entry);
}

}  // namespace

int32_t PullObjectControl::GetInMotionId()
{
    return ResolvePullKey(GetParams()->kind, false);
}

int32_t PullObjectControl::GetMoveMotionId()
{
    return ResolvePullKey(GetParams()->kind, true);
}

int32_t PullObjectControl::GetPostActAct()
{
    const PullRow* row = RowOfPull(GetParams()->kind);
    return row != nullptr ? row->postActAct : -1;
}

Stage::StageObject* PullObjectControl::GetTargetObjectRef()
{
    return FindTouchTargetObject(GetExtension().stageId, GetExtension().objectRecord);
}

const TargetMotion* PullObjectControl::FindObjectMotion(int32_t which)
{
    const PullRow* row = RowOfPull(GetParams()->kind);
    if (row == nullptr)
        return nullptr;
    char name[kTouchObjectNameSize];
    if (row->drawer != nullptr) {
        JoinTouchObjectName(row->drawer, which == kPullOpen ? "_open" : "_closed", name);
        return FindTouchObjectMotion(name);
    }
    // Without a pull name the object has no motions.
    static constexpr const char* kSuffixes[3] = {"_b", "_a", "_d"};
    if (!JoinTouchObjectName(GetExtension().pullName, kSuffixes[which], name))
        return nullptr;
    return FindTouchObjectMotion(name);
}

const TargetMotion* PullObjectControl::GetTargetMoveMotion()
{
    return FindObjectMotion(kPullOpen);
}

const TargetMotion* PullObjectControl::GetTargetFailMotion()
{
    return FindObjectMotion(kPullFail);
}

const TargetMotion* PullObjectControl::GetTargetCancelMotion()
{
    return FindObjectMotion(kPullCancel);
}

float PullObjectControl::GetMoveInput(TickContext* context)
{
    return !m_cancelAllowed || IsTouchHeld(context) ? kPullRate : 0.0f;
}

void PullObjectControl::EnterIn(TickContext* context)
{
    ShowPrompt(GetPromptText(context));
    TakePlayer(context, false);
    if (Character::CharacterObject* player = Character::GetPlayerCharacter())
        player->ResetCloth();
    if (!PostCameraMotion(-1.0f))
        PostSceneCamera(0, 2, 0);
    m_stateTime = 0.0f;
}

void PullObjectControl::PlacePlayer(TickContext*)
{
    const Stage::StageObject* object = GetTargetObjectRef();
    Character::CharacterObject* player = Character::GetPlayerCharacter();
    if (object == nullptr || player == nullptr)
        return;
    // The door's placement, around the pulled object.
    const Math::Matrix44 placed = PlaceAroundObject(object->GetWorldMatrix(), GetParams()->touchRotation,
                                                    GetParams()->playerOffset, &m_savedPlayerMatrix);
    Character::CharacterObject::SetModelMatrix(player, placed, true);
    player->moveState.SetMode(0);
}

bool PullObjectControl::IsMoveDone(TickContext* context)
{
    const Character::CharacterObject* player = Character::GetPlayerCharacter();
    return FlowControl::IsMoveDone(context) || (player != nullptr && player->animation.HasStartedMotion());
}

void PullObjectControl::EnterPostMove(TickContext* context)
{
    FlowControl::EnterPostMove(context);
    const int32_t index = GetExtension().soundIndex;
    if (index == Sound::kNoDoorSound)
        return;
    if (const Stage::StageObject* object = GetTargetObjectRef())
        QueuePullSound(Sound::GetDoorOpenSeId(index), object->GetPosition(), Sound::GetDoorOpenDelay(index),
                       GetParams()->entryIndex);
}

void PullObjectControl::EnterPostAct(TickContext* context)
{
    if (Character::CharacterObject* player = Character::GetPlayerCharacter())
        player->moveState.SetMode(kFreeMoveMode);
    FlowControl::EnterPostAct(context);
    TouchmodeManager* manager = TouchmodeManager::GetInstance();
    if (TouchRunner* runner = manager->GetRunner())
        runner->FreezeEnemiesByControl(false);
    if (Camera::CameraManager::EndRequest(m_cameraRequestId, true, false))
        m_cameraRequestId = -1;
    manager->SetPlayerFree(false);
}

void PullObjectControl::EndPostAct(TickContext* context)
{
    FlowControl::EndPostAct(context);
    Stage::StageObject* object = GetTargetObjectRef();
    if (object != nullptr && object->motion != nullptr) {
        if (const TargetMotion* close = GetTargetCancelMotion())
            object->motion->SetMotion(close, 0.0f, 0.0f, 1.0f);
        Sound::GameSoundManager::GetSeManager().StopSeByKeyPair(kPullSoundKey, GetParams()->entryIndex,
                                                                kPullSoundFadeMs);
        const int32_t index = GetExtension().soundIndex;
        if (index != Sound::kNoDoorSound)
            QueuePullSound(Sound::GetDoorCloseSeId(index), object->GetPosition(), Sound::GetDoorCloseDelay(index),
                           GetParams()->entryIndex);
    }
    System::Input::SetTouchModeInputLock(false);
    TouchmodeManager::GetInstance()->SetPlayerFree(true);
}

}  // namespace Game::Touchmode

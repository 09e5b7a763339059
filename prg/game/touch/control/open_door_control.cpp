#include <cmath>

#include "character/act/blackboard.h"
#include "character/act/blackboard_keys.h"
#include "character/act/act_command_queue.h"
#include "character/character_manager.h"
#include "game/buddy/buddy_character.h"
#include "game/camera/camera_manager.h"
#include "game/player/player_object.h"
#include "game/stage/stage_object.h"
#include "game/touch/control/touch_control.h"
#include "game/touch/touch_machine.h"
#include "game/touch/control/touch_object_motions.h"
#include "game/touch/control/touch_placement.h"
#include "game/touch/touchmode_manager.h"
#include "layout/map/sub_screen_map_manager.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/model/animation/g1a_animation.h"
#include "sound/door_sounds.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"

namespace Game::Touchmode {

namespace {

struct DoorKeys {
    int32_t in;
    int32_t move;
};

DoorKeys KeysOfDoor(int32_t doorKind)
{
    switch (doorKind) {
    case 3: case 8: case 9: return {135, 136};
    case 11: return {127, 128};
    case 12: return {119, 120};
    case 13: return {123, 124};
    case 14: return {115, 116};
    case 15: case 16: return {147, 148};
    case 17: case 20: return {143, 144};
    case 18: case 19: case 21: case 22: case 23: case 24: case 25: case 26: return {139, 140};
    case 27: return {205, 206};
    case 28: return {210, 211};
    default: return {131, 132};
    }
}

constexpr int32_t kDoorSoundKey = 0x800007;
constexpr uint32_t kDoorSoundFadeMs = 500;
constexpr int32_t kLockedMotionKey = 2;
constexpr int32_t kBuddyDoorAct = 244;
constexpr float kBuddyWaitRangeSquared = 122500.0f;  // 350 units
constexpr float kBuddyDoorMargin = 40.0f;
// The companion publishes her door mode in this shared mode slot; while it
// holds her BUDDY_DOOR_ON (global mode id 41) she keeps the door open.
constexpr int32_t kBuddyDoorSlot = 6;
constexpr int32_t kBuddyDoorOnMode = 41;
constexpr int32_t kWindowSmall = 27;
constexpr int32_t kWindowLow = 28;
constexpr int32_t kPlayerTypeMan = 4;
constexpr int32_t kWindowSmallActKey = 208;  // the window's climb-out act, by motion key
constexpr int32_t kWindowLowActKey = 213;
constexpr int32_t kWalkAwayAct = 311;     // the player walks on from the door
constexpr float kStickMoveLength = 0.1f;  // a stick pushed this far walks away
constexpr int32_t kControlModeAct = 194;  // in control mode, second flag set, Finder down
constexpr int32_t kSubStateAction = 39;   // held without the sense action: no act this tick
constexpr int32_t kSenseAction = 37;

bool IsWindow(int32_t doorKind)
{
    return doorKind == kWindowSmall || doorKind == kWindowLow;
}

const TargetMotion* DoorMotionOf(int32_t doorKind, int32_t which)
{
    const Character::CharacterObject* player = Character::GetPlayerCharacter();
    char name[kTouchObjectNameSize];
    GetDoorMotionName(doorKind, which, player != nullptr && player->GetType() == kPlayerTypeMan, name);
    return FindTouchObjectMotion(name);
}

float DoorSquaredDistance(const Math::Vector4& a, const Math::Vector4& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

void QueueDoorSound(int32_t id, const Math::Vector4& position, float delay, int32_t key1, int32_t key2)
{
    if (id < 0)
        return;
    Sound::GameSeManager& sounds = Sound::GameSoundManager::GetSeManager();
    Sound::SePlayParam3D param;
    param.position = position;
    Sound::GameSeManager::QueueDelayedSe3D(sounds.GetDelayed(), id, param, delay, key1, key2);
}

}  // namespace

OpenDoorControl::OpenDoorControl(const HelperHandle* helper, const TouchRequest& request)
    : ExtendedTouchControl(helper, request)
{
    TouchmodeManager::GetInstance()->ConsumeTouchSeRequest();
}

OpenDoorControl::OpenDoorControl(const HelperHandle* helper, const TouchRequest& request, const Extension& extension)
    : ExtendedTouchControl(helper, request, extension)
{
    TouchmodeManager::GetInstance()->ConsumeTouchSeRequest();
}

int32_t OpenDoorControl::GetInMotionId()
{
    const Character::CharacterObject* player = Character::GetPlayerCharacter();
    return player != nullptr ? Character::CharacterObject::ResolveMotion(player, KeysOfDoor(GetExtension().doorKind).in)
                             : -1;
}

int32_t OpenDoorControl::GetMoveMotionId()
{
    const Character::CharacterObject* player = Character::GetPlayerCharacter();
    return player != nullptr
               ? Character::CharacterObject::ResolveMotion(player, KeysOfDoor(GetExtension().doorKind).move)
               : -1;
}

int32_t OpenDoorControl::GetPostActAct()
{
    const int32_t doorKind = GetExtension().doorKind;
    const Character::CharacterObject* player = Character::GetPlayerCharacter();
    if (!IsWindow(doorKind) || player == nullptr)
        return -1;
    return Character::CharacterObject::ResolveMotion(player, doorKind == kWindowSmall ? kWindowSmallActKey : kWindowLowActKey);
}

Stage::StageObject* OpenDoorControl::GetTargetObjectRef()
{
    return FindTouchTargetObject(GetExtension().targetStageId, GetExtension().objectRecord);
}

const TargetMotion* OpenDoorControl::GetTargetMoveMotion()
{
    return DoorMotionOf(GetExtension().doorKind, kDoorOpen);
}

const TargetMotion* OpenDoorControl::GetTargetFailMotion()
{
    return DoorMotionOf(GetExtension().doorKind, kDoorClosed);
}

const TargetMotion* OpenDoorControl::GetTargetCancelMotion()
{
    return DoorMotionOf(GetExtension().doorKind, kDoorClose);
}

bool OpenDoorControl::IsLocked() const
{
    const int32_t door = GetExtension().doorMapId;
    return door > 0 && Map::SubScreenMapManager::GetInstance().IsDoorLocked(door);
}

void OpenDoorControl::MarkVisited() const
{
    const int32_t door = GetExtension().doorMapId;
    if (door > 0)
        Map::SubScreenMapManager::GetInstance().SetDoorOpened(door, true);
}

void OpenDoorControl::BeginFlow(TickContext* context)
{
    FlowControl::BeginFlow(context);
    if (IsFailedAtStart(context)) {
        if (Character::CharacterObject* player = Character::GetPlayerCharacter())
            player->blackboard.GetInt(Act::Keys::MacroIndex) = -1;
    }
    if (const Stage::StageObject* door = GetTargetObjectRef())
        m_savedPlayerMatrix = door->GetWorldMatrix();
}

void OpenDoorControl::PlacePlayer(TickContext*)
{
    const Stage::StageObject* door = GetTargetObjectRef();
    Character::CharacterObject* player = Character::GetPlayerCharacter();
    if (door == nullptr || player == nullptr)
        return;
    const Math::Matrix44 placed = PlaceAroundObject(door->GetWorldMatrix(), GetParams()->touchRotation,
                                                    GetParams()->playerOffset, &m_savedPlayerMatrix);
    Character::CharacterObject::SetModelMatrix(player, placed, true);
    player->moveState.SetMode(0);
}

void OpenDoorControl::UpdateMove(TickContext* context)
{
    FlowControl::UpdateMove(context);
    const bool requested = TouchmodeManager::GetInstance()->ConsumeTouchSeRequest();
    const int32_t index = GetExtension().soundIndex;
    if (!requested || index == Sound::kNoDoorSound)
        return;
    if (const Stage::StageObject* door = GetTargetObjectRef())
        QueueDoorSound(Sound::GetDoorOpenSeId(index), door->GetPosition(), Sound::GetDoorOpenDelay(index),
                       kDoorSoundKey, GetParams()->entryIndex);
}

void OpenDoorControl::EnterFailed(TickContext*)
{
    Character::CharacterObject* player = Character::GetPlayerCharacter();
    if (player != nullptr && GetExtension().doorMapId > 0)
        player->animation.PlayNamedMotion(player, kLockedMotionKey, 3, 0.0f, 1.0f, -1.0f);
    if (Animation::MotionObject* object = GetTargetMotionObject()) {
        if (const TargetMotion* closed = GetTargetFailMotion()) {
            object->SetMotion(closed, 0.0f, 0.0f, 0.0f);
            object->SetLoop(false);
        }
    }
    StopTouchLoop();
    m_stateTime = 0.0f;
    m_rate = 0.0f;
    MarkVisited();
}

void OpenDoorControl::EnterPostAct(TickContext* context)
{
    if (Character::CharacterObject* player = Character::GetPlayerCharacter())
        player->moveState.SetMode(kFreeMoveMode);
    FlowControl::EnterPostAct(context);
    MarkVisited();
    if (Camera::CameraManager::EndRequest(m_cameraRequestId, false, true))
        m_cameraRequestId = -1;
    if (!IsWindow(GetExtension().doorKind)) {
        TouchmodeManager::GetInstance()->SetPlayerFree(true);
        System::Input::SetTouchModeInputLock(false);
    }
    if (Character::CharacterObject* buddy = Buddy::GetBuddyCharacter())
        Character::CharacterObject::RequestAct(buddy, kBuddyDoorAct);
    if (TouchRunner* runner = TouchmodeManager::GetInstance()->GetRunner())
        runner->FreezeEnemiesByControl(false);
}

void OpenDoorControl::UpdatePostAct(TickContext* context)
{
    UpdateScript(context);
    Character::CharacterObject* player = Character::GetPlayerCharacter();
    if (IsWindow(GetExtension().doorKind) && player != nullptr && player->animation.IsMotionKind0Or10()) {
        TouchmodeManager::GetInstance()->SetPlayerFree(true);
        System::Input::SetTouchModeInputLock(false);
    }
    if (player == nullptr || !player->animation.IsMotionKind12())
        return;
    const System::Input::PadEntry* pad = System::Input::GetPad(0);
    const System::Input::StickVector stick =
        pad != nullptr ? System::Input::GetStickVector(pad, 0) : System::Input::StickVector{};
    const float length = std::sqrt(stick.x * stick.x + stick.y * stick.y);
    Player::PlayerObject* object = Player::GetPlayerObject();
    if (object != nullptr && object->GetControlMode() && object->GetSecondControlFlag() && !object->IsFinderRaised()) {
        player->moveState.SetMode(kFreeMoveMode);
        Character::CharacterObject::RequestAct(player, kControlModeAct);
        return;
    }
    if (length >= kStickMoveLength) {
        player->moveState.SetMode(kFreeMoveMode);
        Character::CharacterObject::RequestAct(player, kWalkAwayAct);
        return;
    }
    if (IsActionHeld(context, kSubStateAction) && !IsActionHeld(context, kSenseAction)) {
        // The sub-state is the player's action-39 counter: armed when
        // negative.
        if (object != nullptr && object->GetMoveRecord().GetSubState() < 0)
            object->GetMoveRecord().SetSubState(0);
        return;
    }
    if (player->animation.IsMotionEnded()) {
        player->moveState.SetMode(kFreeMoveMode);
        Character::CharacterObject::RequestAct(player, kWalkAwayAct);
    }
}

bool OpenDoorControl::IsPostActDone(TickContext*)
{
    const Stage::StageObject* door = GetTargetObjectRef();
    const Character::CharacterObject* player = Character::GetPlayerCharacter();
    if (door == nullptr)
        return true;
    const Math::Vector4 at = door->GetPosition();
    const float d = GetExtension().doorDistance;
    const float e = player != nullptr ? DoorSquaredDistance(at, player->GetWorldMatrix().r[3]) : 0.0f;
    // By design the door stays open while the player stands within reach.
    if (e <= d * d)
        return false;
    const Character::CharacterObject* buddy = Buddy::GetBuddyCharacter();
    if (buddy == nullptr || e > kBuddyWaitRangeSquared)
        return true;
    const float reach = d + kBuddyDoorMargin;
    return !(Character::ActCommandQueue::GetModeSlot(kBuddyDoorSlot) == kBuddyDoorOnMode &&
             DoorSquaredDistance(at, buddy->GetWorldMatrix().r[3]) <= reach * reach);
}

void OpenDoorControl::EndPostAct(TickContext* context)
{
    FlowControl::EndPostAct(context);
    Stage::StageObject* door = GetTargetObjectRef();
    if (door == nullptr || door->motion == nullptr)
        return;
    const TargetMotion* close = GetTargetCancelMotion();
    if (close != nullptr)
        door->motion->SetMotion(close, 0.0f, 0.0f, 1.0f);
    Sound::GameSoundManager::GetSeManager().StopSeByKeyPair(kDoorSoundKey, GetParams()->entryIndex, kDoorSoundFadeMs);
    const int32_t index = GetExtension().soundIndex;
    if (index != Sound::kNoDoorSound && close != nullptr)
        QueueDoorSound(Sound::GetDoorCloseSeId(index), door->GetPosition(),
                       Sound::GetDoorCloseDelay(index) + close->GetDuration(), 0, 0);
}

}  // namespace Game::Touchmode

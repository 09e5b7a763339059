#include "game/touch/control/touch_control.h"

#include "character/character_manager.h"
#include "game/touch/touch_kinds.h"
#include "game/touch/control/touch_placement.h"

namespace Game::Touchmode {

namespace {

struct ReachRow {
    int32_t motionKey;
    int32_t postActAct;
    int32_t table;  // -1: none
};

// By kind 4-14; 4-7 and 8-11 reach the same four heights.
constexpr ReachRow kReachRows[11] = {
    {150, 55, 0}, {160, 314, 1}, {155, 162, 2}, {165, 109, 3}, {150, 55, 0}, {160, 314, 1},
    {155, 162, 2}, {165, 109, 3}, {194, 48, -1}, {199, 48, -1}, {194, 48, -1},
};
constexpr int32_t kImmediateMotionKey = 150;
constexpr int32_t kDefaultPostActAct = 55;
constexpr int32_t kHiddenKind = 14;

// Subtracted from the player offset, by player type 1, 3, 4 and 5.
constexpr float kReachOffsets[4][4][3] = {
    {{-11.4067f, 11.2049f, 69.3973f}, {-10.0f, 0.0f, 70.0f}, {-10.0f, 0.0f, 80.0f}, {-15.0f, 0.0f, 75.0f}},
    {{-6.8013f, 97.0849f, 148.346f},
     {-6.23345f, 85.0f, 147.5f},
     {-8.49272f, 99.9313f, 158.058f},
     {-6.98178f, 98.5583f, 147.543f}},
    {{-6.8013f, 97.0849f, 148.346f},
     {-6.23345f, 97.6974f, 144.468f},
     {-8.49272f, 99.9313f, 158.058f},
     {-6.98178f, 98.5583f, 147.543f}},
    {{-5.88788f, 155.098f, 107.201f},
     {-6.18693f, 151.376f, 103.52f},
     {-9.248f, 163.448f, 113.264f},
     {-7.26864f, 154.037f, 105.614f}},
};

const ReachRow* RowOfKind(int32_t kind)
{
    return IsKindIn(kind, 4, 14) ? &kReachRows[kind - 4] : nullptr;
}

void SetVisible(Character::CharacterObject* player, bool visible)
{
    if (player == nullptr)
        return;
    player->transparency = visible ? 1.0f : 0.0f;
    player->fade0 = System::FadeTimer{System::FadeTimer::kNoFadeOut, System::FadeTimer::kNoFadeOut, 0.0f, 0.0f};
}

}  // namespace

TouchControl::TouchControl(const HelperHandle* helper, const TouchRequest& request)
    : ExtendedTouchControl(helper, request)
{
    ClearCancelForKind();
}

TouchControl::TouchControl(const HelperHandle* helper, const TouchRequest& request, const Extension& extension)
    : ExtendedTouchControl(helper, request, extension)
{
    ClearCancelForKind();
}

void TouchControl::ClearCancelForKind()
{
    // The reaching touches 8-11 never show the prompt nor end by letting go.
    if (IsKindIn(GetParams()->kind, 8, 11))
        m_cancelAllowed = false;
}

int32_t TouchControl::GetTouchMotionId()
{
    if (!GetExtension().presentation)
        return -1;
    const ReachRow* row = RowOfKind(GetParams()->kind);
    const Character::CharacterObject* player = Character::GetPlayerCharacter();
    if (player == nullptr)
        return -1;
    return Character::CharacterObject::ResolveMotion(player, row != nullptr ? row->motionKey : kImmediateMotionKey);
}

int32_t TouchControl::GetPostActAct()
{
    const ReachRow* row = RowOfKind(GetParams()->kind);
    return row != nullptr ? row->postActAct : kDefaultPostActAct;
}

float TouchControl::GetMoveInput(TickContext* context)
{
    return m_cancelAllowed && !IsTouchHeld(context) ? 0.0f : 1.0f;
}

bool TouchControl::PostCameraMotion(float seconds)
{
    if (!GetExtension().presentation || m_scriptCamera)
        return true;
    // The fixed-view touches play their camera in world space.
    static const Math::Matrix44 kIdentity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    const bool fixedView = IsKindIn(GetParams()->kind, 12, 14);
    return PostNamedCameraMotion(GetCameraMotionName(), fixedView ? kIdentity : m_savedPlayerMatrix, seconds);
}

void TouchControl::EnterIn1(TickContext* context)
{
    FlowControl::EnterIn1(context);
    if (GetParams()->kind == kHiddenKind)
        SetVisible(Character::GetPlayerCharacter(), false);
    // The base leaves these zones quiet; this control's touches sound everywhere.
    if (IsInQuietZone())
        StartTouchLoop();
}

void TouchControl::LeaveResult(TickContext* context)
{
    FlowControl::LeaveResult(context);
    if (GetParams()->kind == kHiddenKind)
        SetVisible(Character::GetPlayerCharacter(), true);
}

void TouchControl::PlacePlayer(TickContext*)
{
    const TouchRequest& params = *GetParams();
    Character::CharacterObject* player = Character::GetPlayerCharacter();
    if (player == nullptr)
        return;
    Math::Matrix44 placed;
    if (params.kind == kHiddenKind) {
        placed = player->modelMatrix;
        placed.r[3] = Math::Vector4{params.endPosition.x, params.endPosition.y, params.endPosition.z, 1.0f};
    } else {
        Math::Vector4 offset = params.playerOffset;
        const ReachRow* row = RowOfKind(params.kind);
        const int32_t column = PlacementColumnOf(player->GetType());
        if (row != nullptr && row->table >= 0 && column >= 0) {
            const float* table = kReachOffsets[row->table][column];
            offset.x -= table[0];
            offset.y -= table[1];
            offset.z -= table[2];
        }
        placed = PlaceByRotation(params.touchRotation, offset, params.targetPoint);
    }
    Character::CharacterObject::SetModelMatrix(player, placed, true);
    player->moveState.SetMode(0);
    m_savedPlayerMatrix = placed;
}

void TouchControl::EnterMove(TickContext*)
{
    float p = 0.0f;
    if (Character::CharacterObject* player = Character::GetPlayerCharacter()) {
        p = player->motion.GetTime();
        // The touch motion goes on from where IN left it.
        const int32_t motion = GetMoveMotionId();
        if (motion >= 0)
            player->animation.PlayMotion(motion, 1, p, 1.0f, -1.0f);
        player->animation.SetSpeed(0.0f);
    }
    Animation::MotionObject* object = GetTargetMotionObject();
    if (const TargetMotion* open = GetTargetMoveMotion(); object != nullptr && open != nullptr) {
        object->SetMotion(open, 0.0f, p, 0.0f);
        object->SetLoop(false);
    }
    if (!m_scriptCamera && !PostCameraMotion(p))
        PostSceneCamera(2, 3, 1);
    m_stateTime = 0.0f;
    m_rate = 0.0f;
}

bool TouchControl::ShouldGhostDisp(TickContext*)
{
    const Character::CharacterObject* ghost = GetGhost();
    return ghost != nullptr && (ghost->flags & 0x4u) == 0;
}

void TouchControl::EnterPostAct(TickContext* context)
{
    FlowControl::EnterPostAct(context);
    if (!m_scriptCamera)
        PostResultCamera();
}

void TouchControl::EnterImmediateSuccess(TickContext* context)
{
    if (GetExtension().presentation)
        FlowControl::EnterImmediateSuccess(context);
    else
        m_stateTime = 0.0f;
}

}  // namespace Game::Touchmode

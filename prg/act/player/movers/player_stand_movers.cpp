// PLAYER_MAIN_MoveStand: standing, the stance changes, the turns in place
// and the hits (acts 0..11, 30..33, 51 and every act no other mover takes).
#include <cmath>

#include "character/act/blackboard.h"
#include "act/player/movers/player_mover.h"
#include "act/player/movers/player_stand_parts.h"
#include "act/player/player_act_params.h"
#include "act/player/player_decision.h"
#include "act/player/player_move_nodes.h"
#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "game/player/player_object.h"
#include "qmgl/core/math/trig.h"
#include "qmgl/core/math/yaw_angles.h"

namespace CharacterAct::PLAYER_MoveBehavior {
namespace {

constexpr int32_t kKeyStandManual = 2;
constexpr int32_t kKeyBattleEnd = 11;
constexpr int32_t kKeyTurnRightSmall = 66;
constexpr int32_t kKeyTurnRightLarge = 67;
constexpr int32_t kKeyTurnLeftSmall = 68;
constexpr int32_t kKeyTurnLeftLarge = 69;
// Raw motions of ZAVURO's concentration.
constexpr int32_t kMotionConcentration = 299;
constexpr int32_t kMotionConcentrationOut = 301;
// The move mode of turning.
constexpr int32_t kMoveModeTurn = 9;
// A full turn in radians.
constexpr float kFullTurn = 6.2831853f;
// Hit kind bits and the hit keys they choose (front; back adds 10).
constexpr int32_t kHitBitA = 0x800;
constexpr int32_t kHitBitB = 0x1000;
constexpr int32_t kHitBitC = 0x4000;
constexpr int32_t kBackHitKeyOffset = 10;
constexpr int32_t kKeyHitLightA = 72;
constexpr int32_t kKeyHitLightB = 74;
constexpr int32_t kKeyHitLightC = 76;
constexpr int32_t kKeyHitLight = 70;
// The camera a heavy hit throws out in the Finder view: its height above
// the player, its distance behind her and its field of view (25 degrees).
constexpr float kHitCameraHeight = 100.0f;
constexpr float kHitCameraDistance = 200.0f;
constexpr float kHitCameraFov = 0.4363323f;

void EndedOrPassedOnStands(PlayerMover& m)
{
    if (m.MotionEnded() || m.PassedOn()) {
        m.PlayKey(kStandKey);
        m.End();
    }
}

void StandTurnEnd(PlayerMover& m)
{
    m.PlayKey(kStandKey, kHeldRootMode);
    m.player->SetTurnTarget(m.work->lookFacing);
    m.SetMoveMode(kMoveModeStand);
    m.End();
}

void TurnEntry(PlayerMover& m, const Math::Vector4& w)
{
    const float y = PLAYER_ComBehavior::Yaw(w, m.work->facing);
    const float inner = m.work->turnInnerLimit;
    const float outer = m.work->turnOuterLimit;
    m.SetMoveMode(kMoveModeTurn);
    m.work->turningFlag = 1;
    m.player->SetTurnTarget(w);
    int32_t key = -1;
    if (y > outer)
        key = kKeyTurnLeftLarge;
    else if (y <= -outer)
        key = kKeyTurnRightLarge;
    else if (y > inner)
        key = kKeyTurnLeftSmall;
    else if (y <= -inner)
        key = kKeyTurnRightSmall;
    if (key >= 0) {
        m.animation->PlayNamedMotion(m.character, key, 0, 0.0f, m.animation->GetSpeed(), kOwnBlend);
        m.animation->SetTurnTarget(y, false);
        m.work->turnStartFacing = m.work->facing;
    } else {
        m.PlayKey(kStandKey);
        m.Face(w);
        m.SetMoveMode(kMoveModeFace);
    }
    m.SetTimer(1.0f + m.params.turnTime);
}

// Act 8 after its first frame; true when it ended.
bool PadTurn(PlayerMover& m, const Math::Vector4& w)
{
    m.work->turningFlag = 1;
    const bool still = m.StickLength() <= kMovingStick;
    const bool left = m.Variant(kKeyTurnLeftLarge) || m.Variant(kKeyTurnLeftSmall);
    const bool right = m.Variant(kKeyTurnRightLarge) || m.Variant(kKeyTurnRightSmall);
    if (still) {
        StandTurnEnd(m);
        return true;
    }
    if (left || right) {
        float a = PLAYER_ComBehavior::Yaw(w, m.work->turnStartFacing);
        if (left && a < 0.0f)
            a += kFullTurn;
        if (right && a > 0.0f)
            a -= kFullTurn;
        const bool turning = left ? a <= kFullTurn - m.params.turnEndWindow : a >= m.params.turnEndWindow - kFullTurn;
        if (!turning) {
            StandTurnEnd(m);
            return true;
        }
        m.animation->SetTurnTarget(a, true);
        m.player->SetTurnTarget(w);
    }
    const float settle = std::fabs(PLAYER_ComBehavior::Yaw(m.work->lookFacing, w));
    if (settle < m.params.turnSettleYaw || (m.Timer() <= 1.0f && settle < m.work->turnInnerLimit)) {
        m.player->SetTurnTarget(m.work->lookFacing);
        m.End();
        return true;
    }
    return false;
}

void Turn(PlayerMover& m)
{
    const Math::Vector4 w = PLAYER_ComBehavior::Flattened(m.blackboard.FindVector(Act::Keys::MoveDirection));
    if (m.Entry()) {
        TurnEntry(m, w);
        return;
    }
    if (m.Act() == PlayerAct::PAD_TURN && PadTurn(m, w))
        return;
    if (m.Timer() < 1.0f)
        m.SetTimer(1.0f);
    if (m.MotionEnded()) {
        m.PlayKey(kStandKey, kHeldRootMode);
        m.End();
    } else if (m.Variant(kKeyStandAlt) || m.Variant(kStandKey)) {
        m.End();
    }
}

// The hit key by the kind bits: light hits from 70, heavy ones one above.
int32_t HitKey(int32_t flags, bool back, bool heavy)
{
    int32_t key = kKeyHitLight;
    if ((flags & kHitBitA) != 0)
        key = kKeyHitLightA;
    else if ((flags & kHitBitB) != 0)
        key = kKeyHitLightB;
    else if ((flags & kHitBitC) != 0)
        key = kKeyHitLightC;
    return key + (back ? kBackHitKeyOffset : 0) + (heavy ? 1 : 0);
}

// In the Finder view a heavy hit throws the camera out behind the player,
// looking back at her.
void PostHitCamera(PlayerMover& m)
{
    const Math::Vector4& position = m.character->GetWorldMatrix().r[3];
    const Math::Vector4 facing = PLAYER_ComBehavior::Flattened(m.character->GetWorldMatrix().r[2]);
    const Math::Vector4 away = Math::RotateAroundY(facing, -Math::kPi);
    int32_t id = Game::Camera::kAutomaticRequestId;
    Game::Camera::CameraRequest request;
    request.InitFixed(id);
    request.orbit.target = Math::Vector4{position.x, position.y + kHitCameraHeight, position.z, 1.0f};
    request.orbit.eye = Math::Vector4{request.orbit.target.x + away.x * kHitCameraDistance,
                                      request.orbit.target.y + away.y * kHitCameraDistance,
                                      request.orbit.target.z + away.z * kHitCameraDistance, 1.0f};
    request.orbit.Solve(Game::Camera::kSolveAngles);
    request.orbit.fov = kHitCameraFov;
    request.probeOrigin = request.orbit.target;
    request.collisionCheck = true;
    Game::Camera::CameraManager::PostRequest(request);
}

void Hit(PlayerMover& m, bool back, bool heavy)
{
    m.Hold();
    if (m.Entry()) {
        m.PlayKey(HitKey(m.player->GetAttackCode(), back, heavy));
        m.SetMoveMode(kMoveModeStand);
        if (heavy && Game::Camera::CameraManager::GetCurrentMode() == Game::Camera::kCameraModeFps)
            PostHitCamera(m);
        return;
    }
    if (m.MotionEnded() || m.PassedOn()) {
        m.End();
        m.PlayKey(kStandKey);
        if (heavy) {
            m.PostDefaultCamera();
            m.work->hitWhileAiming = 0;
        }
    }
}

void EnterStand(PlayerMover& m)
{
    m.SetMoveMode(kMoveModeStand);
    if (m.Entry() && !m.Variant(kKeyIdleA) && !m.Variant(kKeyIdleB) && !m.Variant(kStandKey) &&
        !m.Variant(kKeyStandAlt))
        m.PlayKey(kStandKey, kHeldRootMode);
}

}  // namespace

int32_t PLAYER_MAIN_MoveStand::Run(Act::Blackboard& blackboard)
{
    PlayerMover m(blackboard);
    if (!m.Valid())
        return Act::kBehaviorSuccess;
    const bool entry = m.Entry();
    switch (m.Act()) {
    case PlayerAct::STAND_IN_DEFAULT:
        m.SetMoveMode(kMoveModeStand);
        if (entry && !m.Variant(kStandKey) && !m.Variant(kKeyStandAlt))
            m.PlayKey(kStandKey);
        m.End();
        break;
    case PlayerAct::STAND_MANUAL:
        m.SetMoveMode(kMoveModeStand);
        if (entry && !m.Variant(kKeyStandManual))
            m.PlayKey(kKeyStandManual, blackboard.FindInt(Act::Keys::EventMotionMode), m.EventBlend());
        break;
    case PlayerAct::STAND_ZAVURO_CHANGE_STATUS_SP:
    case PlayerAct::STAND_ZAVURO_CHANGE_STATUS_NORMAL:
        if (entry)
            m.PlayEventMotion(m.EventBlend());
        else
            m.LeaveRule(true);
        break;
    case PlayerAct::STAND:
        EnterStand(m);
        StandInPlace(m);
        break;
    case PlayerAct::STAND_BATTLE_END:
        m.SetMoveMode(kMoveModeStand);
        if (entry)
            m.PlayKey(kKeyBattleEnd);
        else
            EndedOrPassedOnStands(m);
        break;
    case PlayerAct::STAND_ZAVURO_CONCENTRATION:
        m.SetMoveMode(kMoveModeStand);
        if (entry)
            m.PlayMotion(kMotionConcentration, kHeldRootMode);
        else if (!m.player->IsActionCodeAbove34())
            m.End();
        break;
    case PlayerAct::STAND_ZAVURO_CONCENTRATION_OUT:
        m.SetMoveMode(kMoveModeStand);
        if (entry)
            m.PlayMotion(kMotionConcentrationOut);
        else if (m.MotionEnded() || m.PassedOn() || (m.CancelWindow() && m.StickLength() > kMovingStick))
            m.End();
        break;
    case PlayerAct::PAD_TURN:
    case PlayerAct::MANUAL_TURN:
    case PlayerAct::MANUAL_TURN_TO_TARGET:
    case PlayerAct::MANUAL_TURN_WITH_CAMRESET:
        Turn(m);
        break;
    case PlayerAct::DMG_FRONT_S:
    case PlayerAct::DMG_BACK_S:
        Hit(m, m.Act() == PlayerAct::DMG_BACK_S, false);
        break;
    case PlayerAct::DMG_FRONT_L:
    case PlayerAct::DMG_BACK_L:
        Hit(m, m.Act() == PlayerAct::DMG_BACK_L, true);
        break;
    case PlayerAct::AVOID:
        Avoid(m);
        break;
    default:
        break;
    }
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::PLAYER_MoveBehavior

// PLAYER_MAIN_MoveRun: the run start, the pad run and its end, and the
// scripted runs (18..24).
#include <cmath>

#include "character/act/blackboard.h"
#include "act/player/movers/player_mover.h"
#include "act/player/player_act_params.h"
#include "act/player/player_decision.h"
#include "act/player/player_move_nodes.h"
#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "game/player/player_object.h"
#include "qmgl/core/math/vector_ops.h"
#include "system/milestone_report.h"

namespace CharacterAct::PLAYER_MoveBehavior {
namespace {

constexpr int32_t kKeyRun = 27;
constexpr int32_t kKeyRunIn = 28;
constexpr int32_t kKeyRunOut = 29;
// The move mode of running.
constexpr int32_t kMoveModeRun = 7;
// The character type whose slow run has its own factor.
constexpr int32_t kVudType = 4;
// Ground with this attribute quickens the run.
constexpr uint64_t kFastGroundAttribute = 0x40000000;
// The motion class on which types 4 and 5 run slower.
constexpr int32_t kSlowRunClass = 3;

// The run's playback speed this frame (the player's, slowed by SlowFlag).
float SlowedRunSpeed(const PlayerMover& m)
{
    const float r = m.player->GetRunSpeed();
    if (m.work->slowFlag == 0)
        return r;
    return r * (m.character->GetType() == kVudType ? m.params.slowRunFactorVud : m.params.slowRunFactor);
}

float Lerp(float a, float b, float k) { return a + (b - a) * k; }

// The pad run's playback speed: slowed, else changed by the ground or, for
// the two slowed types, by the motion class, as far as the ground blend.
float PadRunSpeed(const PlayerMover& m)
{
    if (m.work->slowFlag != 0)
        return SlowedRunSpeed(m);
    const float r = m.player->GetRunSpeed();
    const float k = m.character->groundBlend;
    const Character::GroundProbe& ground = m.character->moveState.surfaceBelow;
    if (ground.flag != 0 && (ground.attribute & kFastGroundAttribute) != 0)
        return Lerp(r, r * m.params.groundRunSpeed, k);
    if (m.animation->motionClass == kSlowRunClass) {
        if (m.character->GetType() == kVudType)
            return Lerp(r, r * m.params.runSpeedVud, k);
        if (m.character->GetType() == PLAYER_ComBehavior::kZavuroType)
            return Lerp(r, r * m.params.runSpeedZavuro, k);
    }
    return r;
}

void PadRun(PlayerMover& m)
{
    if (m.Entry()) {
        const int32_t before = m.blackboard.FindInt(Act::Keys::ActAtFrameStart);
        if (before == PlayerAct::PAD_WALK)
            m.PlayKeyPhaseMatched(kKeyRunIn, 0, m.params.runInBlend);
        else if (before == PlayerAct::PAD_TURN)
            m.PlayKey(kKeyRunIn, kHeldRootMode, m.params.runInBlend);
        else
            m.PlayKey(kKeyRun);
        Game::Camera::CameraRequest request;
        request.InitRun(true);
        Game::Camera::CameraManager::PostRequest(request);
        System::ReportMilestone("player: runs");
    }
    m.SetPlaybackSpeed(PadRunSpeed(m));
    if (m.StickLength() > kMovingStick)
        m.Face(m.blackboard.FindVector(Act::Keys::MoveDirection));
    else
        m.Face(m.character->GetWorldMatrix().r[2]);
    m.SetMoveMode(kMoveModeRun);
}

void RunOut(PlayerMover& m, bool pad)
{
    if (m.Entry()) {
        m.PlayKeyPhaseMatched(kKeyRunOut);
        m.SetMoveMode(kMoveModeRun);
        m.SetPlaybackSpeed(pad ? SlowedRunSpeed(m) : m.player->GetRunSpeed());
        if (pad)
            m.Face(m.work->facing);
    } else if (m.MotionEnded()) {
        m.End();
        m.PlayKey(kStandKey);
    }
}

void RunToTarget(PlayerMover& m, bool passThrough)
{
    if (passThrough)
        m.End();
    if (m.Entry()) {
        m.PlayKey(kKeyRun);
        m.SetMoveMode(kMoveModeRun);
        m.SetPlaybackSpeed(m.player->GetRunSpeed());
    }
    const Math::Vector4& target = m.character->moveState.targetPoint;
    const Math::Vector4& position = m.character->GetWorldMatrix().r[3];
    const Math::Vector4 d{target.x - position.x, 0.0f, target.z - position.z, 0.0f};
    if (std::sqrt(d.x * d.x + d.z * d.z) >= m.params.runToTargetStop)
        m.Face(PLAYER_ComBehavior::NormalizedSafe(d));
    else
        m.End();
}

}  // namespace

int32_t PLAYER_MAIN_MoveRun::Run(Act::Blackboard& blackboard)
{
    PlayerMover m(blackboard);
    if (!m.Valid())
        return Act::kBehaviorSuccess;
    switch (m.Act()) {
    case PlayerAct::PAD_RUN_IN:
        if (std::fabs(PLAYER_ComBehavior::Yaw(m.work->cameraForward, m.player->GetTurnTarget())) <
                m.params.runAlignYaw ||
            Game::Camera::CameraManager::IsViewerOn())
            m.End();
        break;
    case PlayerAct::PAD_RUN:
        PadRun(m);
        break;
    case PlayerAct::PAD_RUN_OUT:
        RunOut(m, true);
        break;
    case PlayerAct::MANUAL_RUN_OUT:
        RunOut(m, false);
        break;
    case PlayerAct::MANUAL_RUN:
        if (m.Entry()) {
            m.PlayKey(kKeyRun);
            m.SetMoveMode(kMoveModeRun);
            m.SetPlaybackSpeed(m.player->GetRunSpeed());
        }
        break;
    case PlayerAct::MANUAL_RUN_TO_TARGET_IN:
        RunToTarget(m, true);
        break;
    case PlayerAct::MANUAL_RUN_TO_TARGET:
        RunToTarget(m, false);
        break;
    default:
        break;
    }
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::PLAYER_MoveBehavior

// PLAYER_MAIN_MoveWalk: the pad walk with its careful and backward
// variants, the walk end, and the scripted walks (12..17).
#include <algorithm>
#include <cmath>

#include "character/act/blackboard.h"
#include "act/player/movers/player_mover.h"
#include "act/player/player_act_params.h"
#include "act/player/player_decision.h"
#include "act/player/player_move_nodes.h"
#include "character/character_manager.h"
#include "character/motion/animation/animation_pack_data.h"
#include "game/player/player_object.h"
#include "qmgl/core/math/yaw_angles.h"

namespace CharacterAct::PLAYER_MoveBehavior {
namespace {

constexpr int32_t kKeyWalkIn = 12;
constexpr int32_t kKeyWalk = 13;
constexpr int32_t kKeyWalkOut = 14;
constexpr int32_t kKeyCarefulOutFrom = 15;
constexpr int32_t kKeyCareful = 16;
constexpr int32_t kKeyCarefulOut = 17;
constexpr int32_t kKeyBackWalkIn = 24;
constexpr int32_t kKeyBackWalk = 25;
constexpr int32_t kKeyBackWalkOut = 26;
// Ends of other walks whose phase a new walk motion continues.
constexpr int32_t kPhaseKeys[] = {14, 20, 23, 26, 29, 17};
// No new walk motion this frame.
constexpr int32_t kNoWalkMotion = -1;
// The walk's motion mode; 0 takes the record's own.
constexpr int32_t kWalkMotionMode = 2;
// The move modes of walking forwards and of walking backwards under control.
constexpr int32_t kMoveModeWalk = 2;
constexpr int32_t kMoveModeBackWalk = 5;
// A careful step walks backwards beyond this yaw from the body (90 degrees).
constexpr float kCarefulBackYaw = 1.5707964f;
// The blend of a careful step turning about.
constexpr float kCarefulSwapBlend = 1.0f / 6.0f;
// The blend of starting to walk backwards.
constexpr float kBackWalkBlend = 0.0f;
// Walks of these motion classes (and ZAVURO's upper limit) never exceed 1.
constexpr int32_t kCappedWalkClassA = 8;
constexpr int32_t kCappedWalkClassB = 10;
constexpr float kWalkSpeedCap = 1.0f;
// A walk end starts no later than this phase of the walk.
constexpr float kWalkOutMaxPhase = 0.75f;

struct WalkChoice {
    int32_t key = kNoWalkMotion;
    float blend = kOwnBlend;
};

bool CarefulBack(const PlayerMover& m)
{
    const Math::Vector4 d = m.blackboard.FindVector(Act::Keys::MoveDirection);
    return std::fabs(PLAYER_ComBehavior::Yaw(m.work->bodyFacing, d)) > kCarefulBackYaw;
}

WalkChoice ChooseOnEntry(const PlayerMover& m)
{
    if (m.work->carefulFlag != 0)
        return {CarefulBack(m) ? kKeyBackWalk : kKeyCareful};
    const int32_t before = m.blackboard.FindInt(Act::Keys::ActAtFrameStart);
    if (before == PlayerAct::PAD_RUN)
        return {kKeyWalk, m.params.walkFromRunBlend};
    if (before == PlayerAct::PAD_TURN)
        return {kKeyWalk};
    return {kKeyWalkIn};
}

WalkChoice ChooseWhileWalking(PlayerMover& m)
{
    if (m.Timer() > 1.0f)
        return {};
    m.SetTimer(1.0f);
    if (m.work->carefulFlag != 0) {
        const bool back = CarefulBack(m);
        if (back && m.Variant(kKeyCareful))
            return {kKeyBackWalk, kCarefulSwapBlend};
        if (!back && m.Variant(kKeyBackWalk))
            return {kKeyCareful, kCarefulSwapBlend};
        return {};
    }
    if (m.player->IsUnderControl() && PlayerMover::RightStickPushed()) {
        const float y =
            PLAYER_ComBehavior::Yaw(m.work->cameraForward, m.blackboard.FindVector(Act::Keys::MoveDirection));
        const bool outside = y < m.params.backWalkYawMin || y > m.params.backWalkYawMax;
        if (outside && !m.Variant(kKeyBackWalkIn) && !m.Variant(kKeyBackWalk))
            return {kKeyBackWalk, kBackWalkBlend};
        return {};
    }
    if (!m.Variant(kKeyWalkIn) && !m.Variant(kKeyWalk))
        return {kKeyWalk};
    return {};
}

float WalkSpeed(PlayerMover& m)
{
    float lo = m.params.walkSpeedMin;
    float hi = m.params.walkSpeedMax;
    const int32_t motionClass = m.animation->motionClass;
    if (motionClass == kCappedWalkClassA || motionClass == kCappedWalkClassB) {
        lo = std::min(lo, kWalkSpeedCap);
        hi = std::min(hi, kWalkSpeedCap);
    }
    if (m.character->GetType() == PLAYER_ComBehavior::kZavuroType)
        hi = std::min(hi, kWalkSpeedCap);
    return m.animation->SpeedFromStick(m.StickLength(), m.params.walkStickMin, m.params.walkStickMax, lo, hi);
}

bool ContinuesPhase(const PlayerMover& m)
{
    if (m.animation->IsMotionKind1() || m.animation->IsMotionKind2())
        return true;
    return std::any_of(std::begin(kPhaseKeys), std::end(kPhaseKeys), [&m](int32_t key) { return m.Variant(key); });
}

void PlayWalk(PlayerMover& m, const WalkChoice& v, float speed)
{
    const Animation::MotionRecord* record = m.animation->GetCurrentRecord();
    const bool ownMode = record == nullptr || record->row == nullptr || record->row->GetStartFlags() != 0;
    const float start = ContinuesPhase(m) ? m.Phase() : 0.0f;
    m.animation->PlayNamedMotionAt(m.character, v.key, start, ownMode ? 0 : kWalkMotionMode, speed, v.blend);
    m.SetPlaybackSpeed(m.player->GetWalkSpeed());
    m.SetTimer(1.0f + m.params.shortTimeExtra);
}

void SteerWalk(PlayerMover& m, const WalkChoice& v)
{
    m.SetMoveMode(kMoveModeWalk);
    if (v.key == kKeyWalkIn) {
        m.Face(m.work->bodyFacing);
        return;
    }
    if (m.Variant(kKeyWalkIn) && m.MotionTime() < m.params.walkSteerDelay)
        return;
    if (m.work->carefulFlag != 0) {
        if (m.player->IsActionCodeAbove34())
            m.Face(m.work->cameraForward);
        else
            m.Face(Math::RotateAroundY(m.work->bodyFacing, -m.RightStickX() * m.params.carefulSteer));
        return;
    }
    if (m.player->IsUnderControl() && PlayerMover::RightStickPushed() &&
        (m.Variant(kKeyBackWalkIn) || m.Variant(kKeyBackWalk) || v.key == kKeyBackWalkIn || v.key == kKeyBackWalk))
        m.SetMoveMode(kMoveModeBackWalk);
    m.Face(m.blackboard.FindVector(Act::Keys::MoveDirection));
}

void PadWalk(PlayerMover& m)
{
    const WalkChoice v = m.Entry() ? ChooseOnEntry(m) : ChooseWhileWalking(m);
    const float speed = WalkSpeed(m);
    if (v.key != kNoWalkMotion)
        PlayWalk(m, v, speed);
    SteerWalk(m, v);
}

void EndedStands(PlayerMover& m)
{
    if (m.MotionEnded()) {
        m.End();
        m.PlayKey(kStandKey);
    }
}

void PadWalkOut(PlayerMover& m)
{
    if ((m.Variant(kKeyWalkIn) || m.Variant(kKeyCarefulOutFrom) || m.Variant(kKeyBackWalkIn)) &&
        m.MotionTime() < m.params.walkOutCancelTime) {
        m.PlayKey(kStandKey, 0, kStandBlend);
        m.End();
        return;
    }
    if (m.Variant(kKeyWalkOut) || m.Variant(kKeyCarefulOut) || m.Variant(kKeyBackWalkOut)) {
        EndedStands(m);
        return;
    }
    if (!m.Entry())
        return;
    const float t = std::min(kWalkOutMaxPhase, m.Phase());
    const float speed = m.animation->GetSpeed();
    if (m.Variant(kKeyBackWalk) || m.Variant(kKeyBackWalkIn)) {
        m.animation->PlayNamedMotionAt(m.character, kKeyBackWalkOut, t, 0, speed, kOwnBlend);
        m.SetPlaybackSpeed(m.player->GetWalkSpeed() * m.params.walkOutBackSpeed);
    } else {
        const bool careful = m.Variant(kKeyCareful) || m.Variant(kKeyCarefulOutFrom);
        m.animation->PlayNamedMotionAt(m.character, careful ? kKeyCarefulOut : kKeyWalkOut, t, 0, speed, kOwnBlend);
        m.SetPlaybackSpeed(m.player->GetWalkSpeed());
    }
    m.Face(m.work->bodyFacing);
    m.SetMoveMode(kMoveModeWalk);
}

void ScriptedWalk(PlayerMover& m, int32_t key, bool phaseMatched)
{
    if (!m.Entry()) {
        if (phaseMatched)
            EndedStands(m);
        return;
    }
    if (phaseMatched)
        m.PlayKeyPhaseMatched(key);
    else
        m.PlayKey(key);
    m.SetMoveMode(kMoveModeWalk);
    m.SetPlaybackSpeed(m.player->GetWalkSpeed());
}

}  // namespace

int32_t PLAYER_MAIN_MoveWalk::Run(Act::Blackboard& blackboard)
{
    PlayerMover m(blackboard);
    if (!m.Valid())
        return Act::kBehaviorSuccess;
    switch (m.Act()) {
    case PlayerAct::PAD_WALK:
        PadWalk(m);
        break;
    case PlayerAct::PAD_WALK_OUT:
        PadWalkOut(m);
        break;
    case PlayerAct::MANUAL_WALK:
        ScriptedWalk(m, kKeyWalkIn, false);
        break;
    case PlayerAct::MANUAL_WALK_BACK:
        ScriptedWalk(m, kKeyBackWalkIn, false);
        break;
    case PlayerAct::MANUAL_WALK_OUT:
        ScriptedWalk(m, kKeyWalkOut, true);
        break;
    case PlayerAct::MANUAL_WALK_BACK_OUT:
        ScriptedWalk(m, kKeyBackWalkOut, true);
        break;
    default:
        break;
    }
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::PLAYER_MoveBehavior

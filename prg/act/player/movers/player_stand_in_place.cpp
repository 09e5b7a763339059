// Act 4 ("STAND") of PLAYER_MAIN_MoveStand after its entry: nothing while
// the input is locked; under control (or stepping carefully) a side step
// or a turn on the spot towards the camera as the right stick asks; else
// now and then an idle variation.
#include <cstdint>

#include "character/act/blackboard.h"
#include "act/player/movers/player_mover.h"
#include "act/player/movers/player_stand_parts.h"
#include "act/player/player_act_params.h"
#include "act/player/player_decision.h"
#include "character/character_manager.h"
#include "character/control/look_at_control.h"
#include "game/player/player_object.h"
#include "qmgl/core/math/random_index.h"
#include "qmgl/core/math/yaw_angles.h"
#include "system/input/input_actions.h"

namespace CharacterAct::PLAYER_MoveBehavior {
namespace {

constexpr int32_t kKeyStepRightIn = 18;
constexpr int32_t kKeyStepRight = 19;
constexpr int32_t kKeyStepLeftIn = 21;
constexpr int32_t kKeyStepLeft = 22;
constexpr int32_t kKeyTurnRight = 66;
constexpr int32_t kKeyTurnLeft = 68;
// A right stick beyond this steps aside.
constexpr float kStepStick = 0.1f;
// ZAVURO steps aside only in the battle and sneak stances (the player's act
// work state); in the others it only stands still.
constexpr int32_t kZavuroStepStanceA = 3;
constexpr int32_t kZavuroStepStanceB = 5;
// Move modes of standing still, of stepping right, left, and of a step.
constexpr int32_t kMoveModeStill = 1;
constexpr int32_t kMoveModeStepRight = 3;
constexpr int32_t kMoveModeStepLeft = 4;
constexpr int32_t kMoveModeStep = 2;
// Idle variations blend in and out over this.
constexpr float kIdleBlend = 0.5f;
// No next motion chosen.
constexpr int32_t kNoNextKey = -1;

bool InputLocked()
{
    return System::Input::IsScriptInputLocked() || System::Input::IsDirectionInputLocked() ||
           System::Input::IsLayoutInputLocked();
}

// Which of the side-step and turn motions plays now, worked out once a frame.
struct StepVariants {
    bool turnLeft;
    bool stepLeft;
    bool turnRight;
    bool stepRight;
};

StepVariants CurrentStepVariants(const PlayerMover& m)
{
    return {m.Variant(kKeyTurnLeft), m.Variant(kKeyStepLeftIn) || m.Variant(kKeyStepLeft), m.Variant(kKeyTurnRight),
            m.Variant(kKeyStepRightIn) || m.Variant(kKeyStepRight)};
}

void StepAside(PlayerMover& m)
{
    const bool careful = m.work->carefulFlag != 0;
    if (m.character->GetType() == PLAYER_ComBehavior::kZavuroType) {
        const int32_t stance = m.player->GetActWorkState();
        if (stance != kZavuroStepStanceA && stance != kZavuroStepStanceB) {
            m.SetMoveMode(kMoveModeStill);
            return;
        }
    }
    // A request made below starts only in the character's update: the
    // current motion, and so its variants, stay as they are this frame.
    const StepVariants playing = CurrentStepVariants(m);
    const float u = m.RightStickX();
    Math::Vector4 d = m.work->cameraForward;
    if (careful)
        d = Math::RotateAroundY(d, -u * m.params.carefulLook);
    const float t = careful ? m.params.carefulStrafeYaw : m.params.strafeYaw;
    const float y = PLAYER_ComBehavior::Yaw(d, m.work->lookFacing);
    int32_t next = kNoNextKey;
    int32_t mode = 0;
    if (playing.turnLeft) {
        m.PlayKey(kStandKey);
        m.player->SetTurnTarget(d);
        m.work->turningFlag = 1;
    } else if (playing.stepLeft) {
        m.HoldRootMotion();
        if (u > -kStepStick) {
            next = kKeyTurnLeft;
            mode = kHeldRootMode;
        }
    } else if (u < -kStepStick && y > t) {
        m.SetMoveMode(kMoveModeStepLeft);
        m.Face(d);
        m.HoldRootMotion();
        next = kKeyStepLeftIn;
        mode = kHeldRootMode;
    }
    if (playing.turnRight) {
        m.PlayKey(kStandKey, mode);
        m.player->SetTurnTarget(d);
        m.work->turningFlag = 1;
    } else if (playing.stepRight) {
        m.HoldRootMotion();
        if (u < kStepStick) {
            next = kKeyTurnRight;
            mode = kHeldRootMode;
        }
    } else if (u > kStepStick && y < -t) {
        m.SetMoveMode(kMoveModeStepRight);
        m.Face(d);
        next = kKeyStepRightIn;
        mode = kHeldRootMode;
    }
    if (playing.stepLeft || playing.stepRight) {
        m.Face(d);
        m.SetMoveMode(kMoveModeStep);
    }
    if (next != kNoNextKey)
        m.PlayKey(next, mode);
}

bool IdleMayStart(const PlayerMover& m)
{
    return m.Variant(kKeyStandAlt) && m.animation->HasLooped() && !m.player->IsWeakened() &&
           !m.character->lookAt.HasTarget() && !m.player->IsSearchBlocked() &&
           !System::Input::IsAnyInputOrScriptLocked() && m.animation->motionClass == 0;
}

// The draw's range: the three shares and one. Tuning that sums to nothing
// or past an int32 gives no range, and no idle, rather than a negative draw.
int32_t IdleDrawRange(const PLAYER_ComBehavior::PlayerActParams& p)
{
    const int64_t range = static_cast<int64_t>(p.idleShareA) + p.idleShareB + p.idleShareNone + 1;
    return range > 0 && range <= INT32_MAX ? static_cast<int32_t>(range) : 0;
}

void Idle(PlayerMover& m)
{
    if (IdleMayStart(m)) {
        const PLAYER_ComBehavior::PlayerActParams& p = m.params;
        const int32_t range = IdleDrawRange(p);
        if (range == 0)
            return;
        const int32_t r = Math::RandomIndex(range);
        // The idle keys resolve to their plain variants: the motion style's
        // own column is set aside while they resolve.
        const int32_t style = m.player->GetMotionStyle();
        m.player->SetMotionStyle(0);
        const int32_t idleA = Character::CharacterObject::ResolveMotion(m.character, kKeyIdleA);
        const int32_t idleB = Character::CharacterObject::ResolveMotion(m.character, kKeyIdleB);
        m.player->SetMotionStyle(style);
        int32_t motion = 0;
        if (r <= p.idleShareA)
            motion = idleA;
        else if (r - p.idleShareA <= p.idleShareB)
            motion = idleB;
        if (motion > 0)
            m.PlayMotion(motion, 0, kIdleBlend);
        return;
    }
    if ((m.Variant(kKeyIdleA) || m.Variant(kKeyIdleB)) && m.MotionEnded())
        m.PlayKey(m.player->IsWeakened() ? kStandKey : kKeyStandAlt, 0, kIdleBlend);
}

}  // namespace

void StandInPlace(PlayerMover& m)
{
    if (InputLocked()) {
        m.HoldRootMotion();
        return;
    }
    if (m.player->IsUnderControl() || m.work->carefulFlag != 0) {
        StepAside(m);
        return;
    }
    Idle(m);
}

}  // namespace CharacterAct::PLAYER_MoveBehavior

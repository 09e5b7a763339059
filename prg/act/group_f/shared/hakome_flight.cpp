// The flight acts both HAKOME kinds play alike (hakome_flight.h).
#include "act/group_f/shared/hakome_flight.h"

#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/group_f_numbers.h"
#include "character/character_manager.h"
#include "qmgl/core/math/vector_ops.h"

namespace CharacterAct::GroupF::HakomeFlight {
namespace {

// The ten flight acts, in the order both kinds number them from TURN_LEFT.
enum FlightAct : int32_t {
    kTurnLeft,
    kTurnRight,
    kMoveToTarget,
    kMoveBack,
    kMoveLeft,
    kMoveRight,
    kMoveUp,
    kMoveDown,
    kFlyingAttack,
    kFlyingAttackBack,
    kFlightActCount,
};
// Each kind's flight acts in that order are numbers in a row.
constexpr bool InARow(const int32_t (&acts)[kFlightActCount])
{
    for (int32_t i = 0; i < kFlightActCount; ++i)
        if (acts[i] != acts[0] + i)
            return false;
    return true;
}
constexpr int32_t kHakomeGFlight[kFlightActCount] = {
    HakomeGAct::TURN_LEFT,  HakomeGAct::TURN_RIGHT, HakomeGAct::MOVE_TO_TARGET, HakomeGAct::MOVE_BACK,
    HakomeGAct::MOVE_LEFT,  HakomeGAct::MOVE_RIGHT, HakomeGAct::MOVE_UP,        HakomeGAct::MOVE_DOWN,
    HakomeGAct::FLYING_ATTACK, HakomeGAct::FLYING_ATTACK_BACK,
};
constexpr int32_t kHakomeKFlight[kFlightActCount] = {
    HakomeKAct::TURN_LEFT,  HakomeKAct::TURN_RIGHT, HakomeKAct::MOVE_TO_TARGET, HakomeKAct::MOVE_BACK,
    HakomeKAct::MOVE_LEFT,  HakomeKAct::MOVE_RIGHT, HakomeKAct::MOVE_UP,        HakomeKAct::MOVE_DOWN,
    HakomeKAct::FLYING_ATTACK, HakomeKAct::FLYING_ATTACK_BACK,
};
static_assert(InARow(kHakomeGFlight) && InARow(kHakomeKFlight));

int32_t FirstFlightAct(GroupFKind kind) { return kind == kHakomeG ? kHakomeGFlight[0] : kHakomeKFlight[0]; }

// A turn ends once the target is this close to straight ahead (degrees).
constexpr float kTurnDoneAngle = 5.0f;
// The last second of the rise and the fall, and the fall's floor clearance.
constexpr float kClimbBrakeTimer = 1.0f;
constexpr float kDescentFloorClearance = 160.0f;
// The lunge's reach and speeds, the attack's braking.
constexpr float kAttackLungeReach = 1000.0f;
constexpr float kAttackLungeCeiling = 200.0f;
constexpr float kAttackLungeAcceleration = 400.0f;
constexpr float kAttackBrakeAt = 1.8f;
constexpr float kAttackBrake = -80.0f;
constexpr float kDodgeAngle = 0.5235988f;  // 30 degrees
constexpr float kDodgeReach = 100.0f;
// The attack back: level with the target's height plus 100, the lunge at
// 0.5 s, its translation stretched past 380 and then braked.
constexpr float kBackLevel = 100.0f;
constexpr float kBackClimbFactor = 3.0f;
constexpr float kBackLungeAt = 0.5f;
constexpr float kBackLungeReach = 380.0f;
constexpr float kBackLungeBrake = -100.0f;

void RunTurn(const MoveFrame& f, int32_t motion)
{
    if (f.entering) {
        Enter(f, kFreeFlight, kFaceNothing);
        Play(f, motion);
    } else if (f.ended || std::fabs(f.blackboard->FindFloat(KeysF::TargetSignedAngle)) < kTurnDoneAngle) {
        EndAct(f);
    }
}

void RunFlyingAttackBack(const MoveFrame& f, const FlightMotions& m)
{
    if (f.entering) {
        Enter(f, kFreeFlight, kFaceAwayFromTargetPoint);
        Play(f, m.stand);
        PlaySe(f, m.seAttackBack);
        return;
    }
    if (f.Motion() == m.stand) {
        LevelWithTarget(f, kBackLevel, kBackClimbFactor, kBackClimbFactor);
        if (Passes(f, kBackLungeAt)) {
            ResetSpeeds(f);
            Play(f, m.lunge);
            const float distance = f.blackboard->FindFloat(KeysF::TargetHorizontalDistance);
            if (distance > kBackLungeReach) {
                ScaleTranslation(f, distance / kBackLungeReach);
                SetAcceleration(f, kBackLungeBrake);
            }
        }
        return;
    }
    if (f.HasTarget()) {
        Math::Vector4 p = TargetPosition(f);
        p.y += kBackLevel;
        p.w = 0.0f;
        SetTargetPoint(f, p);
    }
    if (f.ended)
        EndAct(f);
}

}  // namespace

bool RunFlightAct(const MoveFrame& f, GroupFKind kind, const FlightMotions& motions, const FlightBodies& bodies)
{
    const int32_t act = f.act - FirstFlightAct(kind);
    switch (act) {
    case kTurnLeft: RunTurn(f, motions.turnLeft); return true;
    case kTurnRight: RunTurn(f, motions.turnRight); return true;
    case kMoveToTarget: bodies.moveToTarget(f); return true;
    case kMoveBack:
        if (f.entering) {
            Enter(f, kFreeFlight, kFacePlayer);
            Play(f, motions.back);
        }
        return true;
    case kMoveLeft:
    case kMoveRight: bodies.sideways(f); return true;
    case kMoveUp:
    case kMoveDown: bodies.upDown(f); return true;
    case kFlyingAttack: bodies.flyingAttack(f); return true;
    case kFlyingAttackBack: RunFlyingAttackBack(f, motions); return true;
    default: return false;
    }
}

void BrakeRiseOrFall(const MoveFrame& f, bool down)
{
    if (!f.HasTarget())
        return;
    const Act::Blackboard& bb = *f.blackboard;
    const bool brake = bb.FindFloat(KeysF::ActTimer) < kClimbBrakeTimer ||
                       (down && bb.FindFloat(KeysF::GroundClearance) < kDescentFloorClearance);
    if (brake)
        SetAcceleration(f, -kClimbRate);
}

void LevelWithTarget(const MoveFrame& f, float above, float ceilingFactor, float accelerationFactor)
{
    if (!f.HasTarget())
        return;
    Math::Vector4 p = OwnPosition(f);
    const float level = TargetPosition(f).y + above;
    const float d = std::fabs(level - p.y);
    p.y = level;
    SetTargetPoint(f, p);
    SetSpeeds(f, 0.0f, ceilingFactor * d, accelerationFactor * d);
}

void LungeAtTarget(const MoveFrame& f)
{
    const Math::Vector4 own = OwnPosition(f);
    const Math::Vector4 aim = TargetPosition(f);
    Math::Vector4 u;
    Math::Vector3NormalizeSafe(&u, Math::Vector4{aim.x - own.x, aim.y + kAttackLift - own.y, aim.z - own.z, 0.0f});
    SetTargetPoint(f, Math::Vector4{own.x + kAttackLungeReach * u.x, own.y + kAttackLungeReach * u.y,
                                    own.z + kAttackLungeReach * u.z, own.w});
    SetSpeeds(f, 0.0f, kAttackLungeCeiling, kAttackLungeAcceleration);
}

void EndFlyingAttack(const MoveFrame& f, float t)
{
    if (Passes(f, kAttackTurnEnd))
        SetFacing(f, kFaceNothing);
    if (Passes(f, kAttackBrakeAt))
        SetAcceleration(f, kAttackBrake);
    if (f.ended)
        EndAct(f);
    const Act::Blackboard& bb = *f.blackboard;
    if (bb.FindBool(KeysF::ShotHit) && t > kAttackTurnEnd) {
        const float angle = bb.FindFloat(KeysF::SignedAngleFromTarget) < 0.0f ? -kDodgeAngle : kDodgeAngle;
        const Math::Vector4 q = Character::CharacterObject::TransformLocalPoint(&f.Self(), angle, kDodgeReach);
        const Math::Vector4 own = OwnPosition(f);
        FaceAlong(f, Math::Vector4{q.x - own.x, q.y - own.y, q.z - own.z, 0.0f});
    }
}

}  // namespace CharacterAct::GroupF::HakomeFlight

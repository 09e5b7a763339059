// HAKAMORI's act handlers for the fighting acts: stands, turns, walks,
// blows, shots, slides, warps, the knock and the fire setting, the damage
// reactions.
#include "act/group_e/hakamori/hakamori_move_acts.h"

#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_e/group_e_keys.h"
#include "character/act/act_command_queue.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/model/model_joints.h"
#include "item/equipment/character_props.h"
#include "qmgl/core/math/random_index.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmx/math/random.h"

namespace CharacterAct::HAKAMORI_MoveBehavior {
namespace {

using GroupE::Finish;
using GroupE::Force;
using GroupE::MoveStep;
using GroupE::kDegreesToRadians;
using GroupE::Passes;
using GroupE::Play;
using GroupE::PlaySound;
using GroupE::SetFacing;
using GroupE::StandardSetup;
using GroupE::kFaceMovePoint;
using GroupE::kFaceNone;
using GroupE::kFacePlayer;


constexpr float kBlowAimEnd = 1.0f;
constexpr float kVanishAt = 2.0f;

void RunStand(const MoveStep& f, int32_t facing)
{
    if (Changed(f))
        StandardSetup(f, facing);
    Play(f, kStandMotion);
}

void RunTurn(const MoveStep& f, int32_t motion)
{
    if (Changed(f)) {
        StandardSetup(f, kFaceNone);
        Force(f, motion);
        return;
    }
    if (f.Motion() == motion && f.ended)
        DoneAndRest(f);
}

void RunApproach(const MoveStep& f)
{
    constexpr int32_t kWalk = 1;
    constexpr int32_t kWalkOn = 2;
    // Re-placed 400 + 50 r from the target, at 50 r - 25 degrees.
    constexpr float kAngleSpread = 50.0f;
    constexpr float kAngleBase = -25.0f;
    constexpr float kDistanceSpread = 50.0f;
    constexpr float kDistanceBase = 400.0f;
    constexpr uint32_t kShowAfter = 20;
    constexpr uint32_t kDoneAfter = 50;
    Act::Blackboard& bb = Bb(f);
    if (Changed(f)) {
        StandardSetup(f, kFaceMovePoint);
        Force(f, kWalk);
        bb.GetInt(KeysE::kKindState) = 0;
    }
    if (!f.HasTarget()) {
        Play(f, kStandMotion);
        return;
    }
    const int32_t m = f.Motion();
    if ((m == kWalk || m == kWalkOn) && bb.FindBool(KeysE::kShown)) {
        CountApproach(f);
    } else if (m == kWalk || m == kWalkOn) {
        if (GroupE::IsInvisible(f)) {
            const float a = qmx::math::RandomFloat() * kAngleSpread + kAngleBase;
            const float d = qmx::math::RandomFloat() * kDistanceSpread + kDistanceBase;
            PlaceAtTargetLocal(f, a, d);
            Play(f, kStandMotion);
            bb.GetUInt(KeysE::kDecideCount) = 0;
        }
    } else if (m == kStandMotion) {
        const uint32_t count = bb.FindUInt(KeysE::kDecideCount);
        if (count == kShowAfter) {
            f.Self().fade0.StartFadeIn(GroupE::kWarpFade, 0.0f);
            f.Self().flags |= GroupE::kFlagShown;
        } else if (count == kDoneAfter) {
            Finish(f);
        }
    }
    GroupE::AimAtTarget(f);
}

void RunBack(const MoveStep& f)
{
    if (Changed(f))
        StandardSetup(f, kFacePlayer);
    if ((f.Motion() == 4 || f.Motion() == 5) && !f.ended)
        return;
    Force(f, 4);
}

void RunAttack(const MoveStep& f)
{
    constexpr int32_t kMotion = 9;
    if (Changed(f)) {
        StandardSetup(f, kFacePlayer);
        Force(f, kMotion);
        return;
    }
    if (f.Motion() != kMotion)
        return;
    if (Passes(f, Frame(90)))
        PlaySound(f, kSeStrike);
    if (f.ended)
        DoneAndRest(f);
    else if (Passes(f, kBlowAimEnd))
        SetFacing(f, kFaceNone);
}

// A fireball from 85 along joint 22's forward axis, aimed at the player's
// joint 11.
void Fire(const MoveStep& f)
{
    constexpr int32_t kFireball = 21;
    constexpr float kMuzzle = 85.0f;
    constexpr int32_t kAimJoint = 11;
    constexpr int32_t kSeFireball = 66563;
    Math::Matrix44 m = f.Self().GetWorldMatrix();
    Character::ReadJointMatrix(Character::ModelOf(f.Self()), kStaffJoint, &m);
    const Math::Vector4 p{m.r[3].x + kMuzzle * m.r[2].x, m.r[3].y + kMuzzle * m.r[2].y,
                          m.r[3].z + kMuzzle * m.r[2].z, 1.0f};
    Character::LaunchProjectileAtPlayer(f.blackboard, kFireball, p, kAimJoint, 0);
    PlaySound(f, kSeFireball);
}

void RunShoot(const MoveStep& f)
{
    constexpr int32_t kMotion = 14;
    constexpr float kAimEnd = 3.2f;
    if (Changed(f)) {
        StandardSetup(f, kFacePlayer);
        Force(f, kMotion);
        return;
    }
    if (f.Motion() != kMotion)
        return;
    for (const int32_t frame : {110, 170, 90})
        if (Passes(f, Frame(frame)))
            PlaySound(f, kSeStrike);
    if (f.ended) {
        DoneAndRest(f);
        return;
    }
    const int32_t variant = Bb(f).FindInt(KeysE::kShotVariant);
    if (Passes(f, Frame(180))) {
        if (!IsTimeStopped(f)) {
            Fire(f);
            if (variant == 1)
                Fire(f);
        }
    } else if (Passes(f, Frame(106))) {
        if (!IsTimeStopped(f)) {
            Fire(f);
            if (variant == 2)
                Fire(f);
        }
    } else if (Passes(f, kAimEnd)) {
        SetFacing(f, kFaceNone);
    }
}

void RunKnock(const MoveStep& f)
{
    if (Changed(f)) {
        StandardSetup(f, kFacePlayer);
        SelectRow(f, kRowKnock);
    }
    if ((f.Motion() == 15 || f.Motion() == 16) && !f.ended)
        return;
    Force(f, 15);
}

int32_t MoveWarpMotion(int32_t current)
{
    switch (current) {
    case 2: return 31;
    case 5: return 32;
    default: return kWarpMotion;
    }
}

void RunDownAttack(const MoveStep& f)
{
    constexpr int32_t kMotion = 13;
    if (Changed(f)) {
        StandardSetup(f, kFacePlayer);
        Force(f, kMotion);
        return;
    }
    if (f.Motion() != kMotion)
        return;
    if (Passes(f, Frame(150)))
        PlaySound(f, kSeStrike);
    if (f.ended)
        DoneAndRest(f);
}

void RunSlide(const MoveStep& f, bool left)
{
    // The slide aims 1000 from the target, turned this far to the side.
    constexpr float kSideTurn = 1.2217305f;
    constexpr float kAim = 1000.0f;
    constexpr float kTopSpeed = 300.0f;
    constexpr float kSpeedUp = 300.0f;
    constexpr float kBrakeAt = 2.0f;
    constexpr int32_t kEffectSlide = 2;
    // The sliding flag's span of motion time, compared in double.
    constexpr double kSlideFrom = 0.6666667014360428;
    constexpr double kSlideTo = 3.0000001564621925;
    if (Changed(f)) {
        StandardSetup(f, kFacePlayer);
        Force(f, kStandMotion);
    }
    if (!f.HasTarget()) {
        Play(f, kStandMotion);
        return;
    }
    Character::MoveState& move = *f.context.moveState;
    if (Passes(f, Frame(40))) {
        GroupE::SetEffectMode(f, kEffectSlide);
        move.minimumSpeed = 0.0f;
        move.maximumSpeed = kTopSpeed;
        move.acceleration = kSpeedUp;
        const Math::Vector4 t = GroupE::TargetPosition(f);
        const Math::Vector4 o = GroupE::OwnPosition(f);
        float x = o.x - t.x;
        float y = o.y - t.y;
        float z = o.z - t.z;
        const float length = std::sqrt(x * x + y * y + z * z);
        if (length > 0.0f) {
            x /= length;
            y /= length;
            z /= length;
        }
        const float a = left ? -kSideTurn : kSideTurn;
        const float rx = x * std::cos(a) + z * std::sin(a);
        const float rz = -x * std::sin(a) + z * std::cos(a);
        move.SetTargetPoint(Math::Vector4{t.x + kAim * rx, t.y + kAim * y, t.z + kAim * rz, 1.0f});
    }
    const double now = static_cast<double>(f.context.animation->GetPosition());
    if (now >= kSlideFrom && now <= kSlideTo)
        f.Self().flags |= kFlagSliding;
    if (Passes(f, kBrakeAt)) {
        move.minimumSpeed = 0.0f;
        move.maximumSpeed = kTopSpeed;
        move.acceleration = -kSpeedUp;
    }
    if (Passes(f, Frame(180))) {
        SetFacing(f, kFacePlayer);
        GroupE::SetEffectMode(f, GroupE::kEffectNormal);
        DoneAndRest(f);
    }
}

// The point (2, 0, 10) in joint 1's frame, at the character's height less
// up to 30.
Math::Vector4 StaffPoint(const MoveStep& f)
{
    constexpr int32_t kPlantJoint = 1;
    constexpr float kSinkMost = -30.0f;
    Math::Matrix44 m = f.Self().GetWorldMatrix();
    Character::ReadJointMatrix(Character::ModelOf(f.Self()), kPlantJoint, &m);
    Math::Vector4 local{2.0f, 0.0f, 10.0f, 0.0f};
    Math::Vector4 p;
    Math::Vector3TransformPoint(&p, m, &local);
    p.y = GroupE::OwnPosition(f).y + Math::RandomRange(kSinkMost, 0.0f);
    p.w = 1.0f;
    return p;
}

void RunFireSet(const MoveStep& f)
{
    constexpr int32_t kMotion = 18;
    constexpr int32_t kSeRaise = 67847;
    constexpr int32_t kMostWaiting = 6;
    constexpr float kLeaveAt = 4.0f;
    constexpr int32_t kShown = 1;
    if (Changed(f)) {
        StandardSetup(f, kFacePlayer);
        Force(f, kMotion);
        return;
    }
    Act::Blackboard& bb = Bb(f);
    if (f.Motion() == kMotion) {
        if (Passes(f, Frame(50)))
            PlaySound(f, kSeRaise);
        if (Passes(f, Frame(130)) && Act::CountInModeIndex(bb, HakamoriMoveMode::STAFF_WAIT) <= kMostWaiting &&
            IsStaffShown(f)) {
            SelectRow(f, kRowStaffPlanted);
            FadeStaff(f, false, 0.0f);
            Character::ActCommandQueue::PutNewCharacter(HAKAMORI_ComBehavior::kHakamoriStaffType, &bb, StaffPoint(f),
                                                        Character::CharacterObject::GetYaw(&f.Self()),
                                                        HakamoriMoveMode::STAFF_WAIT, kShown);
            SetFacing(f, kFaceNone);
        }
        if (Passes(f, kLeaveAt)) {
            f.Self().fade0.StartFadeOut(GroupE::kWarpFade, 0.0f);
            f.Self().flags &= ~GroupE::kFlagShown;
            Play(f, kWarpMotion);
        }
        return;
    }
    if (f.Motion() != kWarpMotion)
        return;
    if (GroupE::IsInvisible(f)) {
        SelectRow(f, kRowStaffHeld);
        FadeStaff(f, true, 0.0f);
        f.Self().fade0.StartFadeIn(GroupE::kWarpFade, 0.0f);
        f.Self().flags |= GroupE::kFlagShown;
        SetFacing(f, kFacePlayer);
        if (f.HasTarget())
            PlaceAtTargetLocal(f, bb.FindFloat(KeysE::kWarpAngle), bb.FindFloat(KeysE::kWarpDistance));
    }
    if (GroupE::IsFullyVisible(f))
        DoneAndRest(f);
}

void RunDash(const MoveStep& f)
{
    constexpr float kStrikeWithin = 5.0f;
    constexpr float kStrikeNear = 420.0f;
    if (Changed(f)) {
        StandardSetup(f, kFacePlayer);
        Force(f, 10);
    }
    if (!f.HasTarget())
        return;
    const Act::Blackboard& bb = Bb(f);
    if (f.Motion() == 10 && Passes(f, Frame(260)))
        SetFacing(f, kFaceNone);
    if (f.Motion() == 11 &&
        (bb.FindFloat(KeysE::kActTimer) <= kStrikeWithin || bb.FindFloat(KeysE::kTargetDistance) < kStrikeNear))
        Force(f, 12);
    if (f.Motion() == 12 && f.ended) {
        PlaySound(f, kSeStrike);
        DoneAndRest(f);
    }
}

// Placed again at a warp point 300-400 behind the target; L draws with
// RandomFloat, the others through RandomRange (the same values).
void WarpBehindTarget(const MoveStep& f)
{
    if (!f.HasTarget())
        return;
    const float d = Math::RandomRange(300.0f, 400.0f);
    const float a = Math::RandomRange(90.0f, 270.0f);
    GroupE::PlaceAroundTarget(f, a, d, false);
}

// The damage reactions: L with motions 37 / 25 (staff held), L2 38 / 26.
void RunDamage(const MoveStep& f, int32_t bare, int32_t held)
{
    constexpr int32_t kAfterWarp = 36;
    constexpr int32_t kVanishChances = 3;  // one in three
    constexpr float kStandEnd = 2.0f;
    Act::Blackboard& bb = Bb(f);
    const int32_t m = f.Motion();
    if (bb.FindBool(KeysE::kLargeDamage)) {
        StandardSetup(f, kFaceMovePoint);
        bb.GetInt(KeysE::kMode) = HakamoriMoveMode::COMBAT;
        GroupE::TurnToTarget(f);
        if (IsStaffShown(f)) {
            SelectRow(f, kRowStaffHeld);
            Force(f, held);
        } else {
            Force(f, bare);
        }
        f.Self().flags &= ~kFlagLargeHit;
        // The reaction starts on the next update; the end read now is the
        // motion before's.
        return;
    }
    if (bb.FindInt(KeysE::kHitPoints) > 0) {
        bool& placed = bb.GetBool(KeysE::kWarpPlaced);
        if (m == bare) {
            if (Passes(f, kVanishAt))
                VanishWithSound(f);
            if (GroupE::IsInvisible(f)) {
                placed = true;
                FadeStaff(f, true, 0.0f);
                WarpBehindTarget(f);
                Force(f, kAfterWarp);
            }
        } else {
            if (Passes(f, kVanishAt) && Math::RandomIntRange(0, kVanishChances - 1) == 0)
                VanishWithSound(f);
            if (!placed && GroupE::IsInvisible(f)) {
                placed = true;
                WarpBehindTarget(f);
                Force(f, kStandMotion);
            }
        }
    }
    if (f.ended && (m == held || m == bare)) {
        Finish(f);
        Play(f, kStandMotion);
    } else if ((m == kStandMotion || m == kAfterWarp) && f.context.animation->GetPosition() >= kStandEnd) {
        Finish(f);
    }
}

void RunMorrow(const MoveStep& f)
{
    constexpr int32_t kAfterWarp = 36;
    Act::Blackboard& bb = Bb(f);
    const int32_t m = f.Motion();
    if (bb.FindBool(KeysE::kMorrowDamage)) {
        StandardSetup(f, kFaceMovePoint);
        GroupE::TurnToTarget(f);
        f.Self().flags &= ~(kFlagMorrowHit | kFlagLargeHit);
        const bool held = IsStaffShown(f);
        const int32_t a = held ? 27 : 39;
        const int32_t b = held ? 28 : 40;
        if (held)
            SelectRow(f, kRowStaffHeld);
        // The other one of the two; a random one when neither plays.
        if (m == a)
            Force(f, b);
        else if (m == b)
            Force(f, a);
        else
            Force(f, Math::RandomIndex(2) == 0 ? b : a);
        // As the damage reactions: nothing more until the reaction plays.
        return;
    }
    if (m == 39 || m == 40) {
        if (Passes(f, kVanishAt))
            VanishWithSound(f);
        if (GroupE::IsInvisible(f)) {
            bb.GetBool(KeysE::kWarpPlaced) = true;
            FadeStaff(f, true, 0.0f);
            WarpBehindTarget(f);
            Force(f, kAfterWarp);
        }
    }
    constexpr float kStandEnd = 2.0f;
    if (f.ended && (m == 27 || m == 28 || m == 39 || m == 40)) {
        Finish(f);
        Play(f, kStandMotion);
    } else if ((m == kStandMotion || m == kAfterWarp) && f.context.animation->GetPosition() >= kStandEnd) {
        Finish(f);
    }
}

}  // namespace

bool IsStaffShown(const MoveStep& f) { return Character::IsEquipmentVisible(&f.Self(), kStaffItem); }

void FadeStaff(const MoveStep& f, bool show, float length)
{
    Character::FadeEquipmentObject(&f.Self(), kStaffItem, show, length);
}

void SelectRow(const MoveStep& f, int32_t row) { Character::ActContext::SetTargetRow(f.context, row); }

void DoneAndRest(const MoveStep& f)
{
    Finish(f);
    Play(f, kStandMotion);
}

void PlaceAtTargetLocal(const MoveStep& f, float angleDegrees, float distance)
{
    if (!f.HasTarget())
        return;
    GroupE::FaceTargetFrom(
        f, Character::CharacterObject::TransformLocalPoint(f.context.target, angleDegrees * kDegreesToRadians, distance));
}

bool IsTimeStopped(const MoveStep& f) { return f.Self().stopTimer > 0.0f && !(f.Self().stopOverride > 0.0f); }

void RunAct(const MoveStep& f)
{
    if (RunGroupAct(f) || RunEventAct(f))
        return;
    switch (f.act) {
    case HakamoriAct::INIT:
        if (Changed(f))
            StandardSetup(f, kFacePlayer);
        Play(f, kStandMotion);
        Character::EquipAtPosition(&f.Self(), kStaffItem, kStaffJoint, Math::Vector4{});
        return;
    case HakamoriAct::STAND: RunStand(f, kFacePlayer); return;
    case HakamoriAct::TURN_LEFT: RunTurn(f, 7); return;
    case HakamoriAct::TURN_RIGHT: RunTurn(f, 8); return;
    case HakamoriAct::MOVE_TO_TARGET: RunApproach(f); return;
    case HakamoriAct::MOVE_BACK: RunBack(f); return;
    case HakamoriAct::ATTACK: RunAttack(f); return;
    case HakamoriAct::SHOOT: RunShoot(f); return;
    case HakamoriAct::DAMAGE_REACTION_L: RunDamage(f, 37, 25); return;
    case HakamoriAct::DAMAGE_REACTION_L2: RunDamage(f, 38, 26); return;
    case HakamoriAct::KNOCK_GROUND: RunKnock(f); return;
    case HakamoriAct::KNOCK_WARP:
    case HakamoriAct::REVIVE_MEMBER_WARP:
    case HakamoriAct::WARP_RANDOM: GroupE::RunVanishingWarp(f, kWarpMotion); return;
    case HakamoriAct::DOWN_ATTACK: RunDownAttack(f); return;
    case HakamoriAct::MOVE_SLIDE_LEFT: RunSlide(f, true); return;
    case HakamoriAct::MOVE_SLIDE_RIGHT: RunSlide(f, false); return;
    case HakamoriAct::FIRE_SET: RunFireSet(f); return;
    case HakamoriAct::DASH_ATTACK: RunDash(f); return;
    case HakamoriAct::MOVE_WARP: GroupE::RunVanishingWarp(f, MoveWarpMotion(f.Motion())); return;
    case HakamoriAct::MORROW_REACTION: RunMorrow(f); return;
    default: return;
    }
}

}  // namespace CharacterAct::HAKAMORI_MoveBehavior

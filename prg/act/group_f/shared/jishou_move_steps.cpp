#include "act/group_f/shared/jishou_move_steps.h"

#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/shared/move_helpers.h"
#include "act/group_f/shared/node_steps.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/navigation/ground_height.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/navigation/ground_probes.h"
#include "item/equipment/character_props.h"
#include "qmgl/core/math/random_index.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmx/math/random.h"

namespace CharacterAct::GroupF::JishouMove {
namespace {

namespace K = KeysF;
using namespace HAKOME_G_MoveBehavior;  // NOLINT(google-build-using-namespace): the step frame's helpers

// Motions both kinds number alike: the top-grade reactions, the death,
// the vanish and the down grapple.
constexpr int32_t kMorrowMotionA = 48;
constexpr int32_t kMorrowMotionB = 49;
constexpr int32_t kDeathMotion = 50;
constexpr int32_t kVanishMotion = 51;
constexpr int32_t kDownGrappleMotion = 26;
constexpr int32_t kSeDownGrapple = 75538;
constexpr int32_t kSeWarp = 25634;
// A damage reaction vanishes one time in three at 2 s, and re-appears
// 300 to 400 from the target, 90 to 270 degrees round from its facing.
constexpr float kDamageVanishAt = 2.0f;
constexpr int32_t kDamageVanishChances = 3;
constexpr float kAwayNearest = 300.0f;
constexpr float kAwaySpread = 100.0f;
constexpr float kAwayAngle = 90.0f;
constexpr float kAwayAngleSpread = 180.0f;
// The down grapple reaches a target nearer than 200, its lunge scaled by
// the distance over 100; from farther it re-appears 110 in front of the
// target, the lunge scaled by the distance over 92.
constexpr float kDownGrappleReach = 200.0f;
constexpr float kDownGrappleScaleNear = 100.0f;
constexpr float kDownGrappleAhead = 110.0f;
constexpr float kDownGrappleScaleFar = 92.0f;
constexpr int32_t kFaceTarget = 3;
// The crouch rises just after 8 s (the float after 8.0) with a 0.5 s
// blend, and fades from 1.8333334 s of the rise on.
constexpr double kCrouchRiseAt = 8.000000417232513;
constexpr double kCrouchFadeAt = 1.8333334289491177;
constexpr float kCrouchRiseBlend = 0.5f;

// The return near home: anywhere round the ghost.
constexpr float kHomeAngle = 180.0f;
constexpr float kDegreesToRadians = 0.017453292f;

// Somewhere 300-400 from the target, 90-270 degrees round (two draws,
// the distance's first; none without a target).
void PlaceAway(const MoveFrame& f)
{
    if (!f.HasTarget())
        return;
    const float distance = kAwaySpread * qmx::math::RandomFloat() + kAwayNearest;
    const float angle = kAwayAngleSpread * qmx::math::RandomFloat() + kAwayAngle;
    PlaceAround(f, angle, distance);
}

void CommonEnd(const MoveFrame& f)
{
    if (f.ended)
        EndAct(f);
}

}  // namespace

int32_t DrawOneOf(int32_t first, int32_t second)
{
    return qmx::math::RandomFloat() * 2.0f >= 1.0f ? second : first;
}

void FaceTargetWhereItStands(const MoveFrame& f)
{
    if (!f.HasTarget())
        return;
    const Math::Vector4 own = OwnPosition(f);
    const Math::Vector4 aim = TargetPosition(f);
    FaceAlong(f, Math::Vector4{aim.x - own.x, aim.y - own.y, aim.z - own.z, 0.0f});
}

void ReappearNearHome(const MoveFrame& f, float lift, float liftSpread, int32_t motion)
{
    Act::Blackboard& bb = *f.blackboard;
    Character::CharacterObject& c = f.Self();
    Character::CharacterObject::SetPosition(&c, bb.FindVector(K::HomePoint));
    const float distance = Math::RandomRange(0.0f, bb.FindFloat(K::WanderDistance));
    const float angle = Math::RandomRange(-kHomeAngle, kHomeAngle) * kDegreesToRadians;
    const Math::Vector4 p = Character::FindGroundPointInPlayerSight(&c, angle, distance, false);
    const float raise = liftSpread > 0.0f ? Math::RandomRange(0.0f, liftSpread) + lift : lift;
    // A missed search places nothing: the ghost shows at home.
    if (!Character::IsNoGroundHeight(p.y))
        Character::CharacterObject::SetPosition(&c, Math::Vector4{p.x, p.y + raise, p.z, 0.0f});
    Show(f);
    PlaySoft(f, motion);
}

void StillSetting(const MoveFrame& f, int32_t facing) { Enter(f, kGroundChase, facing); }

bool PlaceAround(const MoveFrame& f, float angleDegrees, float distance, bool onGround, float lift)
{
    Math::Vector4 p;
    if (!FindWarpPoint(f, angleDegrees, distance, &p))
        return false;
    if (onGround) {
        const Math::Vector4 ground = Character::SampleGround(p);
        if (Character::IsValidHeight(ground.y))
            p = ground;
    }
    if (lift != 0.0f)
        p.y += lift;
    PlaceFacingTarget(f, p);
    return true;
}

bool PlaceByAct(const MoveFrame& f)
{
    const Act::Blackboard& bb = *f.blackboard;
    return PlaceAround(f, bb.FindFloat(K::ActAngle), bb.FindFloat(K::ActDistance), false, bb.FindFloat(K::ActHeight));
}

void ShowKnife(const MoveFrame& f, int32_t itemType, bool shown)
{
    Character::FadeEquipmentObject(&f.Self(), itemType, shown, 0.0f);
}

void ReappearIfAway(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    bool& relocated = bb.GetBool(K::Relocated);
    if (relocated || !bb.FindBool(K::Visible)) {
        relocated = false;
        Show(f);
    }
}

bool ClaimRelocation(const MoveFrame& f)
{
    bool& relocated = f.blackboard->GetBool(K::Relocated);
    if (relocated || !IsClear(f))
        return false;
    relocated = true;
    return true;
}

bool HoldsStep(MoveFrame& f, std::initializer_list<int32_t> holds)
{
    bool holding = false;
    for (int32_t hold : holds)
        holding = holding || f.Motion() == hold;
    if (!holding)
        return false;
    if (!f.ended)
        return true;
    ResetSpeeds(f);
    f.entering = true;
    return false;
}

void RunDamageReaction(const MoveFrame& f, const JishouMotions& m)
{
    Act::Blackboard& bb = *f.blackboard;
    if (bb.FindBool(K::DamageHit)) {
        StillSetting(f, kFaceTargetPoint);
        if (f.HasTarget()) {
            SetTargetPoint(f, TargetPosition(f));
            FaceTargetWhereItStands(f);
        }
        Play(f, DrawOneOf(m.damageFirst, m.damageSecond));
        f.Self().flags &= ~kFlagDamageHit;
        return;
    }
    if (Passes(f, kDamageVanishAt) && bb.FindInt(K::HitPoints) > 0 && DrawWay(kDamageVanishChances) == 0)
        Vanish(f);
    if (ClaimRelocation(f)) {
        PlaceAway(f);
        Play(f, m.stand);
    }
    if (f.Motion() == m.stand && Passes(f, m.damageEndAt))
        EndAct(f);
    CommonEnd(f);
}

void RunMorrowReaction(const MoveFrame& f)
{
    if (!f.blackboard->FindBool(K::MorrowHit)) {
        CommonEnd(f);
        return;
    }
    StillSetting(f, kFaceNothing);
    FaceTargetWhereItStands(f);
    if (f.Motion() == kMorrowMotionA)
        Play(f, kMorrowMotionB);
    else if (f.Motion() == kMorrowMotionB)
        Play(f, kMorrowMotionA);
    else
        Play(f, DrawOneOf(kMorrowMotionA, kMorrowMotionB));
    f.Self().flags &= ~(kFlagDamageHit | kFlagMorrowHit);
}

void RunDeadReaction(const MoveFrame& f, const JishouMotions& m)
{
    if (!f.entering) {
        RunDeadFade(f);
        return;
    }
    Enter(f, kFreeFlight, kFaceNothing);
    if (f.HasTarget()) {
        SetTargetPoint(f, TargetPosition(f));
        FaceTargetWhereItStands(f);
    }
    f.Self().flags &= ~kFlagShown;
    Play(f, kDeathMotion);
    f.Self().flags |= kFlagDying;
    ToggleChance(f);
    RequestPostEffect(f, m.deathPostEffect);
}

void RunDownGrapple(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entering) {
        StillSetting(f, kFaceTarget);
        const float distance = bb.FindFloat(K::TargetHorizontalDistance);
        if (distance < kDownGrappleReach) {
            Play(f, kDownGrappleMotion);
            ScaleTranslation(f, distance / kDownGrappleScaleNear);
            PlaySe(f, kSeDownGrapple);
        } else {
            Play(f, kVanishMotion);
            Vanish(f);
        }
        return;
    }
    if (f.Motion() == kVanishMotion) {
        if (!ClaimRelocation(f))
            return;
        if (!f.HasTarget()) {
            // Nobody to grapple: the ghost shows again where it vanished.
            ReappearIfAway(f);
            EndAct(f);
            return;
        }
        PlaceAround(f, 0.0f, kDownGrappleAhead);
        Play(f, kDownGrappleMotion);
        const Math::Vector4 own = OwnPosition(f);
        const Math::Vector4 aim = TargetPosition(f);
        const float d =
            std::sqrt(Math::Vector3LengthSquared(Math::Vector4{aim.x - own.x, aim.y - own.y, aim.z - own.z, 0.0f}));
        ScaleTranslation(f, d / kDownGrappleScaleFar);
        PlaySe(f, kSeDownGrapple);
    } else if (f.Motion() == kDownGrappleMotion) {
        ReappearIfAway(f);
        CommonEnd(f);
    }
}

void RunWarpAppear(const MoveFrame& f)
{
    if (!f.entering) {
        if (IsOpaque(f))
            EndAct(f);
        return;
    }
    StillSetting(f, kFaceTarget);
    Play(f, 0);
    PlaceByAct(f);
    f.blackboard->GetBool(K::Relocated) = false;
    Rise(f);
}

void RunBuddyToSafe(const MoveFrame& f)
{
    StillSetting(f, kFaceNothing);
    Play(f, 0);
    Character::ActContext::SetBehaviorStateBit0(f.context, false);
    f.blackboard->GetInt(K::BuddyGrappleWait) = 0;
}

void RunSafeWarp(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entering) {
        StillSetting(f, kFaceNothing);
        Play(f, kVanishMotion);
        PlaySe(f, kSeWarp);
        Vanish(f);
    }
    if (f.HasTarget() && IsClear(f)) {
        PlaceAround(f, bb.FindFloat(K::ActAngle), bb.FindFloat(K::ActDistance));
        bb.GetBool(K::Relocated) = true;
        EndAct(f);
    }
    bb.GetInt(K::StepsSinceSafeWarp) = 0;
}

void RunCrouch(const MoveFrame& f, const JishouMotions& m)
{
    const double t = static_cast<double>(MotionTime(f));
    if (f.Motion() == m.crouch) {
        if (t >= kCrouchRiseAt) {
            f.Self().flags |= kFlagChance;
            Character::ActContext::ChangeMotion(f.context, m.crouchRise, kCrouchRiseBlend, true);
        }
    } else if (f.Motion() == m.crouchRise) {
        if (t >= kCrouchFadeAt && Character::ActContext::BeginFade(f.context, GroupF::kShowVanishTime)) {
            f.Self().flags &= ~(kFlagChance | kFlagShown);
            RequestPostEffect(f, kPostEffectVanishing);
        }
    }
    if (ClaimRelocation(f))
        PlaceAway(f);
    CommonEnd(f);
}

}  // namespace CharacterAct::GroupF::JishouMove

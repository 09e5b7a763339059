#include "game/battle/fragment_controls.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "character/character_manager.h"
#include "character/motion/animation/motion_chance_curves.h"
#include "game/battle/fragment_manager.h"
#include "game/battle/fragment.h"
#include "item/item_effects.h"
#include "item/item_object.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/trig.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/core/memory_allocator.h"
#include "qmx/math/random.h"
#include "system/memory/arenas.h"

namespace Game::Battle {
namespace {

// Steps are written for a 30 Hz step: s = dt x 30.
constexpr float kStepsPerSecond = 30.0f;
constexpr float kArrivalDistance = 1.0f;
constexpr float kLifeExtensionSpan = 0.26666668f;
// The joints the controls use.
constexpr int32_t kBodyJoint = 1;
constexpr int32_t kHeightJoint = 10;
constexpr int32_t kFacingJoint = 12;
constexpr int32_t kLeftHand = 21;
constexpr int32_t kRightHand = 22;
constexpr int32_t kStillTargetJoint = 12;
// Standard1's steering limits per step.
constexpr float kSteerLimit = 2.0f;
constexpr float kSpeedLimit = 4.0f;
constexpr float kWanderSpan = 40.0f;
// The barrier's pulse.
constexpr float kPulseRate = 1.2566371f;
constexpr float kPulseSpan = 2.2f;
// The stepped swing's transition.
constexpr float kTransitionSeconds = 2.0f;

const Math::Vector4 kFragmentUp{0.0f, 1.0f, 0.0f, 0.0f};

float DrawFragmentRandom()
{
    return qmx::math::RandomFloat();
}

float ControlLength3(const Math::Vector4& v)
{
    return std::sqrt(Math::Vector3LengthSquared(v));
}

Math::Vector4 DropW(const Math::Vector4& v)
{
    return Math::Vector4{v.x, v.y, v.z, 0.0f};
}

// A direction's rotation of v (rows 0-2 only).
Math::Vector4 RotateByRows(const Math::Vector4& v, const Math::Matrix44& m)
{
    return Math::Vector4{v.x * m.r[0].x + v.y * m.r[1].x + v.z * m.r[2].x,
                         v.x * m.r[0].y + v.y * m.r[1].y + v.z * m.r[2].y,
                         v.x * m.r[0].z + v.y * m.r[1].z + v.z * m.r[2].z, 0.0f};
}

Math::Matrix44 FragmentAxisRotation(const Math::Vector4& axis, float angle)
{
    return Math::RotationMatrixFromAxisAngle(axis, angle);
}

void PlaceFragmentItem(Item::ItemObject* item, const Math::Matrix44& rotation, const Math::Vector4& position)
{
    if (item == nullptr)
        return;
    item->world = rotation;
    item->world.r[0].w = item->world.r[1].w = item->world.r[2].w = 0.0f;
    item->world.r[3] = Math::Vector4{position.x, position.y, position.z, 1.0f};
}

Math::Vector4 FragmentItemPosition(const Item::ItemObject* item)
{
    return item != nullptr ? DropW(item->world.r[3]) : Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}

void WrapSpinAngle(float* angle)
{
    if (*angle >= Math::kTwoPi)
        *angle -= Math::kTwoPi;
    else if (*angle < 0.0f)
        *angle += Math::kTwoPi;
}

Math::Vector4 HeightAimPoint(const Fragment& f)
{
    return Math::Vector4{0.0f, f.SourceJointOffset(kHeightJoint).y, 0.0f, 0.0f};
}

int32_t PickFragmentJoint(const Fragment& f, int32_t excluded)
{
    return Game::Battle::FragmentManager::PickRandomJoint(f.GetSource(), excluded);
}

// The point `from` scaled by k about c, then turned about c: a centre on
// its point (distance 0) keeps the point at c.
Math::Vector4 FragmentOrbitPoint(const Math::Vector4& c, const Math::Vector4& from, float k, const Math::Vector4& axis,
                         float angle)
{
    const Math::Vector4 arm = DropW(from - c) * k;
    if (!(std::fabs(arm.x) + std::fabs(arm.y) + std::fabs(arm.z) < INFINITY))
        return c;
    return c + RotateByRows(arm, FragmentAxisRotation(axis, angle));
}

}  // namespace

// --- shared steps ---

int32_t FragmentControlBase::Start(Fragment& f, int32_t, float, Item::ItemObject* item)
{
    const FragmentParam& p = f.param;
    if (!(f.clock > p.startDelay))
        return 1;
    f.lifeExtension = DrawFragmentRandom() * kLifeExtensionSpan;
    const Math::Vector4 local = DropW(p.origin);
    if (f.GetSource() == nullptr) {
        f.emissionOffset = f.relativePosition = local;
        f.scatterTarget = local + DropW(p.offset);
        PlaceFragmentItem(item, Math::IdentityMatrix(), local);
    } else if (f.GetMode() == 1) {
        f.emissionOffset = f.relativePosition = local;
        f.scatterTarget = DropW(p.offset);
        PlaceFragmentItem(item, f.SourceJointMatrix(kFacingJoint), f.emissionOffset + f.SourcePosition());
    } else {
        f.emissionOffset = Fragment::ComputeJointOffset(f.GetSource(), p.targetJoint, local, p.controlKind);
        f.aimPoint = f.GetMode() == 2 ? f.emissionOffset : HeightAimPoint(f);
        f.relativePosition = f.emissionOffset;
        f.scatterTarget = f.emissionOffset + DropW(p.offset);
        PlaceFragmentItem(item, f.SourceJointMatrix(kFacingJoint), f.relativePosition + f.SourcePosition());
    }
    return 2;
}

int32_t FragmentControlBase::Capture(Fragment& f, int32_t, float dt, Item::ItemObject* item)
{
    return f.Capture(dt, item);
}

int32_t FragmentControlBase::Vanish(Fragment& f, int32_t, float dt, Item::ItemObject*)
{
    return f.Vanish(dt);
}

int32_t FragmentControlBase::Return(Fragment& f, int32_t, float dt, Item::ItemObject* item)
{
    return f.Return(dt, item);
}

int32_t FragmentControlBase::Absorbed(Fragment& f, int32_t, float dt, Item::ItemObject* item)
{
    return f.Absorbed(dt, item);
}

void FragmentControlBase::ScatterStep(Fragment& f, float dt, Item::ItemObject* item)
{
    const float s = dt * kStepsPerSecond;
    Math::Vector4 delta = f.scatterTarget - f.relativePosition;
    if (f.param.approachDivisor > 1.0f && s > 0.0f)
        delta = delta * (1.0f / (f.param.approachDivisor * s));
    f.relativePosition = f.relativePosition + delta;
    if (f.GetSource() != nullptr)
        PlaceFragmentItem(item, f.SourceJointMatrix(kFacingJoint), f.relativePosition + f.SourcePosition());
    else
        PlaceFragmentItem(item, Math::IdentityMatrix(), f.param.hasTarget != 0 ? FragmentItemPosition(item) : f.relativePosition);
}

void FragmentControlBase::ArriveSpinning(Fragment& f)
{
    float speed = 0.01f + 0.02f * DrawFragmentRandom();
    if (f.GetMode() == 2)
        speed = 0.03f + 0.049999997f * DrawFragmentRandom();
    if (static_cast<int32_t>(DrawFragmentRandom() * 2.0f) != 0)
        speed = -speed;
    f.spinSpeed = speed;
    f.aimPoint = f.GetMode() == 2 ? f.emissionOffset : HeightAimPoint(f);
    f.spinAngle = Math::kTwoPi;
    Math::Vector4 w = RotateByRows(Math::Vector4{0.0f, 0.0f, 1.0f, 0.0f},
                             FragmentAxisRotation(Math::Vector4{1.0f, 0.0f, 0.0f, 0.0f}, 3.0f * DrawFragmentRandom() - 1.5f));
    w = RotateByRows(w, f.GetSource()->GetWorldMatrix());
    Math::Vector4 axis = Math::Cross3(w, DropW(f.driftCenter - f.aimPoint));
    const float length = ControlLength3(axis);
    if (length > 0.001f) {
        if (axis.y < 0.0f)
            axis = -axis;
        axis = Math::Vector4{axis.x / length, axis.y / length, axis.z / length, 0.0f};
    } else {
        axis = kFragmentUp;
    }
    f.spinAxis = axis;
    f.radiusFactor = 1.0f;
    f.radiusDecay = f.GetMode() == 2 ? 2.1f : 0.5f / (f.param.stayTime + f.lifeExtension - f.clock);
    f.targetJoint = f.param.gatherJoint >= 0 ? f.param.gatherJoint : PickFragmentJoint(f, -1);
}

void FragmentControlBase::ArriveStill(Fragment& f)
{
    f.spinSpeed = 0.0f;
    f.spinAngle = Math::kTwoPi;
    f.aimPoint = HeightAimPoint(f);
    f.spinAxis = kFragmentUp;
    f.radiusFactor = 1.0f;
    f.radiusDecay = 1.0f;
    f.targetJoint = kStillTargetJoint;
}

int32_t FragmentControlBase::EndScatter(Fragment& f, int32_t next)
{
    const int32_t result = f.CheckExpiry(next, f.emissionOffset);
    if (result == 7)
        f.driftCenter = f.relativePosition;
    return result;
}

bool FragmentControlBase::DriftWithoutSource(Fragment& f, Item::ItemObject* item, int32_t* next)
{
    if (f.GetSource() != nullptr)
        return false;
    *next = 5;
    if (f.param.hasTarget != 0) {
        Item::CreateEffect(0, nullptr, Fragment::kAttractEffectKind, 0, 0);
        f.returnEnd = FragmentItemPosition(item);
        f.returnTimer = 0.0f;
        PlaceFragmentItem(item, Math::IdentityMatrix(), FragmentItemPosition(item));
        *next = 8;
    } else {
        PlaceFragmentItem(item, Math::IdentityMatrix(), f.driftCenter);
    }
    *next = f.CheckExpiry(*next, f.param.hasTarget != 0 ? FragmentItemPosition(item) : f.driftCenter);
    return true;
}

int32_t FragmentControlBase::EndDrift(Fragment& f, Item::ItemObject* item, int32_t next)
{
    if (f.GetSource() != nullptr && f.GetSource()->hitPoints <= 0)
        next = 8;
    return f.CheckExpiry(next, f.param.hasTarget != 0 ? FragmentItemPosition(item) : f.driftCenter);
}

int32_t FragmentControlBase::Scatter(Fragment& f, int32_t, float dt, Item::ItemObject* item)
{
    ScatterStep(f, dt, item);
    int32_t next = 2;
    if (ControlLength3(f.scatterTarget - f.relativePosition) < kArrivalDistance) {
        next = 5;
        f.driftCenter = f.relativePosition;
        if (f.GetSource() != nullptr)
            ArriveSpinning(f);
    }
    return EndScatter(f, next);
}

int32_t FragmentControlBase::Drift(Fragment& f, int32_t, float dt, Item::ItemObject* item)
{
    int32_t next = 5;
    if (DriftWithoutSource(f, item, &next))
        return next;
    Character::CharacterObject* source = f.GetSource();
    const float s = dt * kStepsPerSecond;
    if (f.param.extra1 != 0.0f) {
        m_timer -= dt;
        if (m_timer <= 0.0f) {
            f.targetJoint = PickFragmentJoint(f, f.targetJoint);
            m_timer = f.param.extra1;
        }
    }
    f.radiusFactor -= dt * f.radiusDecay;
    const float v = Character::EvaluateParamCurve(&source->animation.curveId, source->animation.GetPosition());
    Math::Vector4 c;
    float k, multiplier, divisor;
    if (v <= 0.0f) {
        f.nearHands = 0;
        if (f.param.controlFlag == 1) {
            c = f.SourceJointOffset(f.targetJoint);
            k = 10.0f / ControlLength3(f.driftCenter - c);
            multiplier = 3.0f;
            divisor = 3.0f;
        } else {
            c = f.aimPoint;
            k = f.radiusFactor;
            multiplier = 1.0f;
            divisor = 8.0f;
        }
    } else {
        if (f.nearHands == 0) {
            const Math::Vector4 at = DropW(f.worldPosition) - f.SourcePosition();
            const bool right = ControlLength3(at - f.SourceJointOffset(kRightHand)) < ControlLength3(at - f.SourceJointOffset(kLeftHand));
            f.handJoint = right ? kRightHand : kLeftHand;
            f.nearHands = 1;
        }
        c = f.SourceJointOffset(f.handJoint);
        const float near = std::clamp((100.0f - v) / 100.0f, 0.0f, 1.0f);
        k = (20.0f * near + 20.0f) / ControlLength3(f.driftCenter - c);
        multiplier = 3.0f;
        divisor = 9.0f * near + 1.5f;
    }
    f.spinAngle += multiplier * s * f.spinSpeed;
    WrapSpinAngle(&f.spinAngle);
    const Math::Vector4 target = FragmentOrbitPoint(c, f.driftCenter, k, f.spinAxis, f.spinAngle) + f.SourcePosition();
    const Math::Vector4 world = DropW(f.worldPosition);
    PlaceFragmentItem(item, f.SourceJointMatrix(kFacingJoint), world + (target - world) * (1.0f / divisor));
    return EndDrift(f, item, next);
}

// --- Standard3 ---

int32_t FragmentControlStandard3::Drift(Fragment& f, int32_t, float dt, Item::ItemObject* item)
{
    int32_t next = 5;
    if (DriftWithoutSource(f, item, &next))
        return next;
    const float s = dt * kStepsPerSecond;
    if (f.param.extra1 != 0.0f) {
        m_timer -= dt;
        if (m_timer <= 0.0f) {
            // The whole group of this source and mode turns to one joint.
            const int32_t joint = PickFragmentJoint(f, f.targetJoint);
            Game::Battle::FragmentManager::GetInstance()->RetargetFragments(f.GetSource(), f.GetMode(), joint,
                                                                           f.param.extra1);
            f.targetJoint = joint;
            m_timer = f.param.extra1;
        }
    }
    f.radiusFactor -= dt * f.radiusDecay;
    const Math::Vector4 c = f.SourceJointOffset(f.targetJoint);
    const float k = 10.0f / ControlLength3(f.driftCenter - c);
    f.spinAngle += 3.0f * s * f.spinSpeed;
    WrapSpinAngle(&f.spinAngle);
    const Math::Vector4 target = FragmentOrbitPoint(c, f.driftCenter, k, f.spinAxis, f.spinAngle) + f.SourcePosition();
    const Math::Vector4 world = DropW(f.worldPosition);
    PlaceFragmentItem(item, f.SourceJointMatrix(kFacingJoint), world + (target - world) * (1.0f / 3.0f));
    return EndDrift(f, item, next);
}

// --- Barrier ---

int32_t FragmentControlBarrier::Drift(Fragment& f, int32_t, float dt, Item::ItemObject* item)
{
    int32_t next = 5;
    if (f.GetSource() == nullptr) {
        DriftWithoutSource(f, item, &next);
        return next;
    }
    const float s = dt * kStepsPerSecond;
    f.radiusFactor = (std::sin(pulsePhase) + 1.0f) * 0.5f * kPulseSpan + 1.0f;
    pulsePhase += kPulseRate * dt * s;
    if (pulsePhase > Math::kTwoPi)
        pulsePhase -= Math::kTwoPi;
    f.nearHands = 0;
    f.spinAngle += s * f.spinSpeed;
    WrapSpinAngle(&f.spinAngle);
    const Math::Vector4 p = FragmentOrbitPoint(f.aimPoint, f.driftCenter, f.radiusFactor, f.spinAxis, f.spinAngle);
    const Math::Vector4 world = DropW(f.worldPosition);
    PlaceFragmentItem(item, f.SourceJointMatrix(kFacingJoint), world + (p + f.SourcePosition() - world) * 0.125f);
    if (f.GetSource()->hitPoints <= 0)
        next = 8;
    // The barrier's time alone ends its drift: expire-now is ignored and a
    // collector does not hold its return back.
    if (f.param.stayTime >= 0.0f && f.clock > f.param.stayTime + f.lifeExtension) {
        f.BeginReturn(f.param.hasTarget != 0 ? FragmentItemPosition(item) : f.driftCenter);
        return 7;
    }
    return next;
}

// --- Standard12 ---

int32_t FragmentControlStandard12::Start(Fragment& f, int32_t, float, Item::ItemObject* item)
{
    const FragmentParam& p = f.param;
    if (!(f.clock > p.startDelay))
        return 1;
    f.lifeExtension = DrawFragmentRandom() * kLifeExtensionSpan;
    const Math::Vector4 local = DropW(p.origin);
    if (f.GetSource() == nullptr) {
        f.emissionOffset = local;
        PlaceFragmentItem(item, Math::IdentityMatrix(), local);
        return 2;
    }
    if (f.GetMode() == 1) {
        f.emissionOffset = f.relativePosition = local;
        f.scatterTarget = DropW(p.offset);
    } else {
        f.emissionOffset = Fragment::ComputeJointOffset(f.GetSource(), p.targetJoint, local, p.controlKind);
        f.aimPoint = f.GetMode() == 2 ? f.emissionOffset : HeightAimPoint(f);
        f.relativePosition = f.emissionOffset;
        f.scatterTarget = f.emissionOffset + DropW(p.offset);
    }
    PlaceFragmentItem(item, f.SourceJointMatrix(kFacingJoint),
          RotateByRows(f.relativePosition, f.SourceJointMatrix(kBodyJoint)) + f.SourcePosition());
    return 2;
}

int32_t FragmentControlStandard12::Scatter(Fragment& f, int32_t, float dt, Item::ItemObject* item)
{
    ScatterStep(f, dt, item);
    if (f.GetSource() != nullptr)
        PlaceFragmentItem(item, f.SourceJointMatrix(kFacingJoint),
              RotateByRows(f.relativePosition, f.SourceJointMatrix(kBodyJoint)) + f.SourcePosition());
    int32_t next = 2;
    if (ControlLength3(f.scatterTarget - f.relativePosition) < kArrivalDistance) {
        next = 5;
        f.driftCenter = f.relativePosition;
        if (f.GetSource() != nullptr)
            ArriveStill(f);
    }
    return EndScatter(f, next);
}

int32_t FragmentControlStandard12::Drift(Fragment& f, int32_t, float, Item::ItemObject* item)
{
    int32_t next = 5;
    if (DriftWithoutSource(f, item, &next))
        return next;
    PlaceFragmentItem(item, f.SourceJointMatrix(kFacingJoint),
          RotateByRows(f.driftCenter, f.SourceJointMatrix(kBodyJoint)) + f.SourcePosition());
    return EndDrift(f, item, next);
}

// --- the tilt block ---

FragmentTiltBlock::FragmentTiltBlock(const Game::Battle::FragmentSpawnDesc& param, bool keepTilt)
{
    retargetCountdown = param.extra1;
    if (param.angle2 > 0.0f) {
        swingPhase = -Math::kHalfPi;
        tilt = 0.0f;
        if (param.angle1 <= 0.0f) {
            swingRate = param.angle2;
            swingWidth = 2.0f * std::fabs(param.angle1);
        } else {
            swingRate = -param.angle2;
            swingWidth = -2.0f * std::fabs(param.angle1);
        }
    } else if (keepTilt) {
        tilt = param.angle1;
    }
}

void FragmentTiltBlock::Step(float dt, float interval, float swingStep)
{
    if (swingRate != 0.0f) {
        swingPhase += swingRate * dt;
        tilt = (std::sin(swingPhase) + 1.0f) * 0.5f * swingWidth;
        return;
    }
    if (interval == 0.0f)
        return;
    if (transitionTime > 0.0f) {
        const float step = std::min(dt, transitionTime);
        transitionTime -= step;
        swingPhase += step * transitionRate;
        tilt = (std::sin(swingPhase) + 1.0f) * 0.5f * swingWidth + swingBase;
        return;
    }
    retargetCountdown -= dt;
    if (retargetCountdown <= 0.0f) {
        swingBase = tilt;
        retargetCountdown = interval;
        transitionTime = kTransitionSeconds;
        transitionRate = Math::kHalfPi;
        swingPhase = -Math::kHalfPi;
        swingWidth = swingStep;
    }
}

// --- Standard1 ---

int32_t FragmentControlStandard1::Scatter(Fragment& f, int32_t, float dt, Item::ItemObject* item)
{
    ScatterStep(f, dt, item);
    int32_t next = 2;
    if (ControlLength3(f.scatterTarget - f.relativePosition) < kArrivalDistance) {
        next = 5;
        f.driftCenter = f.relativePosition;
        if (f.GetSource() != nullptr)
            ArriveStill(f);
    }
    return EndScatter(f, next);
}

int32_t FragmentControlStandard1::Drift(Fragment& f, int32_t, float dt, Item::ItemObject* item)
{
    int32_t next = 5;
    if (DriftWithoutSource(f, item, &next))
        return next;
    tiltBlock.Step(dt, f.param.extra1, f.param.extra2);
    const Math::Vector4 q = f.RingPoint(f.DistanceScale(), tiltBlock.tilt, f.param.angularSpeed);
    if (wanderChosen == 0) {
        wanderOffset.z = kWanderSpan * DrawFragmentRandom() - kWanderSpan * 0.5f;
        wanderOffset.y = kWanderSpan * DrawFragmentRandom() - kWanderSpan * 0.5f;
        wanderOffset.x = kWanderSpan * DrawFragmentRandom() - kWanderSpan * 0.5f;
        wanderChosen = 1;
    }
    Math::Vector4 d = DropW(q + wanderOffset - (f.relativePosition + velocity));
    const float dl = ControlLength3(d);
    if (dl > kSteerLimit)
        d = d * (kSteerLimit / dl);
    velocity = DropW(velocity + d);
    const float vl = ControlLength3(velocity);
    if (vl > kSpeedLimit)
        velocity = velocity * (kSpeedLimit / vl);
    velocity.w = 1.0f;
    f.relativePosition = DropW(f.relativePosition + velocity);
    PlaceFragmentItem(item, Math::IdentityMatrix(), f.relativePosition + f.SourcePosition());
    return EndDrift(f, item, next);
}

// --- Standard2 and Standard2A ---

Math::Vector4 FragmentControlStandard2A::SpinAxisFor(float tilt) const
{
    return RotateByRows(Math::Vector4{0.0f, 0.0f, 1.0f, 0.0f}, FragmentAxisRotation(Math::Vector4{1.0f, 0.0f, 0.0f, 0.0f}, tilt));
}

Math::Vector4 FragmentControlStandard2::SpinAxisFor(float tilt) const
{
    return RotateByRows(kFragmentUp, FragmentAxisRotation(Math::Vector4{0.0f, 0.0f, 1.0f, 0.0f}, tilt));
}

Math::Matrix44 FragmentControlStandard2A::ExtraRotation(float, const Fragment&)
{
    return Math::IdentityMatrix();
}

Math::Matrix44 FragmentControlStandard2::ExtraRotation(float dt, const Fragment& f)
{
    tiltBlock.Step(dt, f.param.extra1, f.param.extra2);
    return FragmentAxisRotation(Math::Vector4{0.0f, 0.0f, 1.0f, 0.0f}, tiltBlock.tilt);
}

int32_t FragmentControlStandard2A::Scatter(Fragment& f, int32_t, float dt, Item::ItemObject* item)
{
    Character::CharacterObject* source = f.GetSource();
    const bool facing = source != nullptr && f.GetMode() != 1;
    if (facing) {
        const float scale = f.DistanceScale();
        Math::Vector4 direction = DropW(f.scatterTarget - f.emissionOffset);
        const float length = ControlLength3(direction);
        // A zero offset keeps the target on the emission point.
        direction = length > 0.0f ? direction * (1.0f / length) : Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
        const float w = f.emissionOffset.w + (f.scatterTarget.w - f.emissionOffset.w) * scale;
        f.scatterTarget = DropW(f.emissionOffset + direction * scale);
        f.scatterTarget.w = w;
    }
    ScatterStep(f, dt, item);
    if (source != nullptr) {
        const Math::Vector4 turned =
            f.GetMode() == 1 ? f.relativePosition : RotateByRows(f.relativePosition, f.FacePlayer(f.SourcePosition()));
        PlaceFragmentItem(item, f.SourceJointMatrix(kFacingJoint), turned + f.SourcePosition());
    }
    int32_t next = 2;
    if (ControlLength3(f.scatterTarget - f.relativePosition) < kArrivalDistance) {
        next = 5;
        f.driftCenter = f.relativePosition;
        if (source != nullptr) {
            f.spinSpeed = 0.02f;
            f.spinAngle = Math::kTwoPi;
            f.aimPoint = HeightAimPoint(f);
            f.radiusFactor = 1.0f;
            f.targetJoint = kStillTargetJoint;
            f.radiusDecay = 0.5f / (f.param.stayTime + f.lifeExtension - f.clock);
            f.spinAxis = SpinAxisFor(f.param.angle1);
            if (f.GetMode() == 1) {
                const Math::Matrix44 back = Math::RigidInverse(f.FacePlayer(f.SourcePosition()));
                f.driftCenter = RotateByRows(FragmentItemPosition(item) - f.aimPoint - f.SourcePosition(), back);
            } else {
                f.driftCenter = DropW(f.relativePosition - f.aimPoint);
            }
        }
    }
    return EndScatter(f, next);
}

int32_t FragmentControlStandard2A::Drift(Fragment& f, int32_t, float dt, Item::ItemObject* item)
{
    int32_t next = 5;
    if (DriftWithoutSource(f, item, &next))
        return next;
    const float s = dt * kStepsPerSecond;
    f.spinAngle += s * f.spinSpeed;
    WrapSpinAngle(&f.spinAngle);
    const float length = ControlLength3(f.driftCenter);
    const Math::Vector4 unit = length > 0.0f ? DropW(f.driftCenter) * (1.0f / length) : Math::Vector4{};
    Math::Vector4 p = RotateByRows(unit * f.DistanceScale(), FragmentAxisRotation(f.spinAxis, f.spinAngle));
    p = RotateByRows(p, ExtraRotation(dt, f));
    p = RotateByRows(p, f.FacePlayer(f.SourcePosition()));
    PlaceFragmentItem(item, f.SourceJointMatrix(kFacingJoint), p + f.aimPoint + f.SourcePosition());
    return EndDrift(f, item, next);
}

// --- creation ---

namespace {

template <class T, class... Args>
FragmentControlBase* MakeFragmentControl(Args&&... args)
{
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    void* memory = arena != nullptr ? arena->AllocateAligned(sizeof(T), alignof(T), &qmgl::kDefaultTag) : nullptr;
    return memory != nullptr ? ::new (memory) T(std::forward<Args>(args)...) : nullptr;
}

}  // namespace

FragmentControlBase* CreateFragmentControl(const Game::Battle::FragmentSpawnDesc& param)
{
    switch (param.controlKind) {
    case 1: case 6: case 8: return MakeFragmentControl<FragmentControlStandard1>(param);
    case 2: case 7: case 9: return MakeFragmentControl<FragmentControlStandard2>(param);
    case 3: return MakeFragmentControl<FragmentControlStandard2A>();
    case 4: case 10: return MakeFragmentControl<FragmentControlStandard3>();
    case 5: case 11: return MakeFragmentControl<FragmentControlStandard4>();
    case 12: return MakeFragmentControl<FragmentControlStandard12>();
    case 13: return MakeFragmentControl<FragmentControlBarrier>();
    default: return MakeFragmentControl<FragmentControlDefault>();
    }
}

void DestroyFragmentControl(FragmentControlBase* control)
{
    if (control == nullptr)
        return;
    control->~FragmentControlBase();
    if (qmgl::IMemoryAllocator* arena = System::get_game_allocator())
        arena->Free(control);
}

}  // namespace Game::Battle

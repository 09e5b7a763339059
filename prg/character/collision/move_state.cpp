// The move state's step: the probe pass, the per-mode turning and moving,
// gravity, the world matrix and the speed.
#include "character/collision/move_state.h"

#include <algorithm>
#include <cmath>

#include "character/camera/camera_services.h"
#include "character/camera/camera_orbit.h"
#include "character/character_manager.h"
#include "character/character_update.h"
#include "character/collision/collision_probe.h"
#include "character/model/model_reference.h"
#include "character/services/stage_facts.h"
#include "qmgl/core/math/basis.h"
#include "qmgl/core/math/trig.h"

namespace Character {
namespace {

// Below this squared length a horizontal direction is not divided.
constexpr float kMoveShortSquared = 1.1920929e-05f;
// Below this length mode 15 keeps its facing.
constexpr float kMoveShortLength = 1.1920929e-05f;
// At or below this squared length the view direction counts as none.
constexpr float kMoveNoViewSquared = 1.4210855e-10f;
// Turn limits per update (radians).
constexpr float kTurnView = 0.09599311f;         // mode 1: 5.5 degrees
constexpr float kTurnDirection = 0.1308997f;     // modes 2 to 4 and 6: 7.5 degrees
constexpr float kTurnBackward = 0.3926991f;      // mode 5: 22.5 degrees
constexpr float kTurnWetFactor = 0.6f;           // modes 2 to 5 while the player is wet
constexpr float kTurnDirectionWet = 0.07853982f; // mode 6 while wet: 4.5 degrees
constexpr float kTurnSlow = 0.02617994f;         // mode 7: 1.5 degrees
constexpr float kTurnSlowSpedUp = 0.04363323f;   // mode 7 sped up: 2.5 degrees
constexpr float kTurnQuick = 0.2617994f;         // mode 10: 15 degrees
// Chase turning, radians per second (modes 13, 14).
constexpr float kChaseTurnRate = 1.6f;
// Mode 11's step factors.
constexpr float kPushFactor = 1.25f;
constexpr float kPushFactorWet = 0.375f;
// Mode 15's top speed, units per second.
constexpr float kRetreatSpeed = 500.0f;
// Wetness above this counts as wet.
constexpr float kWetnessWet = 0.1f;
// The root joint whose forward axis the ahead probes follow.
constexpr int32_t kRootJoint = 1;
// Depth: a surface-ahead depth beyond this is taken as no surface ahead.
constexpr float kDepthAheadLimit = 300.0f;
// Attribute bits the queries test.
constexpr uint64_t kAttributeMarked = 0x80;
constexpr uint64_t kAttributeDeep = 0x4000000;
constexpr uint64_t kAttributeZoneGround = 0x400 | 0x80000000u | 0x80000;
constexpr float kHalfPi = 1.5707964f;

const PlayerMoveFlags* g_playerMoveFlags = nullptr;

float MoveDot(const Math::Vector4& a, const Math::Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

float MoveLength(const Math::Vector4& v) { return std::sqrt(MoveDot(v, v)); }

Math::Vector4 MoveNormalized(const Math::Vector4& v)
{
    const float length = MoveLength(v);
    if (length <= 0.0f)
        return v;
    return Math::Vector4{v.x / length, v.y / length, v.z / length, 0.0f};
}

// F times the rotation about the vertical axis by `a`.
Math::Vector4 RotateY(const Math::Vector4& f, float a)
{
    const float c = std::cos(a);
    const float s = std::sin(a);
    return Math::Vector4{f.x * c + f.z * s, f.y, f.z * c - f.x * s, f.w};
}

// Turns f toward d by at most `limit`; an angle within the limit lands on
// d, or on f turned by that angle when `landOnTarget` is false.
Math::Vector4 TurnToward(const Math::Vector4& f, const Math::Vector4& d, float limit, bool landOnTarget)
{
    float s = std::acos(std::clamp(MoveDot(f, d), -1.0f, 1.0f));
    if (f.x * d.z - f.z * d.x > 0.0f)
        s = -s;
    if (std::fabs(s) <= limit)
        return landOnTarget ? d : RotateY(f, s);
    return RotateY(f, s < 0.0f ? -limit : limit);
}

bool PlayerIsWet() { return g_playerMoveFlags != nullptr && MovesWet(*g_playerMoveFlags); }

bool PlayerWetLevelSet() { return g_playerMoveFlags != nullptr && g_playerMoveFlags->wetLevel != 0; }

bool PlayerSpedUp() { return g_playerMoveFlags != nullptr && g_playerMoveFlags->speedUp != 0; }

// The active camera's horizontal view direction; false without a camera.
bool ViewDirection(Math::Vector4* out)
{
    Game::Camera::CameraOrbit orbit;
    if (!Character::GetCameraOrbit(&orbit))
        return false;
    Math::Vector4 v{orbit.target.x - orbit.eye.x, 0.0f, orbit.target.z - orbit.eye.z, 0.0f};
    const float squared = v.x * v.x + v.z * v.z;
    if (squared <= kMoveNoViewSquared)
        v = Math::Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    else if (squared >= kMoveShortSquared)
        v = Math::Vector4{v.x / std::sqrt(squared), 0.0f, v.z / std::sqrt(squared), 0.0f};
    *out = v;
    return true;
}

// The root joint's forward axis, normalised; the world matrix's when the
// character has no model or the model lacks the joint.
Math::Vector4 RootForward(const CharacterObject& character)
{
    Math::Matrix44 joint = character.GetWorldMatrix();
    const auto* ops = static_cast<const Graphics::ModelOperationTable*>(character.modelOps);
    if (character.model != nullptr && ops != nullptr && ops->getJointMatrix != nullptr) {
        Math::Matrix44 m;
        if (ops->getJointMatrix(static_cast<qmgl::CModelObject*>(character.model), kRootJoint, &m))
            joint = m;
    }
    const Math::Vector4& f = joint.r[2];
    return MoveNormalized(Math::Vector4{f.x, f.y, f.z, 0.0f});
}

// A probe straight down from kProbeRise above `origin`.
void ProbeInto(Collision::ProbeHit* hit, qmgl::CCollisionWorld* world, const Math::Vector4& origin, uint64_t mask)
{
    const Math::Vector4 start{origin.x, origin.y + MoveState::kProbeRise, origin.z, origin.w};
    ProbeGround(hit, world, start, MoveState::kProbeLength, mask, 1);
}

// The ground probe at `origin` into `ground` and the surface probe into
// `surface`; returns the ground hit's object.
qmgl::CCollisionObject* ProbeGroundAndSurface(qmgl::CCollisionWorld* world, const Math::Vector4& origin,
                                              GroundProbe* ground, GroundProbe* surface, bool perCell)
{
    Collision::ProbeHit groundHit;
    ProbeInto(&groundHit, world, origin, MoveState::kGroundMask);
    if (groundHit.hitObject != nullptr) {
        ground->point = groundHit.hitPosition;
        ground->normal = groundHit.hitNormal;
        ground->height = origin.y - groundHit.hitPosition.y;
        ground->attribute = Collision::ReadHitAttribute(groundHit, perCell, ground->attribute);
    }
    surface->height = GroundProbe::kNoHit;
    surface->flag = 0;
    Collision::ProbeHit surfaceHit;
    ProbeInto(&surfaceHit, world, origin, MoveState::kSurfaceMask);
    if (surfaceHit.hitObject != nullptr) {
        surface->point = surfaceHit.hitPosition;
        surface->normal = surfaceHit.hitNormal;
        surface->height = origin.y - surfaceHit.hitPosition.y;
        if (groundHit.hitObject == nullptr || surfaceHit.hitPosition.y > groundHit.hitPosition.y) {
            surface->flag = 1;
            surface->attribute = Collision::ReadHitAttribute(surfaceHit, false, surface->attribute);
        }
    }
    return groundHit.hitObject;
}

}  // namespace

bool MovesWet(const PlayerMoveFlags& flags) { return flags.wetLevel != 0 || flags.wetness > kWetnessWet; }

void SetPlayerMoveFlags(const PlayerMoveFlags* flags) { g_playerMoveFlags = flags; }

const PlayerMoveFlags* GetPlayerMoveFlags() { return g_playerMoveFlags; }

void MoveState::Init() { *this = MoveState{}; }

void MoveState::SetDirection(const Math::Vector4& v)
{
    const float squared = v.x * v.x + v.z * v.z;
    if (squared < kMoveShortSquared) {
        direction = Math::Vector4{v.x, 0.0f, v.z, v.w};
        return;
    }
    const float length = std::sqrt(squared);
    direction = Math::Vector4{v.x / length, 0.0f, v.z / length, v.w};
}

void MoveState::UpdateProbes(CharacterObject* character, const CharacterUpdateContext& step,
                             qmgl::CCollisionObject** outGround)
{
    const Math::Vector4 p = character->GetWorldMatrix().r[3];
    qmgl::CCollisionWorld* world = step.collisionWorld;
    groundBelow.height = GroundProbe::kNoHit;
    if (world != nullptr) {
        qmgl::CCollisionObject* ground = ProbeGroundAndSurface(world, p, &groundBelow, &surfaceBelow, true);
        if (outGround != nullptr)
            *outGround = ground;
    } else if (outGround != nullptr) {
        *outGround = nullptr;
    }

    const Math::Vector4 d = RootForward(*character);
    GroundProbe* groundAhead[2] = {&groundAhead30, &groundAhead60};
    GroundProbe* surfaceAhead[2] = {&surfaceAhead30, &surfaceAhead60};
    for (int k = 1; k <= 2; ++k) {
        groundAhead[k - 1]->height = GroundProbe::kNoHit;
        const float reach = kAheadStep * static_cast<float>(k);
        Math::Vector4 q{p.x + reach * d.x, p.y + reach * d.y, p.z + reach * d.z, p.w + reach * d.w};
        if (world == nullptr)
            continue;
        Collision::ProbeHit obstacle;
        Collision::CastRay(&obstacle, world, p, Math::Vector4{q.x - p.x, q.y - p.y, q.z - p.z, 0.0f}, kObstacleMask,
                           1);
        if (obstacle.hitObject != nullptr) {
            const Math::Vector4& h = obstacle.hitPosition;
            q = Math::Vector4{p.x + (h.x - p.x) * kObstaclePullBack, p.y + (h.y - p.y) * kObstaclePullBack,
                              p.z + (h.z - p.z) * kObstaclePullBack, p.w + (h.w - p.w) * kObstaclePullBack};
        }
        ProbeGroundAndSurface(world, q, groundAhead[k - 1], surfaceAhead[k - 1], true);
    }

    if (HasGroundFlags()) {
        float a = -surfaceAhead30.height;
        const float b = -surfaceBelow.height;
        if (a > kDepthAheadLimit)
            a = b;
        depth = std::clamp(((0.25f * a + 0.75f * b) - kDepthBandLow) / (kDepthBandHigh - kDepthBandLow), 0.0f, 1.0f);
    } else {
        depth = 0.0f;
    }
}

void MoveState::Update(float t, CharacterObject* character, const CharacterUpdateContext& step)
{
    if (t < 0.0f || character == nullptr)
        return;
    const Math::Matrix44 world = character->GetWorldMatrix();
    const Math::Vector4 p = world.r[3];
    const Math::Vector4 f = MoveNormalized(Math::Vector4{world.r[2].x, world.r[2].y, world.r[2].z, 0.0f});
    qmgl::CCollisionObject* ground = nullptr;
    UpdateProbes(character, step, &ground);
    Math::Vector4 facing = f;
    Math::Vector4 position = p;
    const int32_t m = character->figureFlag != 0 ? 0 : mode;

    bool gravity = true;
    auto chase = [&](bool withGravity) {
        gravity = withGravity;
        Math::Vector4 aim{0.0f, 0.0f, 0.0f, 0.0f};
        bool hasAim = true;
        switch (facingRule) {
        case kFaceTargetPoint:
            aim = Math::Vector4{targetPoint.x - p.x, targetPoint.y - p.y, targetPoint.z - p.z, 0.0f};
            break;
        case kFaceAwayFromTargetPoint:
            aim = Math::Vector4{p.x - targetPoint.x, p.y - targetPoint.y, p.z - targetPoint.z, 0.0f};
            break;
        case kFacePlayer:
        case kFaceTargetCharacter: {
            const CharacterObject* other = facingRule == kFacePlayer ? GetPlayerCharacter() : faceTarget;
            hasAim = other != nullptr;
            if (hasAim) {
                const Math::Vector4& o = other->GetWorldMatrix().r[3];
                aim = Math::Vector4{o.x - p.x, o.y - p.y, o.z - p.z, 0.0f};
            }
            break;
        }
        default:
            hasAim = false;
            break;
        }
        const float aimSquared = aim.x * aim.x + aim.z * aim.z;
        if (hasAim && aimSquared > 1.0f) {
            const float c = std::clamp((aim.x * f.x + aim.z * f.z) / (MoveLength(f) * std::sqrt(aimSquared)), -1.0f,
                                       1.0f);
            float turn = std::min(kChaseTurnRate * t, std::acos(c));
            if (aim.x * f.z - aim.z * f.x < 0.0f)
                turn = -turn;
            facing = MoveNormalized(RotateY(f, turn));
        }
        const Math::Vector4 e{targetPoint.x - p.x, targetPoint.y - p.y, targetPoint.z - p.z, 0.0f};
        const float eSquared = MoveDot(e, e);
        Math::Vector4 s{0.0f, 0.0f, 0.0f, 0.0f};
        if (eSquared > 1.0f) {
            const float length = std::sqrt(eSquared);
            if (speed > 0.0f && length <= speed * t) {
                s = e;
            } else {
                const float k = speed * t / length;
                s = Math::Vector4{e.x * k, e.y * k, e.z * k, 0.0f};
            }
        }
        stepVector = s;
        position = Math::Vector4{position.x + s.x, position.y + s.y, position.z + s.z, position.w};
    };

    switch (m) {
    case 0:
        break;
    case 1: {
        Math::Vector4 view;
        // Without an active camera the facing stays.
        if (ViewDirection(&view)) {
            direction = view;
            facing = TurnToward(f, direction, kTurnView, false);
        }
        break;
    }
    case 2:
    case 3:
    case 4:
    case 5: {
        static constexpr float kAngles[4] = {0.0f, -kHalfPi, kHalfPi, Math::kPi};
        const Math::Vector4 d = RotateY(direction, kAngles[m - 2]);
        float limit = m == 5 ? kTurnBackward : kTurnDirection;
        if (PlayerIsWet())
            limit *= kTurnWetFactor;
        facing = TurnToward(f, d, limit, true);
        break;
    }
    case 6: {
        facing = TurnToward(f, direction, PlayerIsWet() ? kTurnDirectionWet : kTurnDirection, true);
        const float k = MoveLength(character->motion.rootDisplacement);
        position = Math::Vector4{position.x + k * targetPoint.x, position.y + k * targetPoint.y,
                                 position.z + k * targetPoint.z, position.w};
        break;
    }
    case 7:
        facing = TurnToward(f, direction, PlayerSpedUp() ? kTurnSlowSpedUp : kTurnSlow, true);
        break;
    case 8: {
        facing = direction;
        const float v = (p.x - targetPoint.x) * direction.x + (p.y - targetPoint.y) * direction.y +
                        (p.z - targetPoint.z) * direction.z;
        position.x = targetPoint.x + direction.x * v;
        position.z = targetPoint.z + direction.z * v;
        break;
    }
    case 9:
        break;
    case 10:
        facing = TurnToward(f, direction, kTurnQuick, true);
        break;
    case 11: {
        const float k = PlayerWetLevelSet() ? kPushFactorWet : kPushFactor;
        position = Math::Vector4{position.x + targetPoint.x * k, position.y + targetPoint.y * k,
                                 position.z + targetPoint.z * k, position.w};
        break;
    }
    case 12: {
        // The rotation stays exactly as it was; without ground nothing at
        // all changes, not even the speed.
        if (ground == nullptr)
            return;
        if (groundBelow.height < kFallSpeed * t) {
            position.y -= groundBelow.height;
            groundBelow.flag = 1;
        } else {
            position.y -= kFallSpeed * t;
        }
        Math::Matrix44 moved = world;
        moved.r[3] = position;
        character->SetWorldMatrix(moved);
        return;
    }
    case 13:
        chase(true);
        break;
    case 14:
        chase(false);
        break;
    case 15: {
        gravity = false;
        const Math::Vector4 away{p.x - targetPoint.x, 0.0f, p.z - targetPoint.z, 0.0f};
        const float awayLength = MoveLength(away);
        if (awayLength > kMoveShortLength)
            facing = Math::Vector4{away.x / awayLength, 0.0f, away.z / awayLength, 0.0f};
        Math::Vector4 s{targetPoint.x - p.x, targetPoint.y - p.y, targetPoint.z - p.z, 0.0f};
        const float length = MoveLength(s);
        const float reach = kRetreatSpeed * t;
        if (length > reach) {
            const float k = reach / length;
            s = Math::Vector4{s.x * k, s.y * k, s.z * k, 0.0f};
        }
        stepVector = s;
        position = Math::Vector4{position.x + s.x, position.y + s.y, position.z + s.z, position.w};
        break;
    }
    default:
        gravity = false;
        break;
    }

    if (m != 0) {
        if (gravity && ground != nullptr) {
            if (groundBelow.height < kFallSpeed * t) {
                position.y -= groundBelow.height;
                groundBelow.flag = 1;
            } else {
                position.y -= kFallSpeed * t;
            }
        }
        Math::Matrix44 rebuilt;
        qmx::math::MakeBasisFromDirections(&rebuilt, facing, Math::Vector4{0.0f, 1.0f, 0.0f, 0.0f});
        rebuilt.r[3] = position;
        character->SetWorldMatrix(rebuilt);
    }

    speed = std::min(std::max(speed + acceleration * t, minimumSpeed), maximumSpeed);
}

bool MoveState::HasGroundFlag80() const
{
    return surfaceBelow.flag != 0 && (surfaceBelow.attribute & kAttributeMarked) != 0;
}

bool MoveState::HasGroundFlag4000000() const
{
    return surfaceBelow.flag != 0 && (surfaceBelow.attribute & kAttributeDeep) != 0;
}

bool MoveState::HasGroundFlags() const
{
    return surfaceBelow.flag != 0 && (surfaceBelow.attribute & (kAttributeDeep | kAttributeMarked)) != 0;
}

bool MoveState::HasGroundFlag80Ahead() const
{
    return surfaceAhead30.flag != 0 && (surfaceAhead30.attribute & kAttributeMarked) != 0;
}

namespace {

float SlopeAhead(const MoveState& state, float* slope)
{
    const float y0 = state.groundBelow.point.y;
    const float value = ((state.groundAhead60.point.y - y0) * 0.5f + (state.groundAhead30.point.y - y0)) * 0.5f;
    if (slope != nullptr)
        *slope = value;
    return value;
}

}  // namespace

bool MoveState::IsSlopeDownAhead(float* slope) const { return SlopeAhead(*this, slope) < kSlopeDown; }

bool MoveState::IsSlopeUpAhead(float* slope) const { return SlopeAhead(*this, slope) > kSlopeUp; }

bool MoveState::QueryZone() const
{
    const int32_t zone = GetStageZone();
    if (zone != 1 && zone != 2 && zone != 25)
        return false;
    return groundBelow.flag != 0 && (groundBelow.attribute & kAttributeZoneGround) != 0;
}

}  // namespace Character

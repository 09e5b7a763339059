#include "game/finder/target_circle/target_circle_geometry.h"

#include <algorithm>
#include <cmath>

#include "character/character_manager.h"
#include "character/model/model_joints.h"
#include "character/target_set/target_entry.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/world/collision_world_queries.h"
#include "qmgl/model/camera.h"

namespace Game::Player {
namespace {

using Math::Vector4;

constexpr float kCirclePi = 3.14159265358979f;
constexpr float kCircleHalfPi = kCirclePi * 0.5f;
constexpr float kCircleQuarterPi = kCirclePi * 0.25f;
// Below this squared length a vector is left as it is.
constexpr float kNormaliseGuard = 1.1920929e-5f;
// A facing shorter than this has no direction.
constexpr float kShortestFacing = 0.0001f;

// Flag word bits of a character that the Finder reads.
constexpr uint32_t kTargetableDrawnFlag = 0x1;
constexpr uint32_t kTargetableEnemyShownFlag = 0x10000;
constexpr uint32_t kTargetableWithdrawnFlag = 0x40000;

// Lock curves.
constexpr float kLockCloseDistance = 1.0f;
constexpr float kFlatDistance = 500.0f;
constexpr float kFarDistance = 1400.0f;
constexpr float kCloseFactor = 1.5f;
constexpr float kCentreFactor = 1.1f;
constexpr float kInnerPixels = 110.0f;
constexpr float kOuterPixels = 500.0f;
constexpr float kEdgeFactor = 0.1f;

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

float CircleLength3(const Vector4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

Vector4 Normalised3(const Vector4& v)
{
    const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
    if (squared < kNormaliseGuard)
        return v;
    const float inverse = 1.0f / std::sqrt(squared);
    return Vector4{v.x * inverse, v.y * inverse, v.z * inverse, 0.0f};
}

// A direction (w 0) through a matrix's rotation rows.
Vector4 Rotate(const Vector4& v, const Math::Matrix44& m)
{
    return Vector4{v.x * m.r[0].x + v.y * m.r[1].x + v.z * m.r[2].x, v.x * m.r[0].y + v.y * m.r[1].y + v.z * m.r[2].y,
                   v.x * m.r[0].z + v.y * m.r[1].z + v.z * m.r[2].z, 0.0f};
}

// The joint map is asked before the joint table: a joint it lacks (some
// skeletons have no 502-504) is absent and never read.
bool ReadPartJoint(const Character::CharacterObject* character, int32_t joint, Math::Matrix44* out)
{
    return character != nullptr && Character::ReadJointMatrix(Character::ModelOf(*character), joint, out);
}

}  // namespace

float FoldHalfTurn(float x)
{
    if (x > kCircleHalfPi)
        return x - kCirclePi;
    if (x <= -kCircleHalfPi)
        return x + kCirclePi;
    return x;
}

bool WorldToScreen(const qmgl::CCamera* view, const Vector4& point, int32_t* x, int32_t* y)
{
    if (view == nullptr || x == nullptr || y == nullptr)
        return false;
    const Math::Matrix44& m = view->viewProjection;
    const Vector4 p{point.x, point.y, point.z, 1.0f};
    const float w = p.x * m.r[0].w + p.y * m.r[1].w + p.z * m.r[2].w + m.r[3].w;
    if (!(w > 0.0f))
        return false;
    const float nx = (p.x * m.r[0].x + p.y * m.r[1].x + p.z * m.r[2].x + m.r[3].x) / w;
    const float ny = (p.x * m.r[0].y + p.y * m.r[1].y + p.z * m.r[2].y + m.r[3].y) / w;
    if (!(nx > -1.0f && nx < 1.0f && ny > -1.0f && ny < 1.0f))
        return false;
    *x = static_cast<int32_t>(nx * kReferenceCentreX + kReferenceCentreX);
    *y = kReferenceScreenHeight - static_cast<int32_t>(ny * kReferenceCentreY + kReferenceCentreY);
    return true;
}

bool GetPartWorldPoint(const Character::CharacterObject* character, int32_t joint, const Vector4& offset,
                       Vector4* out)
{
    Math::Matrix44 m;
    if (out == nullptr || !ReadPartJoint(character, joint, &m))
        return false;
    const Vector4 turned = Rotate(offset, m);
    *out = Vector4{turned.x + m.r[3].x, turned.y + m.r[3].y, turned.z + m.r[3].z, 1.0f};
    return true;
}

bool IsCharacterTargetable(const Character::CharacterObject* character)
{
    if (character == nullptr || character->hitPoints <= 0)
        return false;
    const uint32_t flags = character->flags;
    if ((flags & kTargetableDrawnFlag) == 0 || (flags & kTargetableWithdrawnFlag) != 0)
        return false;
    return !((flags & Character::kCharacterFlagIsEnemy) != 0 && (flags & kTargetableEnemyShownFlag) == 0);
}

bool IsFacingViewer(const qmgl::CCamera* view, const Character::CharacterObject* character,
                    const Battle::TargetEntry* entry)
{
    if (view == nullptr || entry == nullptr || entry->part == nullptr)
        return false;
    const float halfAngle = entry->GetViewHalfAngle();
    if (halfAngle >= kCirclePi)
        return true;
    if (halfAngle <= 0.0f)
        return false;
    const Vector4 facing = entry->GetFacing();
    if (CircleLength3(facing) < kShortestFacing)
        return false;
    Math::Matrix44 joint;
    Vector4 point;
    if (!ReadPartJoint(character, entry->GetId(), &joint) ||
        !GetPartWorldPoint(character, entry->GetId(), entry->GetOffset(), &point))
        return false;
    const Vector4 worldFacing = Normalised3(Rotate(facing, joint));
    const Vector4 toViewer = Normalised3(
        Vector4{view->eye.x - point.x, view->eye.y - point.y, view->eye.z - point.z, 0.0f});
    const float dot = worldFacing.x * toViewer.x + worldFacing.y * toViewer.y + worldFacing.z * toViewer.z;
    return std::cos(halfAngle) < dot;
}

bool HasLineOfSight(qmgl::CCollisionWorld* world, const Vector4& point, const qmgl::CCamera* view)
{
    if (world == nullptr || view == nullptr)
        return false;
    const Vector4 along{point.x - view->eye.x, point.y - view->eye.y, point.z - view->eye.z, 0.0f};
    qmgl::S_COLLISION_RAY_QUERY query;
    query.origin = Vector4{view->eye.x, view->eye.y, view->eye.z, 1.0f};
    query.direction = Normalised3(along);
    query.maxDistance = CircleLength3(along);
    query.mask = kLineOfSightMask;
    query.maskMode = 0;  // objects of those categories let the view through
    return world->CastRay(&query) == nullptr;
}

bool IsInSightWithin(qmgl::CCollisionWorld* world, const Vector4& point, const qmgl::CCamera* view, float range)
{
    if (!HasLineOfSight(world, point, view))
        return false;
    const Vector4 along{point.x - view->eye.x, point.y - view->eye.y, point.z - view->eye.z, 0.0f};
    return CircleLength3(along) <= range;
}

bool ComputeScreenRotation(const qmgl::CCamera* view, const Character::CharacterObject* character,
                           const Battle::TargetEntry* entry, float* rotation)
{
    Math::Matrix44 joint;
    if (view == nullptr || entry == nullptr || rotation == nullptr || !ReadPartJoint(character, entry->GetId(), &joint))
        return false;
    const Math::Matrix44& v = view->view;
    // An axis that points roughly at or away from the viewer shows no
    // direction on screen: the joint's Z axis stands in for its Y axis.
    Vector4 axis = Normalised3(Rotate(joint.r[1], v));
    const float towardsViewer = std::acos(std::clamp(axis.z, -1.0f, 1.0f));
    if (std::fabs(FoldHalfTurn(towardsViewer)) <= kCircleQuarterPi)
        axis = Rotate(joint.r[2], v);
    const Vector4 up = Rotate(Vector4{0.0f, 1.0f, 0.0f, 0.0f}, v);
    const Vector4 a = Normalised3(Vector4{axis.x, axis.y, 0.0f, 0.0f});
    const Vector4 b = Normalised3(Vector4{up.x, up.y, 0.0f, 0.0f});
    float angle = std::acos(std::clamp(a.x * b.x + a.y * b.y, -1.0f, 1.0f));
    // Positive turns the circle anticlockwise (y up) from the view's up.
    if (b.x * a.y - b.y * a.x < 0.0f)
        angle = -angle;
    *rotation = FoldHalfTurn(angle) - view->roll;
    return true;
}

float LockDistanceFactor(float distance, bool nearCurve)
{
    if (distance <= kLockCloseDistance)
        return kCloseFactor;
    if (distance <= kFlatDistance)
        return Lerp(kCloseFactor, 1.0f, (distance - kLockCloseDistance) / (kFlatDistance - kLockCloseDistance));
    if (nearCurve)
        return 1.0f;
    if (distance <= kFarDistance)
        return Lerp(1.0f, 0.0f, (distance - kFlatDistance) / (kFarDistance - kFlatDistance));
    return 0.0f;
}

float LockScreenFactor(float pixels)
{
    if (pixels <= 0.0f)
        return kCentreFactor;
    if (pixels <= kInnerPixels)
        return Lerp(kCentreFactor, 1.0f, pixels / kInnerPixels);
    if (pixels <= kOuterPixels)
        return Lerp(1.0f, kEdgeFactor, (pixels - kInnerPixels) / (kOuterPixels - kInnerPixels));
    return kEdgeFactor;
}

}  // namespace Game::Player

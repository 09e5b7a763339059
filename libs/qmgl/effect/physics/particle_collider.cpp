#include "qmgl/effect/physics/particle_collider.h"

#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/shape_quaternions.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/physics/particle_collision_provider.h"
#include "qmgl/effect/physics/physics_records.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Vector4;

constexpr uint32_t kColliderKindAt = 4;
constexpr uint32_t kColliderRowAt = 8;
constexpr uint32_t kColliderCentreAt = 16;
constexpr uint32_t kBoxHalfExtentsAt = 80;
constexpr uint32_t kSphereRadiusAt = 32;
constexpr uint32_t kAxialAxisAt = 32, kAxialHalfLengthAt = 48, kAxialRadiusAt = 52;
constexpr uint32_t kColliderSizeAt = 16;
// Record initialisers.
constexpr float kDefaultBoxHalfExtent = 5.0f;
constexpr float kDefaultRadius = 10.0f;
constexpr float kDefaultHalfLength = 5.0f;
constexpr float kDefaultSize = 10.0f;

int32_t ColliderKindOf(const uint8_t* c) { return LoadField<int32_t>(c, kColliderKindAt); }
bool ColliderKnown(const uint8_t* c) { return ColliderKindOf(c) >= 0 && ColliderKindOf(c) < kParticleColliderKindCount; }
Matrix44 ColliderPlaced(const Matrix44& rotation, const Vector4& centre)
{
    Matrix44 m = rotation;
    m.r[3] = {centre.x, centre.y, centre.z, 1.0f};
    return m;
}
Matrix44 ColliderFromQuaternion(const Math::Quaternion& q)
{
    Matrix44 m;
    Math::MatrixFromQuaternion(&m, q);
    return m;
}
Math::Quaternion ParticleColliderRotationOf(const Matrix44& m)
{
    Math::Quaternion q;
    Math::QuaternionFromMatrix(&q, m);
    return Math::QuaternionNormalize(q);
}
Vector4 ColliderTranslation(const Matrix44& m) { return {m.r[3].x, m.r[3].y, m.r[3].z, 0.0f}; }
void ColliderWriteHeader(uint8_t* c, int32_t kind)
{
    StoreField<int32_t>(c, 0, kColliderRecordBytes[kind]);
    StoreField<int32_t>(c, kColliderKindAt, kind);
    StoreField<const S_PARTICLE_COLLIDER_OPERATIONS*>(c, kColliderRowAt, &ParticleColliderTable[kind]);
}

int32_t BoxSizeCount(const uint8_t*) { return 3; }
int32_t ColliderOneSize(const uint8_t*) { return 1; }
int32_t AxialSizeCount(const uint8_t*) { return 2; }

float BoxSize(const uint8_t* c, int32_t i)
{
    return i >= 0 && i < 3 ? 2.0f * LoadField<float>(c, kBoxHalfExtentsAt + 4 * static_cast<uint32_t>(i)) : 0.0f;
}
float SphereSize(const uint8_t* c, int32_t) { return LoadField<float>(c, kSphereRadiusAt); }
float AxialSize(const uint8_t* c, int32_t i)
{
    if (i == 0)
        return 2.0f * LoadField<float>(c, kAxialHalfLengthAt);
    return i == 1 ? LoadField<float>(c, kAxialRadiusAt) : 0.0f;
}
float SizeOnlySize(const uint8_t* c, int32_t) { return LoadField<float>(c, kColliderSizeAt); }

void BoxGet(const uint8_t* c, Matrix44* out)
{
    const auto box = LoadField<CCollisionBox>(c, kColliderShapeAt);
    Math::Quaternion q;
    QuaternionFromBoxAxes(&q, box);
    *out = ColliderPlaced(ColliderFromQuaternion(q), box.centre);
}
void SphereGet(const uint8_t* c, Matrix44* out) { *out = ColliderPlaced(PhysicsIdentity(), LoadField<Vector4>(c, kColliderCentreAt)); }
void AxialGet(const uint8_t* c, Matrix44* out)
{
    Math::Quaternion q;
    QuaternionFromAxis(&q, LoadField<Vector4>(c, kAxialAxisAt));
    *out = ColliderPlaced(ColliderFromQuaternion(q), LoadField<Vector4>(c, kColliderCentreAt));
}
void SizeOnlyGet(const uint8_t*, Matrix44* out) { *out = PhysicsIdentity(); }

void BoxSet(uint8_t* c, const Matrix44& m)
{
    auto box = LoadField<CCollisionBox>(c, kColliderShapeAt);
    BoxAxesFromQuaternion(&box, ParticleColliderRotationOf(m));
    box.centre = ColliderTranslation(m);
    StoreField(c, kColliderShapeAt, box);
}
void SphereSet(uint8_t* c, const Matrix44& m) { StoreField(c, kColliderCentreAt, ColliderTranslation(m)); }
void AxialSet(uint8_t* c, const Matrix44& m)
{
    Vector4 axis;
    AxisFromQuaternion(&axis, ParticleColliderRotationOf(m));
    StoreField(c, kAxialAxisAt, axis);
    StoreField(c, kColliderCentreAt, ColliderTranslation(m));
}
void SizeOnlySet(uint8_t*, const Matrix44&) {}

const void* ColliderShapeData(const uint8_t* c) { return c + kColliderShapeAt; }
void* ColliderCreateBox(const uint8_t* c, IParticleCollisionProvider* p) { return p->CreateBox(ColliderShapeData(c)); }
void* ColliderCreateSphere(const uint8_t* c, IParticleCollisionProvider* p) { return p->CreateSphere(ColliderShapeData(c)); }
void* ColliderCreateCylinder(const uint8_t* c, IParticleCollisionProvider* p) { return p->CreateCylinder(ColliderShapeData(c)); }
void* ColliderCreateCapsule(const uint8_t* c, IParticleCollisionProvider* p) { return p->CreateCapsule(ColliderShapeData(c)); }
void* ColliderCreateNothing(const uint8_t*, IParticleCollisionProvider*) { return nullptr; }

void ColliderInitAxial(uint8_t* c, int32_t kind)
{
    ColliderWriteHeader(c, kind);
    StoreField(c, kColliderCentreAt, Vector4{});
    StoreField(c, kAxialAxisAt, Vector4{0.0f, 1.0f, 0.0f, 0.0f});
    StoreField(c, kAxialHalfLengthAt, kDefaultHalfLength);
    StoreField(c, kAxialRadiusAt, kDefaultRadius);
}

}  // namespace

const S_PARTICLE_COLLIDER_OPERATIONS ParticleColliderTable[kParticleColliderKindCount] = {
    {BoxSizeCount, BoxSize, BoxGet, BoxSet, ColliderCreateBox},
    {ColliderOneSize, SphereSize, SphereGet, SphereSet, ColliderCreateSphere},
    {AxialSizeCount, AxialSize, AxialGet, AxialSet, ColliderCreateCylinder},
    {AxialSizeCount, AxialSize, AxialGet, AxialSet, ColliderCreateCapsule},
    {ColliderOneSize, SizeOnlySize, SizeOnlyGet, SizeOnlySet, ColliderCreateNothing},
};

void InitColliderBox(uint8_t* c)
{
    ColliderWriteHeader(c, kColliderBox);
    CCollisionBox box{};
    box.axes[0] = {1.0f, 0.0f, 0.0f, 0.0f};
    box.axes[1] = {0.0f, 1.0f, 0.0f, 0.0f};
    box.axes[2] = {0.0f, 0.0f, 1.0f, 0.0f};
    box.halfExtents = {kDefaultBoxHalfExtent, kDefaultBoxHalfExtent, kDefaultBoxHalfExtent, 0.0f};
    StoreField(c, kColliderShapeAt, box);
}
void InitColliderSphere(uint8_t* c)
{
    ColliderWriteHeader(c, kColliderSphere);
    StoreField(c, kColliderCentreAt, Vector4{});
    StoreField(c, kSphereRadiusAt, kDefaultRadius);
}
void InitColliderCylinder(uint8_t* c) { ColliderInitAxial(c, kColliderCylinder); }
void InitColliderCapsule(uint8_t* c) { ColliderInitAxial(c, kColliderCapsule); }
void InitColliderSizeOnly(uint8_t* c)
{
    ColliderWriteHeader(c, kColliderSizeOnly);
    StoreField(c, kColliderSizeAt, kDefaultSize);
}

bool InstallColliderRow(uint8_t* c)
{
    // Another family's kind or a short record would be read as this shape.
    if (!ColliderKnown(c) || LoadField<int32_t>(c, 0) < kColliderRecordBytes[ColliderKindOf(c)]) {
        ClearColliderRow(c);
        return false;
    }
    StoreField<const S_PARTICLE_COLLIDER_OPERATIONS*>(c, kColliderRowAt, &ParticleColliderTable[ColliderKindOf(c)]);
    return true;
}
void ClearColliderRow(uint8_t* c) { StoreField<const void*>(c, kColliderRowAt, nullptr); }

int32_t GetColliderSizeCount(const uint8_t* c) { return ColliderKnown(c) ? ParticleColliderTable[ColliderKindOf(c)].GetSizeCount(c) : 0; }
float GetColliderSize(const uint8_t* c, int32_t i) { return ColliderKnown(c) ? ParticleColliderTable[ColliderKindOf(c)].GetSize(c, i) : 0.0f; }
void GetColliderTransform(const uint8_t* c, Matrix44* out)
{
    if (ColliderKnown(c))
        ParticleColliderTable[ColliderKindOf(c)].GetTransform(c, out);
    else
        *out = PhysicsIdentity();
}
void SetColliderTransform(uint8_t* c, const Matrix44& m)
{
    if (ColliderKnown(c))
        ParticleColliderTable[ColliderKindOf(c)].SetTransform(c, m);
}
void* CreateColliderObject(const uint8_t* c, IParticleCollisionProvider* provider)
{
    if (!ColliderKnown(c) || provider == nullptr)
        return nullptr;
    return ParticleColliderTable[ColliderKindOf(c)].CreateCollisionObject(c, provider);
}

bool ValidateParticleCollider(const void* record, uint64_t available)
{
    const auto* c = static_cast<const uint8_t*>(record);
    if (c == nullptr || available < kColliderShapeAt || !ColliderKnown(c))
        return false;
    const int32_t size = LoadField<int32_t>(c, 0);
    return size >= kColliderRecordBytes[ColliderKindOf(c)] && static_cast<uint64_t>(size) <= available;
}

}  // namespace qmgl

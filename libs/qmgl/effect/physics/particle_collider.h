// Particle collider shapes: box, sphere, cylinder, capsule and a bare size,
// records of effect data that emitter modules read for sizes and placement
// and hand to the effect system's particle collision provider. The shape
// data from byte 16 is laid out as the collision shapes are (CCollisionBox,
// CCollisionSphere, CCollisionCylinder / CCollisionCapsule), so the provider
// gets a pointer to it unchanged.
//
// Layout: {int32 record size, int32 kind 0-4, 8-byte row} then the shape.
//
// Thread rules: records belong to the emitter that uses them.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

class IParticleCollisionProvider;

enum ParticleColliderKind : int32_t {
    kColliderBox,
    kColliderSphere,
    kColliderCylinder,
    kColliderCapsule,
    kColliderSizeOnly,
    kParticleColliderKindCount
};
constexpr uint32_t kColliderShapeAt = 16;
constexpr int32_t kColliderRecordBytes[kParticleColliderKindCount] = {96, 48, 64, 64, 24};

struct S_PARTICLE_COLLIDER_OPERATIONS {
    int32_t (*GetSizeCount)(const uint8_t* collider);
    float (*GetSize)(const uint8_t* collider, int32_t i);
    void (*GetTransform)(const uint8_t* collider, Math::Matrix44* out);
    void (*SetTransform)(uint8_t* collider, const Math::Matrix44& m);
    void* (*CreateCollisionObject)(const uint8_t* collider, IParticleCollisionProvider* provider);
};
extern const S_PARTICLE_COLLIDER_OPERATIONS ParticleColliderTable[kParticleColliderKindCount];

// Record size, kind, row and the kind's defaults.
void InitColliderBox(uint8_t* collider);
void InitColliderSphere(uint8_t* collider);
void InitColliderCylinder(uint8_t* collider);
void InitColliderCapsule(uint8_t* collider);
void InitColliderSizeOnly(uint8_t* collider);

// Row word := the row of the record's kind; false (row cleared) for a kind
// outside 0-4 or a record size below the kind's.
bool InstallColliderRow(uint8_t* collider);
void ClearColliderRow(uint8_t* collider);

// The kind's operations (by the record's kind; 0, identity, nothing or
// null for a kind outside the table). A null provider creates nothing.
int32_t GetColliderSizeCount(const uint8_t* collider);
float GetColliderSize(const uint8_t* collider, int32_t i);
void GetColliderTransform(const uint8_t* collider, Math::Matrix44* out);
void SetColliderTransform(uint8_t* collider, const Math::Matrix44& m);
void* CreateColliderObject(const uint8_t* collider, IParticleCollisionProvider* provider);

// A known kind whose record (its size field, at least the kind's) lies in
// the available bytes.
bool ValidateParticleCollider(const void* collider, uint64_t available);

}  // namespace qmgl

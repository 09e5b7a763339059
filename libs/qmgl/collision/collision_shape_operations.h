// The shape-type operations: everything the collision object and the world
// need from a shape without knowing its type, eleven operations for each of
// the eight shape types, fixed at build time.
//
// Operations 1, 3, 6 and 7 change the shape and run under the object's lock
// (CCollisionObject's setters take it); the others only read.
//
// Triangle meshes: the bounds and the oriented box come from the tree's root
// box, rays from the mesh ray cast, containment from the tree walk.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

class CCollisionObject;
struct CCollisionAabb;
struct CCollisionBox;
struct CCollisionRay;
struct S_RAY_OPTIONS;

struct S_SHAPE_TYPE_OPERATIONS {
    // 0: the reference point, w 1.
    void (*getPosition)(Math::Vector4* out, const CCollisionObject* object);
    // 1: moves the shape so that its reference point is `position`.
    void (*setPosition)(CCollisionObject* object, const Math::Vector4& position);
    // 2: half extents in the shape's own axes.
    void (*getExtents)(Math::Vector4* out, const CCollisionObject* object);
    // 3: sets the size parameters.
    void (*setExtents)(CCollisionObject* object, const Math::Vector4& extents);
    // 4: the box in the shape's own space.
    void (*getLocalBounds)(CCollisionAabb* out, const CCollisionObject* object);
    // 5: an oriented box enclosing the shape in world space.
    void (*getBoundingBox)(CCollisionBox* out, const CCollisionObject* object);
    // 6: multiplies the size parameters.
    void (*scaleExtents)(CCollisionObject* object, const Math::Vector4& factors);
    // 7: makes the shape agree with the new absolute rotation q.
    void (*rotate)(CCollisionObject* object, const Math::Quaternion& q);
    // 8
    bool (*containsPoint)(const Math::Vector4& point, const CCollisionObject* object);
    // 9: the world-space axis-aligned box.
    void (*getWorldBounds)(CCollisionAabb* out, const CCollisionObject* object);
    // 10: hit point (w 1) and surface normal.
    bool (*rayCast)(Math::Vector4* point, Math::Vector4* normal, const CCollisionObject* object,
                    const CCollisionRay& ray, const S_RAY_OPTIONS* options);
};

// The operations of a shape type (0-7).
const S_SHAPE_TYPE_OPERATIONS& GetShapeTypeOperations(uint8_t shapeType);

// The size of a shape type's record.
uint32_t GetShapeRecordSize(uint8_t shapeType);

}  // namespace qmgl

// Routines the sheet part kinds share: node normals from the row and column
// links, position bounds, the distance pull and the angle limit of the
// constraint passes, and the collision of a node range with the shape step
// records (swept while stepping, pushed out along the normals at a reset).
//
// Link records are {left, right, up, down} node indices (-1: none) at the
// start of a record of `stride` bytes; indices are trusted here (the parts
// check them when they are built). Nothing allocates.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

// Nodes closer than this count as coincident: they give no direction.
constexpr float kClothCoincidentLength = 0.0011920929f;

struct ClothContact;
struct ClothShapeStep;

// normals[i] = normalise((p[down] - p[up]) x (p[right] - p[left])) for i in
// [first, end), a missing link taking the node itself; (0, 0, 0, 0) when the
// squared length is at most 1e-6.
void ClothNodeNormals(uint32_t first, uint32_t end, Math::Vector4* normals, const Math::Vector4* positions,
                      const void* links, uint32_t stride);
// Per-lane bounds of `count` positions, enlarged by 10 percent about their
// centre; the fourth lanes of minimum and maximum are 1.
void ClothPositionBounds(const Math::Vector4* positions, uint32_t count, Math::Vector4* minimum,
                         Math::Vector4* maximum, Math::Vector4* extent);
// The bounds of the box's eight corners transformed by m.
void TransformBounds(Math::Vector4* maximum, Math::Vector4* minimum, const Math::Vector4& boxMaximum,
                     const Math::Vector4& boxMinimum, const Math::Matrix44& m);
// Moves a toward b by `fraction` of the stretch from `rest`; answers the
// factor moved. Coincident points (within 0.0011920929) push a along x by
// `rest` and answer 0.
float ClothPullToDistance(Math::Vector4* a, const Math::Vector4& b, float rest, float fraction);
// current moved toward the range [rest + lowest, rest + highest] by
// `strength`, angles wrapped once into [-pi, pi].
float ClothLimitAngle(float current, float rest, float lowest, float highest, float strength);
// Sweeps the nodes [first, end) from their previous to their current
// positions against every active shape (advanced first when asked) and
// moves each node that hit to its corrected position.
void ClothCollideNodeRange(uint32_t first, uint32_t end, const Math::Vector4* previous, Math::Vector4* current,
                           uint32_t shapeCount, ClothShapeStep* shapes, float margin, ClothContact* records,
                           bool advanceShapes, bool clearRecords);
// At a reset: every node of [first, end) inside an active shape (advanced
// once) is pushed out along its normal.
void ClothPushOutAtReset(uint32_t first, uint32_t end, Math::Vector4* positions, const Math::Vector4* normals,
                         uint32_t shapeCount, ClothShapeStep* shapes);

}  // namespace qmgl

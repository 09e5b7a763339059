// The contact tests between one collider of a solver-object cloth part and
// one node or one edge. A node test moves a node inside the collider's
// volume onto its surface (in place, or into an output for averaging); an
// edge test checks the edge's midpoint and pushes both movable ends away by
// a damped amount. Positions are in the part's space; a node's w is carried
// and never changed by a push. Pure functions.
#pragma once
#include <cstdint>

#include "qmgl/cloth/solver/cloth_solver_shapes.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct ClothDistanceConstraint;

// The collider is the solver's shape record: toPart = partMatrix, fromPart
// = inversePartMatrix, world = worldMatrix, rotation = rotationScratch,
// sizes = {radius (box: half x), halfLength (box: half y), halfExtentZ,
// radiusSq}.
using ClothCollider = ClothSolverShapeRecord;

constexpr float kClothEdgeDepthFactor = 0.75f;  // depth share of an edge push
constexpr float kClothEdgePushLimit = 0.3f;     // cap of one edge push with the displacement limit on
constexpr float kClothEdgePushFactor = 0.75f;   // box, sphere and cylinder edges, after the cap

// The corrected position of `node` when it lies inside the collider, in
// `out` (false and `out` untouched otherwise). Capsules take the ray mode
// (push along `direction`, part space, instead of the nearest surface);
// `depth`, when given, receives the depth a capsule push applied.
bool ClothBoxNodeContact(const ClothCollider& c, Math::Vector4* out, const Math::Vector4& node);
bool ClothSphereNodeContact(const ClothCollider& c, Math::Vector4* out, const Math::Vector4& node);
bool ClothCylinderNodeContact(const ClothCollider& c, Math::Vector4* out, const Math::Vector4& node);
bool ClothCapsuleNodeContact(const ClothCollider& c, Math::Vector4* out, const Math::Vector4& node, bool rayMode,
                             const Math::Vector4& direction, float* depth = nullptr);
// The test of the collider's kind (capsules store radiusSq first); false
// for other kinds and inactive colliders.
bool ClothColliderNodeContact(ClothCollider& c, Math::Vector4* out, const Math::Vector4& node, bool rayMode,
                              const Math::Vector4& direction);

// The edge test of the collider's kind on constraint `edge` of `positions`;
// `alwaysLimit` is part flag 0x10 (cap each push). True when it pushed.
bool ClothColliderEdgeContact(ClothCollider& c, const ClothDistanceConstraint& edge, Math::Vector4* positions,
                              bool alwaysLimit);

}  // namespace qmgl

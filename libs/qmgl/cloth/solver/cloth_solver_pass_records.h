// Records the solver part's passes read besides its constraint arrays:
// curve placements, joint transforms, link records to other parts. Plain
// data.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

constexpr uint32_t kClothCurvePlacementEnabled = 1u;

// A node put on the cubic B-spline through curve nodes p[0..3], offset
// along the normal of the curve's tangent and the side nodes' line.
struct ClothCurvePlacement {
    int32_t target;
    uint32_t flags;  // kClothCurvePlacementEnabled
    int32_t unused0;
    int32_t p[4];
    int32_t side1, side0;
    int32_t unused1[2];
    float base;         // curve parameter before the stretch rule
    float offsetScale;
    float unused2;
    float reference;    // rest length of p1 - p2
    float lengthU;
    float lengthV;
    float bendBefore;   // divisors of the bend measure on either side
    float bendAfter;
};
static_assert(sizeof(ClothCurvePlacement) == 76, "a curve placement is 19 words");

// A joint's transform from a node frame.
struct ClothJointTransform {
    float scale[4];     // x, y, z; the fourth is not written
    float rotation[4];  // x, y, z, w
    float translation[4];
};
static_assert(sizeof(ClothJointTransform) == 48, "scale, rotation and translation");

// Nodes of another part copied into this one: `length` nodes from the
// linked part's `sourceFirst` to this part's `destinationFirst`.
struct ClothLinkRecord {
    uint32_t linkedPart;  // compared with the low 31 bits of a part's id
    uint32_t unused;
    uint32_t length;
    uint32_t sourceFirst;
    uint32_t destinationFirst;
};

struct ClothSolverShapeRecord;

// The collider pose between a (t = 0) and b (t = 1): the rotations stored
// in the records' rotation words blended along the shorter arc and
// normalised (rows 0-2), the translation rows of `rowsA` and `rowsB`
// blended linearly on all four lanes (row 3).
Math::Matrix44 ClothInterpolateColliderPose(const ClothSolverShapeRecord& a, const Math::Matrix44& rowsA,
                                            const ClothSolverShapeRecord& b, const Math::Matrix44& rowsB, float t);

}  // namespace qmgl

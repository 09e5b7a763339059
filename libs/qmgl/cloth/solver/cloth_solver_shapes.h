// The collision shape records of a solver-object cloth part and the coarse
// cell masks that let its collision pass skip shapes far from a group of
// nodes: the part's box is cut into 10 cells along each axis, a shape's
// mask holds one bit per axis cell its part-space box overlaps (bits 10k to
// 10k + 9 for axis k), and 27 cell masks cover the 3 x 3 x 3 regions of
// the box. Plain data and pure functions.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

namespace ClothSolverShapeType {
constexpr int32_t kBox = 2;       // half extents s0, s1, s2
constexpr int32_t kCapsule = 5;   // radius s0, half length s1 along local y
constexpr int32_t kSphere = 6;    // radius s0
constexpr int32_t kCylinder = 8;  // radius s0, half height s1 along local y
}  // namespace ClothSolverShapeType

constexpr int32_t kClothSolverShapeEnabled = 8;
constexpr uint32_t kClothCellsPerAxis = 10;
constexpr uint32_t kClothCellMaskCount = 27;
// Every cell of every axis: shapes without a cell box are never skipped.
constexpr int32_t kClothAllCells = 0x3FFFFFFF;

struct ClothSolverShapeRecord {
    Math::Matrix44 partMatrix;         // world x inverse root matrix
    Math::Matrix44 inversePartMatrix;
    Math::Matrix44 passMatrix;         // the collision pass's own
    Math::Matrix44 worldMatrix;
    float rotationScratch[4];
    float sizes[4];
    int32_t type;
    int32_t cellMask;
    int32_t flags;                     // kClothSolverShapeEnabled
    int32_t reserved;
};
static_assert(sizeof(ClothSolverShapeRecord) == 304, "four matrices, two vectors and four words");

struct ClothCellMaskEntry {
    int32_t mask;
    float force[3];  // filled by the per-cell force mode
};
static_assert(sizeof(ClothCellMaskEntry) == 16, "a mask and a force vector");

// The part-space box of a record's shape; false for types without one.
// Both ends of a capsule are carried by the part matrix.
bool ClothShapePartBox(const ClothSolverShapeRecord& record, Math::Vector4* minimum, Math::Vector4* maximum);
// The mask of a record against the part's box and its cells per unit
// length: 0 when disabled, kClothAllCells for shapes without a box.
int32_t ClothShapeCellMask(const ClothSolverShapeRecord& record, const Math::Vector4& boundsMin,
                           const Math::Vector4& boundsMax, const Math::Vector4& cellScale);
// The 27 region masks: entry j x 9 + k x 3 + l covers cell range j of x,
// k of y and l of z (ranges 0-2, 3-5 and 6-9); the forces stay.
void ClothBuildCellMasks(ClothCellMaskEntry* entries);

// Planar helpers in x and z. CrossXZ(a, b, c) = (a.z - c.z)(b.x - c.x) -
// (b.z - c.z)(a.x - c.x), the signed area of the turn c -> b -> a.
float CrossXZ(const Math::Vector4& a, const Math::Vector4& b, const Math::Vector4& c);
// Whether segments ab and cd cross in the xz plane (each straddles the
// other's line); then *t is the parameter along ab and point its (x, z).
// False, writing nothing, for parallel segments (a denominator within
// 1.1920929e-5 of 0).
bool SegmentIntersectXZ(const Math::Vector4& a, const Math::Vector4& b, const Math::Vector4& c,
                        const Math::Vector4& d, float point[2], float* t);

}  // namespace qmgl

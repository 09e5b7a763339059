// The constraint kernels of the cloth compute path as plain C++: each runs
// every thread of one dispatch over the buffers' contents. A thread at or
// past the count in the constants returns, and so does one whose element
// or any index it reads lies outside its buffer (the counts of the
// buffers, not the constants, bound every read and write).
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct ClothGpuBend;
struct ClothGpuControlPoint;
struct ClothGpuDistance;
struct ClothGpuNeighbour;
struct ClothGpuSlotRange;
struct ClothGpuTether;

// Node vectors and result slots: `count` float4 records.
struct ClothGpuVectors {
    Math::Vector4* data;
    uint64_t count;
};

// Below this squared length a constraint's corrections are 0.
constexpr float kClothGpuMinimumLengthSq = 0.00001f;
// The apply passes sum at most this many slots per node.
constexpr uint32_t kClothGpuDistanceApplySlots = 7;
constexpr uint32_t kClothGpuBendApplySlots = 10;

void ClothGpuDistanceKernel(uint32_t constraintNum, float constraintWeight, ClothGpuVectors positions,
                            const ClothGpuDistance* constraints, uint64_t constraintCount, ClothGpuVectors results);
void ClothGpuBendKernel(uint32_t constraintNum, float constraintWeight, ClothGpuVectors positions,
                        const ClothGpuBend* constraints, uint64_t constraintCount, ClothGpuVectors results);
// The apply passes (maxSlots 7 for distance, 10 for bending): free nodes
// move by the sum of their first slots x invNum (w becomes 1); fixed
// nodes stay as they are.
void ClothGpuApplyKernel(uint32_t vertexNum, uint32_t maxSlots, ClothGpuVectors positions,
                         const ClothGpuSlotRange* ranges, uint64_t rangeCount, ClothGpuVectors results,
                         const ClothGpuControlPoint* points, uint64_t pointCount);
void ClothGpuTetherKernel(uint32_t constraintNum, ClothGpuVectors positions, const ClothGpuTether* tethers,
                          uint64_t tetherCount);
// Velocities (p - previous) / dt, previous = p, and each node's normal
// normalize(b x a) from its neighbours (negative indices: the node itself;
// a degenerate neighbourhood gives 0).
void ClothGpuVelocityNormalKernel(uint32_t vertexNum, float dt, ClothGpuVectors positions, ClothGpuVectors previous,
                                  ClothGpuVectors velocities, ClothGpuVectors normals,
                                  const ClothGpuNeighbour* neighbours, uint64_t neighbourCount);
// Keeps each node within sqrt(fixDistScale x 150) of its skinned position
// and on the front side of the skinned surface's tangent plane.
void ClothGpuSurfaceKernel(uint32_t vertexNum, ClothGpuVectors positions, ClothGpuVectors fixPositions,
                           const ClothGpuNeighbour* neighbours, uint64_t neighbourCount);
// The collider kernels' constants (sphere, capsule, box), laid out as
// their constant buffer: world to shape, shape to world, the shape's size
// (sphere: x radius, w squared reach; capsule: x radius, y half length, w
// squared reach; box: xyz half extents) and the node count.
struct ClothGpuShapeConstants {
    Math::Matrix44 w2l;
    Math::Matrix44 l2w;
    Math::Vector4 size;
    uint32_t vertexNum;
    uint32_t pad[3];
};
static_assert(sizeof(ClothGpuShapeConstants) == 160, "the collider constants are 160 bytes");

// Each pushes the free nodes inside its shape out to the surface; nodes
// that follow the skin are left. A node at the very centre (sphere) or on
// the axis (capsule) has no direction to go and stays where it is.
void ClothGpuSphereKernel(const ClothGpuShapeConstants& k, ClothGpuVectors positions,
                          const ClothGpuControlPoint* points, uint64_t pointCount);
void ClothGpuCapsuleKernel(const ClothGpuShapeConstants& k, ClothGpuVectors positions,
                           const ClothGpuControlPoint* points, uint64_t pointCount);
void ClothGpuBoxKernel(const ClothGpuShapeConstants& k, ClothGpuVectors positions,
                       const ClothGpuControlPoint* points, uint64_t pointCount);

// The integration kernel's constants, laid out as its constant buffer.
struct ClothGpuIntegrateConstants {
    Math::Vector4 gravity;
    Math::Vector4 exforce;
    float dt;
    float drag;
    uint32_t vertexNum;
    uint32_t fixNum;  // declared, not read
    Math::Matrix44 l2lMatrix;
    Math::Vector4 angularVel;
};
static_assert(sizeof(ClothGpuIntegrateConstants) == 128, "the integration constants are 128 bytes");

// Skins every node from the matrix set, carries it into this step's space,
// integrates gravity, the rotation's pull and the external force, and puts
// nodes that follow the skin at their skinned position and normal. A node
// whose matrix indices lie outside the set is left as it is.
struct ClothGpuIntegrateBuffers {
    ClothGpuVectors positions, velocities, position0, fixPositions, normals, normal0;
    const Math::Matrix44* matrices;
    uint64_t matrixCount;
    const ClothGpuControlPoint* points;
    uint64_t pointCount;
};
void ClothGpuIntegrateKernel(const ClothGpuIntegrateConstants& k, const ClothGpuIntegrateBuffers& b);

}  // namespace qmgl

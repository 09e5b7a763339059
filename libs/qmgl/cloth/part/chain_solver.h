// The chain direct solver: the linearised distance constraints of an open
// chain with unit node weights form a symmetric tridiagonal system, solved
// exactly in one pass; the multipliers move the nodes along the segment
// directions. The same system removes the relative velocity along the
// segments. Closed chains are relaxed segment by segment.
//
// The chain's per-step fields must be filled (FillClothChainGeometry) before
// a solve. Rows is a scratch of the caller with one row per node of the
// longest chain. Chains of fewer than two nodes are skipped. Not thread-safe
// per chain; different chains over different nodes may be solved at once.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct ClothChain;

// One row of the system: a x[i-1] + b x[i] + c x[i+1] = y.
struct ClothSolverRow {
    float a;  // sub-diagonal
    float b;  // diagonal
    float c;  // super-diagonal
    float y;  // right side; the solution after SolveTridiagonal
};
static_assert(sizeof(ClothSolverRow) == 16, "a row is four floats");

// The Thomas algorithm in place (count >= 1), without pivoting. Returns false,
// leaving the rows unusable, when a pivot is too small to divide by (the
// system is singular or nearly so); a count of 0 does nothing and succeeds.
bool SolveTridiagonal(ClothSolverRow* rows, uint32_t count);

// Moves positions (float4 per node, all four components) to remove the
// chain's violations; stiffness scales the closed-loop relaxation only.
void SolveChainPositions(const ClothChain& chain, Math::Vector4* positions, ClothSolverRow* rows, float stiffness);
// Removes the relative velocity along each segment of an open chain.
void SolveChainVelocities(const ClothChain& chain, Math::Vector4* velocities, ClothSolverRow* rows);

}  // namespace qmgl

// The convex-polyhedron builder's direction grid: azimuth and elevation
// each step 2.5 degrees from 0 while below 2 pi (144 values each, 20,736
// directions, every direction of the sphere met twice). The builder
// (CCollisionSystem::BuildPolyhedron) lists, per direction octant, the
// farthest vertex of every grid direction and the faces that a ray from
// the centre along it crosses from inside.
//
// The elevation's sine and cosine are the builder's own fifth-order
// polynomial, x (120 - 20 x^2 + x^4) / 120 after reduction to [0, pi/2],
// so that its lists come out the same wherever it runs; the azimuth uses
// the engine's fast sine and cosine.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl::collision {

constexpr uint32_t kBuilderGridSteps = 144;
constexpr float kBuilderGridStep = 0.043633234f;  // 2.5 degrees
// A centre closer than this to the origin on every axis is not taken off.
constexpr float kBuilderCentreTolerance = 0.0011920929f;

// The builder's inline sine and cosine (exactly 0 and 1 at 0).
float BuilderSin(float angle);
float BuilderCos(float angle);
// The grid direction (cos a cos e, sin e, sin a cos e) of step indices
// (azimuth, elevation), each below kBuilderGridSteps.
Math::Vector4 BuilderDirection(uint32_t azimuth, uint32_t elevation);

}  // namespace qmgl::collision

// The value types of the shared math: four-float vectors and row-major 4x4
// matrices.
//
// Conventions every caller relies on: vectors are rows multiplied on the left
// of a matrix (v' = v * M = x*row0 + y*row1 + z*row2 + w*row3); the
// translation is row 3; rows 0-2 of a rotation are the images of the X, Y
// and Z axes, with X x Y = Z. Directions carry w = 0, points w = 1.
// Quaternions are (x, y, z, w) and rotate a vector as q v q*.
#pragma once

namespace Math {

struct alignas(16) Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

// A quaternion is stored like a vector: (x, y, z, w), w the real part.
using Quaternion = Vector4;

struct alignas(16) Matrix44 {
    Vector4 r[4];
};

static_assert(sizeof(Vector4) == 16, "vectors are four packed floats");
static_assert(sizeof(Matrix44) == 64, "matrices are sixteen packed floats");

}  // namespace Math

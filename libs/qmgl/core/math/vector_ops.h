// Vector helpers of the shared math (row-vector convention, see
// math_types.h). Every function that takes an out pointer may be given the
// same vector as input and output.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace Math {

// x, y, z divided by their length, w copied. A vector whose squared length
// is below kNormalizeEpsilon is copied unchanged.
void Vector3NormalizeSafe(Vector4* out, const Vector4& v);
// The same without the guard: a zero vector gives NaNs.
void Vector3Normalize(Vector4* out, const Vector4& v);
// x, y, z divided by their length, w copied, with no tolerance: a vector of
// length 0 gives (0, 0, 0) and one of infinite length gives NaNs, so that a
// degenerate input stays recognisable (the plane rule below relies on it).
void Vector3NormalizeOrZero(Vector4* out, const Vector4& v);

// The plane through three points: normal = Vector3NormalizeOrZero((a - b) x
// (a - c)), the right-hand normal of a -> b -> c, and w = -normal . a.
// Collinear points give a null normal, an infinite coordinate NaNs.
void PlaneFromPoints(Vector4* out, const Vector4& a, const Vector4& b, const Vector4& c);

// v * M = x*row0 + y*row1 + z*row2 + w*row3.
Vector4 Vector4Transform(const Vector4& v, const Matrix44& m);
void Vector4TransformTo(Vector4* out, const Matrix44& m, const Vector4& v);

// Small helpers used by the helpers above and their callers.
float Vector3Dot(const Vector4& a, const Vector4& b);
float Vector4Dot(const Vector4& a, const Vector4& b);
// (a x b) with w = 0.
Vector4 Vector3Cross(const Vector4& a, const Vector4& b);

// Each lane c: hi when c >= hi, else lo when c < lo, else c. hi wins when
// lo > hi, and a NaN lane passes through unchanged.
void ClampVector4(Vector4* out, const Vector4& v, const Vector4& lo, const Vector4& hi);
// out.xyz = v.x row0 + v.y row1 + v.z row2 of m (no translation); out.w = v.w.
void Vector3RotateByMatrix(Vector4* out, const Matrix44& m, const Vector4& v);
// A local point into the matrix's space: first sets v->w to 1 (the caller's
// vector changes), then out = (x, y, z, 1) * m, all four columns, so that
// row 3 adds the translation.
void Vector3TransformPoint(Vector4* out, const Matrix44& m, Vector4* v);

// Two unit vectors (w 0) completing v to a right-handed frame: u1 zeroes
// v's smallest component (x when |x| < |y| and |x| <= |z|; else z when
// |z| < |x| < |y| or |z| <= |y| <= |x|; else y) and swaps the other two
// with one sign changed; u2 = (v x u1) / |v|. A zero or non-finite v gives
// two zero vectors.
void PerpendicularPair(Vector4* u1, Vector4* u2, const Vector4& v);

}  // namespace Math

namespace qmgl {

// True when all four components are finite (no infinity, no NaN).
bool IsFiniteVector(const Math::Vector4& v);

}  // namespace qmgl

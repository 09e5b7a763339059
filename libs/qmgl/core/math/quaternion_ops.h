// Quaternion helpers of the shared math. Quaternions are (x, y, z, w),
// products are Hamilton products, and q rotates v as q v q*; the matrix built
// from q rotates row vectors by the same rotation. Out pointers may name an
// input.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace Math {

// The Hamilton product a * b (b applied first when rotating vectors).
Quaternion QuaternionMultiply(const Quaternion& a, const Quaternion& b);
// (-x, -y, -z, w): the inverse of a unit quaternion.
Quaternion QuaternionConjugate(const Quaternion& q);
// All four lanes divided by the four-lane length.
Quaternion QuaternionNormalize(const Quaternion& q);

// Rotation rows of a unit quaternion, translation row (0, 0, 0, 1).
void MatrixFromQuaternion(Matrix44* out, const Quaternion& q);

// The quaternion of the rotation in rows 0-2 (trace branch when the trace
// is positive, else the branch of the largest diagonal element); not
// renormalised. The two names are one function.
void QuaternionFromMatrix(Quaternion* out, const Matrix44& m);
void QuaternionFromRotationRows(Quaternion* out, const Matrix44& m);

// From Euler angles in radians (x, y, z of `angles`): qz * qy * qx, so a
// vector is turned about X first, then Y, then Z.
void QuaternionFromEuler(Quaternion* out, const Vector4& angles);

// The rotation matrix of the same Euler angles (radians): a row vector is
// turned about X first, then Y, then Z, so the matrix is Rx * Ry * Rz.
// Translation row (0, 0, 0, 1).
void MatrixFromEulerAngles(Matrix44* out, const Vector4& angles);

// x, y, z of q v q*; w copied from v.
void QuaternionRotateVector(Vector4* out, const Quaternion& q, const Vector4& v);

// Interpolation along the shorter arc with polynomial weights for
// -0.9 < cos < 0.9 and linear weights outside; not normalised.
void QuaternionSlerp(Quaternion* out, const Quaternion& q0, const Quaternion& q1, float t);

// Approximate spherical interpolation through the normalised midpoint
// qm = (q0 + q1) / |q0 + q1|: t < 0.5 interpolates q0 -> qm, t >= 0.5
// qm -> q1, so t = 0.5 gives qm exactly. For cos <= -1, cos >= 0.9 or a NaN
// cos it is a normalised linear interpolation instead. No sign flip: for
// cos < 0 it follows the longer arc. Opposite inputs at the one t where the
// linear form has no length (t = 0.5) give q0.
void QuaternionSlerpViaMidpoint(Quaternion* out, const Quaternion& q0, const Quaternion& q1, float t);

// The shortest rotation taking unit vector `from` onto unit vector `to`; a
// half turn about an axis perpendicular to `from` when they are opposite.
void QuaternionBetweenVectors(Quaternion* out, const Vector4& from, const Vector4& to);

// The shortest-arc unit quaternion turning unit vector u onto unit vector v.
// Opposite (or nearly opposite) vectors give a half turn about
// normalise(e x u), e the basis axis of u's smallest component (ties go to
// y, then z), with w = 0.
void QuaternionFromTo(Quaternion* out, const Vector4& u, const Vector4& v);

}  // namespace Math

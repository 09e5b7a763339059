// Builders of orthonormal bases and look-at matrices, and the cone weight.
// Every builder writes rows X, Y, Z (w = 0) and a fourth row: (0, 0, 0, 1),
// or the position with w = 1 for the look-at forms. Normalisations here use
// the guard of Math::Vector3NormalizeSafe, so a degenerate input gives short
// (not NaN) rows.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace qmx::math {

// Z axis = d (not normalised); the reference is world Y unless d is closer
// to Y than to X, then world X (with Y turned to point up).
void MakeBasisFromDirection(Math::Matrix44* out, const Math::Vector4& d);

// Y axis = d; the reference is world Z unless d is closer to Z than to X.
void MakeBasisFromUpDirection(Math::Matrix44* out, const Math::Vector4& d);

// Y axis = d; X from d x r, or from world Y x d when d is closer to r than to
// world Y.
void MakeBasisFromDirectionAndReference(Math::Matrix44* out, const Math::Vector4& d,
                                        const Math::Vector4& r);

// Z axis = a; X from world Y crossed with whichever of a and b is less
// vertical.
void MakeBasisFromTwoDirections(Math::Matrix44* out, const Math::Vector4& a,
                                const Math::Vector4& b);
// The same basis under the name the touch and collision code use.
inline void MakeBasisFromDirections(Math::Matrix44* out, const Math::Vector4& a,
                                    const Math::Vector4& b)
{
    MakeBasisFromTwoDirections(out, a, b);
}

// Z from p towards a, X = up x Z, Y = Z x X, row 3 = p (w 1).
void MakeLookAtMatrix(Math::Matrix44* out, const Math::Vector4& a, const Math::Vector4& p,
                      const Math::Vector4& up);
void MakeLookAtMatrixYUp(Math::Matrix44* out, const Math::Vector4& a, const Math::Vector4& p);

// The left-handed view matrix looking from `eye` along `direction`: third
// axis = normalised direction, first = normalised up x third, second =
// third x first; the matrix holds them as columns (it maps world into view
// space), and row 3 is -eye expressed in those axes (w 1).
void MakeLookToMatrixLH(Math::Matrix44* out, const Math::Vector4& eye,
                        const Math::Vector4& direction, const Math::Vector4& up);

// Y = axis as given, X = axis x (a - p) normalised, Z = X x Y, row 3 = p.
void MakeAxisLockedLookAtMatrix(Math::Matrix44* out, const Math::Vector4& a,
                                const Math::Vector4& p, const Math::Vector4& axis);

// c = |a . b| (x, y, z): 0 when c >= outer, 1 when c <= inner, else the
// linear ramp between; returned in all four lanes.
Math::Vector4 ConeWeight(const Math::Vector4& a, const Math::Vector4& b, float inner, float outer);

}  // namespace qmx::math

// Matrix builders of shadow fitting: left-handed light views and the
// projections that mirror x, plus the depth parameters receivers use to get
// the view depth back. Row vectors, row-major, translation in row 3.
// Free functions, any thread.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct CFrustumParams;

// Smallest depth span an orthographic projection takes.
constexpr float kShadowMinDepthSpan = 0.01f;
// A direction whose |y| lies in this band takes (0, 0, 1) as up.
constexpr float kShadowUpSwitchLow = 0.9988079f;
constexpr float kShadowUpSwitchHigh = 1.0011921f;

// Two rows (0, 0, A, B) and (0, 0, C, D): a stored depth z gives the negated
// view depth (A*z + B) / (C*z + D).
struct CShadowDepthParams {
    Math::Vector4 rows[2];

    void SetOrthographic(float nearZ, float farZ);
    void SetPerspective(float nearZ, float farZ);
    float RecoverViewDepth(float z) const
    {
        return (rows[0].z * z + rows[0].w) / (rows[1].z * z + rows[1].w);
    }
};

// (0, 1, 0, 0), or (0, 0, 1, 0) when |direction.y| is in the switch band.
Math::Vector4 ShadowUpFor(const Math::Vector4& direction);

// m00 = -1/(k*s*tanY) with k = tanX/tanY (1 when tanY is tiny), m11 =
// 1/tanY, m22 = far/(far-near), m23 = 1, m32 = far*near/(near-far).
void BuildShadowPerspective(const CFrustumParams& frustum, Math::Matrix44* out, float scale);
// Leaves *out alone when hx or hy is tiny; a tiny depth span becomes 0.01.
void BuildShadowOrthographic(Math::Matrix44* out, float hx, float hy, float nearZ, float farZ);
// Rows: right, up', the direction, the position.
void BuildBasisMatrix(Math::Matrix44* out, const Math::Vector4& direction, const Math::Vector4& up,
                      const Math::Vector4& position);
// Columns 0-2 right, up', direction; row 3 the eye carried into the view.
void BuildLookAtView(Math::Matrix44* out, const Math::Vector4& direction, const Math::Vector4& up,
                     const Math::Vector4& eye);
// Transposed 3x3, zero fourth column, row 3 = -(t . row i).
void InvertRigidMatrix(Math::Matrix44* out, const Math::Matrix44& m);

}  // namespace qmgl

#include "qmgl/core/math/quaternion_ops.h"

#include <cmath>

#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/trig.h"
#include "qmgl/core/math/vector_ops.h"

namespace Math {
namespace {

// Inside (-kSlerpLinear, kSlerpLinear) the weights follow the arc; outside,
// the two rotations are so close (or so nearly opposite) that linear
// weights serve.
constexpr float kSlerpLinear = 0.9f;
// Opposite vectors: below this dot product QuaternionBetweenVectors turns
// half round instead of dividing by a vanishing w.
constexpr float kOppositeDot = -0.9988079f;

float Element(const Matrix44& m, int row, int column)
{
    return (&m.r[row].x)[column];
}

// sin(x) * 120 / x by the same polynomial as the weights: x^4 - 20x^2 + 120.
float SlerpPolynomial(float x)
{
    const float x2 = x * x;
    return x2 * x2 - 20.0f * x2 + 120.0f;
}

// The rotation by the angle whose cosine is `dot` about the cross product
// `cross` of two unit vectors: w = cos(angle / 2).
Quaternion HalfAngleQuaternion(const Vector4& cross, float dot)
{
    const float w = std::sqrt((dot + 1.0f) * 0.5f);
    const float f = 0.5f / w;
    return Quaternion{cross.x * f, cross.y * f, cross.z * f, w};
}

}  // namespace

Quaternion QuaternionMultiply(const Quaternion& a, const Quaternion& b)
{
    return Quaternion{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                      a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                      a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                      a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Quaternion QuaternionConjugate(const Quaternion& q)
{
    return Quaternion{-q.x, -q.y, -q.z, q.w};
}

Quaternion QuaternionNormalize(const Quaternion& q)
{
    const float length = std::sqrt(Vector4Dot(q, q));
    return Quaternion{q.x / length, q.y / length, q.z / length, q.w / length};
}

void MatrixFromQuaternion(Matrix44* out, const Quaternion& q)
{
    const float x = q.x;
    const float y = q.y;
    const float z = q.z;
    const float w = q.w;
    out->r[0] = Vector4{1.0f - 2.0f * y * y - 2.0f * z * z, 2.0f * (x * y + z * w),
                        2.0f * (x * z - y * w), 0.0f};
    out->r[1] = Vector4{2.0f * (x * y - z * w), 1.0f - 2.0f * z * z - 2.0f * x * x,
                        2.0f * (y * z + x * w), 0.0f};
    out->r[2] = Vector4{2.0f * (x * z + y * w), 2.0f * (y * z - x * w),
                        1.0f - 2.0f * x * x - 2.0f * y * y, 0.0f};
    out->r[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
}

void QuaternionFromMatrix(Quaternion* out, const Matrix44& m)
{
    const float m00 = Element(m, 0, 0);
    const float m11 = Element(m, 1, 1);
    const float m22 = Element(m, 2, 2);
    const float trace = m00 + m11 + m22;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f);
        const float f = 0.5f / s;
        *out = Quaternion{(Element(m, 1, 2) - Element(m, 2, 1)) * f,
                          (Element(m, 2, 0) - Element(m, 0, 2)) * f,
                          (Element(m, 0, 1) - Element(m, 1, 0)) * f, s * 0.5f};
        return;
    }
    int i = m00 < m11 ? 1 : 0;
    if (m22 > Element(m, i, i))
        i = 2;
    const int j = (i + 1) % 3;
    const int k = (i + 2) % 3;
    const float s = std::sqrt(Element(m, i, i) - (Element(m, j, j) + Element(m, k, k)) + 1.0f);
    const float f = 0.5f / s;
    float q[3];
    q[i] = s * 0.5f;
    q[j] = (Element(m, i, j) + Element(m, j, i)) * f;
    q[k] = (Element(m, i, k) + Element(m, k, i)) * f;
    *out = Quaternion{q[0], q[1], q[2], (Element(m, j, k) - Element(m, k, j)) * f};
}

void QuaternionFromRotationRows(Quaternion* out, const Matrix44& m)
{
    QuaternionFromMatrix(out, m);
}

void QuaternionFromEuler(Quaternion* out, const Vector4& angles)
{
    float sx = 0.0f, cx = 0.0f, sy = 0.0f, cy = 0.0f, sz = 0.0f, cz = 0.0f;
    SinCos(angles.x * 0.5f, &sx, &cx);
    SinCos(angles.y * 0.5f, &sy, &cy);
    SinCos(angles.z * 0.5f, &sz, &cz);
    *out = Quaternion{cy * sx * cz - sy * cx * sz, sy * cx * cz + cy * sx * sz,
                      cy * cx * sz - sy * sx * cz, cy * cx * cz + sy * sx * sz};
}

void MatrixFromEulerAngles(Matrix44* out, const Vector4& angles)
{
    // One definition of the Euler order: the matrix is that of the quaternion.
    Quaternion q;
    QuaternionFromEuler(&q, angles);
    MatrixFromQuaternion(out, q);
}

void QuaternionRotateVector(Vector4* out, const Quaternion& q, const Vector4& v)
{
    // v' = v + 2w (u x v) + 2 u x (u x v), u the vector part: q v q* expanded.
    const Vector4 u{q.x, q.y, q.z, 0.0f};
    const Vector4 uv = Vector3Cross(u, v);
    const Vector4 uuv = Vector3Cross(u, uv);
    *out = Vector4{v.x + 2.0f * (q.w * uv.x + uuv.x), v.y + 2.0f * (q.w * uv.y + uuv.y),
                   v.z + 2.0f * (q.w * uv.z + uuv.z), v.w};
}

void QuaternionSlerp(Quaternion* out, const Quaternion& q0, const Quaternion& q1, float t)
{
    const float c = Vector4Dot(q0, q1);
    float a = 1.0f - t;
    float b = t;
    if (c > -kSlerpLinear && c < kSlerpLinear) {
        // acos(c) through a polynomial arcsine; the shorter arc's angle.
        const float c2 = c * c;
        const float arcSine =
            c * (1.0f + c2 * (0.16666667f + c2 * (0.075f + c2 * (0.04464286f + c2 * 0.041791946f))));
        float theta = kHalfPi - arcSine;
        if (theta >= kHalfPi)
            theta = kPi - theta;
        const float g = 1.0f / SlerpPolynomial(theta);
        b = t * SlerpPolynomial(t * theta) * g;
        a = (1.0f - t) * SlerpPolynomial((1.0f - t) * theta) * g;
    }
    if (c < 0.0f)
        b = -b;
    *out = Quaternion{a * q0.x + b * q1.x, a * q0.y + b * q1.y, a * q0.z + b * q1.z,
                      a * q0.w + b * q1.w};
}

void QuaternionSlerpViaMidpoint(Quaternion* out, const Quaternion& q0, const Quaternion& q1, float t)
{
    const float d = Vector4Dot(q0, q1);
    if (d <= -1.0f || d >= kSlerpLinear || std::isnan(d)) {
        const float a = 1.0f - t;
        const float squared = 1.0f - 2.0f * t * a * (1.0f - d);
        // Opposite quaternions meet at the origin halfway: answer q0 there
        // instead of dividing by a zero length.
        if (!(squared > 0.0f)) {
            *out = q0;
            return;
        }
        const float length = std::sqrt(squared);
        *out = Quaternion{(a * q0.x + t * q1.x) / length, (a * q0.y + t * q1.y) / length,
                          (a * q0.z + t * q1.z) / length, (a * q0.w + t * q1.w) / length};
        return;
    }
    const float m = std::sqrt(2.0f * d + 2.0f);
    const Quaternion mid{(q0.x + q1.x) / m, (q0.y + q1.y) / m, (q0.z + q1.z) / m, (q0.w + q1.w) / m};
    const float h = d * d;
    const float arcSine = d * (1.0f + h * (0.16666667f + h * (0.075f + h * (0.04464286f + h * 0.041791946f))));
    const float theta = kHalfPi - arcSine;
    const float half = SlerpPolynomial(theta * 0.5f);
    // sin(x theta) / sin(theta / 2) by the polynomial; written as one
    // quotient so that the weight at x = 0.5 is exactly 1.
    auto weight = [&](float x) { return (2.0f * x * SlerpPolynomial(x * theta)) / half; };
    const Quaternion& end = t < 0.5f ? q0 : q1;
    const float a = t < 0.5f ? weight(0.5f - t) : weight(t - 0.5f);
    const float b = t < 0.5f ? weight(t) : weight(1.0f - t);
    *out = Quaternion{a * end.x + b * mid.x, a * end.y + b * mid.y, a * end.z + b * mid.z,
                      a * end.w + b * mid.w};
}

void QuaternionBetweenVectors(Quaternion* out, const Vector4& from, const Vector4& to)
{
    const Vector4 c = Vector3Cross(from, to);
    const float k = Vector3Dot(from, to);
    const bool crossTiny = std::fabs(c.x) <= kNormalizeEpsilon && std::fabs(c.y) <= kNormalizeEpsilon &&
                           std::fabs(c.z) <= kNormalizeEpsilon;
    if (k > 1.0f || (crossTiny && k >= 0.0f)) {
        *out = Quaternion{0.0f, 0.0f, 0.0f, 1.0f};
        return;
    }
    if (!crossTiny && k >= kOppositeDot) {
        *out = HalfAngleQuaternion(c, k);
        return;
    }
    // Opposite: half turn about the axis perpendicular to `from` built from
    // the unit axis of its smallest component.
    const float ax = std::fabs(from.x);
    const float ay = std::fabs(from.y);
    const float az = std::fabs(from.z);
    Vector4 axis = UnitX();
    if (ay < ax && ay <= az)
        axis = UnitY();
    else if (az < ax && az < ay)
        axis = UnitZ();
    Vector4 perpendicular = Vector3Cross(from, axis);
    Vector3NormalizeSafe(&perpendicular, perpendicular);
    *out = Quaternion{perpendicular.x, perpendicular.y, perpendicular.z, 0.0f};
}

void QuaternionFromTo(Quaternion* out, const Vector4& u, const Vector4& v)
{
    const Vector4 c = Vector3Cross(u, v);
    const float d = Vector3Dot(u, v);
    if (d > 1.0f) {
        *out = Quaternion{0.0f, 0.0f, 0.0f, 1.0f};
        return;
    }
    const bool parallel = std::fabs(c.x) <= kNormalizeEpsilon && std::fabs(c.y) <= kNormalizeEpsilon &&
                          std::fabs(c.z) <= kNormalizeEpsilon;
    if (parallel && d >= 0.0f) {
        *out = Quaternion{0.0f, 0.0f, 0.0f, 1.0f};
        return;
    }
    if (!parallel && d >= kOppositeDot) {
        *out = HalfAngleQuaternion(c, d);
        return;
    }
    // A half turn: any axis perpendicular to u will do; the one built from
    // u's smallest component is the best conditioned.
    const float ax = std::fabs(u.x);
    const float ay = std::fabs(u.y);
    const float az = std::fabs(u.z);
    Vector4 axis = UnitZ();
    if (ax < ay && ax < az)
        axis = UnitX();
    else if (ay <= ax && ay < az)
        axis = UnitY();
    Vector4 perpendicular = Vector3Cross(axis, u);
    Vector3NormalizeSafe(&perpendicular, perpendicular);
    *out = Quaternion{perpendicular.x, perpendicular.y, perpendicular.z, 0.0f};
}

}  // namespace Math

#include "qmgl/core/math/quaternion_ops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "math_test_util.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/trig.h"
#include "qmgl/core/math/vector_ops.h"

namespace {

using Math::Matrix44;
using Math::Quaternion;
using Math::Vector4;
using mathtest::Near;

float Dot(const Quaternion& a, const Quaternion& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

Quaternion Conjugate(const Quaternion& q)
{
    return Quaternion{-q.x, -q.y, -q.z, q.w};
}

// q v q* by the Hamilton product, the definition the helpers must meet.
Vector4 RotateByDefinition(const Quaternion& q, const Vector4& v)
{
    const Quaternion r = mathtest::Multiply(mathtest::Multiply(q, Quaternion{v.x, v.y, v.z, 0.0f}), Conjugate(q));
    return Vector4{r.x, r.y, r.z, v.w};
}

TEST(QuaternionOps, MatrixRoundTripOverTenThousandRotations)
{
    std::mt19937 random(2024);
    for (int i = 0; i < 10000; ++i) {
        const Quaternion q = mathtest::RandomRotation(random);
        Matrix44 m;
        Math::MatrixFromQuaternion(&m, q);
        ASSERT_TRUE(mathtest::IsRotationBasis(m, 2e-6f)) << i;
        Quaternion back;
        Math::QuaternionFromMatrix(&back, m);
        // q and -q are the same rotation.
        ASSERT_NEAR(std::fabs(Dot(q, back)), 1.0f, 2e-6f) << i;
        Quaternion rows;
        Math::QuaternionFromRotationRows(&rows, m);
        ASSERT_TRUE(Near(rows, back, 0.0f)) << i;
    }
}

TEST(QuaternionOps, MatrixRotatesRowVectorsAsTheQuaternionDoes)
{
    std::mt19937 random(5);
    for (int i = 0; i < 1000; ++i) {
        const Quaternion q = mathtest::RandomRotation(random);
        const Vector4 v{std::normal_distribution<float>()(random), 2.0f, -1.5f, 0.25f};
        Matrix44 m;
        Math::MatrixFromQuaternion(&m, q);
        Vector4 viaHelper;
        Math::QuaternionRotateVector(&viaHelper, q, v);
        const Vector4 expected = RotateByDefinition(q, v);
        ASSERT_TRUE(Near(viaHelper, expected, 1e-5f)) << i;
        const Vector4 viaMatrix = Math::Vector4Transform(Vector4{v.x, v.y, v.z, 0.0f}, m);
        ASSERT_TRUE(Near(viaMatrix, Vector4{expected.x, expected.y, expected.z, 0.0f}, 1e-5f)) << i;
        ASSERT_EQ(viaHelper.w, v.w);
    }
}

TEST(QuaternionOps, EulerTurnsAboutXThenYThenZ)
{
    Quaternion q;
    Math::QuaternionFromEuler(&q, Vector4{0.0f, 0.0f, 1.2f, 0.0f});
    float s = 0.0f;
    float c = 0.0f;
    Math::SinCos(0.6f, &s, &c);
    EXPECT_TRUE(Near(q, Quaternion{0.0f, 0.0f, s, c}, 0.0f));

    std::mt19937 random(9);
    std::uniform_real_distribution<float> angle(-3.0f, 3.0f);
    for (int i = 0; i < 500; ++i) {
        const Vector4 angles{angle(random), angle(random), angle(random), 0.0f};
        Math::QuaternionFromEuler(&q, angles);
        Quaternion qx;
        Quaternion qy;
        Quaternion qz;
        Math::QuaternionFromEuler(&qx, Vector4{angles.x, 0, 0, 0});
        Math::QuaternionFromEuler(&qy, Vector4{0, angles.y, 0, 0});
        Math::QuaternionFromEuler(&qz, Vector4{0, 0, angles.z, 0});
        ASSERT_TRUE(Near(q, mathtest::Multiply(mathtest::Multiply(qz, qy), qx), 2e-6f)) << i;
        // Applying the three turns one after the other, X first.
        const Vector4 v{0.3f, -0.7f, 1.1f, 0.0f};
        const Vector4 stepwise = RotateByDefinition(qz, RotateByDefinition(qy, RotateByDefinition(qx, v)));
        ASSERT_TRUE(Near(RotateByDefinition(q, v), stepwise, 1e-5f)) << i;
    }
}

// Row-vector rotation about one axis by `a` radians.
Matrix44 AxisRotation(int axis, float a)
{
    const float c = std::cos(a);
    const float s = std::sin(a);
    Matrix44 m{};
    m.r[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    if (axis == 0) {
        m.r[0] = Vector4{1.0f, 0.0f, 0.0f, 0.0f};
        m.r[1] = Vector4{0.0f, c, s, 0.0f};
        m.r[2] = Vector4{0.0f, -s, c, 0.0f};
    } else if (axis == 1) {
        m.r[0] = Vector4{c, 0.0f, -s, 0.0f};
        m.r[1] = Vector4{0.0f, 1.0f, 0.0f, 0.0f};
        m.r[2] = Vector4{s, 0.0f, c, 0.0f};
    } else {
        m.r[0] = Vector4{c, s, 0.0f, 0.0f};
        m.r[1] = Vector4{-s, c, 0.0f, 0.0f};
        m.r[2] = Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    }
    return m;
}

TEST(QuaternionOps, EulerMatrixIsRxTimesRyTimesRz)
{
    std::mt19937 random(31);
    std::uniform_real_distribution<float> angle(-3.0f, 3.0f);
    for (int i = 0; i < 500; ++i) {
        const Vector4 angles{angle(random), angle(random), angle(random), 0.0f};
        Matrix44 m;
        Math::MatrixFromEulerAngles(&m, angles);
        const Matrix44 expected = Math::MatrixMultiply(
            Math::MatrixMultiply(AxisRotation(0, angles.x), AxisRotation(1, angles.y)), AxisRotation(2, angles.z));
        ASSERT_TRUE(Near(m, expected, 1e-4f)) << i;  // the engine sine is a polynomial
    }
}

TEST(QuaternionOps, SlerpEndsAndShortestArc)
{
    std::mt19937 random(13);
    for (int i = 0; i < 500; ++i) {
        const Quaternion q0 = mathtest::RandomRotation(random);
        const Quaternion q1 = mathtest::RandomRotation(random);
        const float c = Dot(q0, q1);
        const Quaternion minus1{-q1.x, -q1.y, -q1.z, -q1.w};
        for (float t : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f}) {
            Quaternion a;
            Quaternion b;
            Math::QuaternionSlerp(&a, q0, q1, t);
            Math::QuaternionSlerp(&b, q0, minus1, t);
            ASSERT_TRUE(Near(a, b, 1e-6f)) << i << " t " << t;
        }
        // Inside the arc range the weights follow sin; the result is close
        // to the exact interpolation (up to length).
        if (std::fabs(c) < 0.9f) {
            const float theta = std::acos(std::fabs(c));
            const float sign = c < 0 ? -1.0f : 1.0f;
            const float t = 0.3f;
            const float wa = std::sin((1 - t) * theta) / std::sin(theta);
            const float wb = sign * std::sin(t * theta) / std::sin(theta);
            const Quaternion exact{wa * q0.x + wb * q1.x, wa * q0.y + wb * q1.y, wa * q0.z + wb * q1.z,
                                   wa * q0.w + wb * q1.w};
            Quaternion approx;
            Math::QuaternionSlerp(&approx, q0, q1, t);
            ASSERT_TRUE(Near(approx, exact, 2e-2f)) << i;
        }
    }
    // Close rotations take linear weights: the ends are exact.
    const Quaternion q0{0.0f, 0.0f, 0.0f, 1.0f};
    const Quaternion q1{0.0f, 0.1f, 0.0f, 0.99498744f};
    const Quaternion opposite{-q1.x, -q1.y, -q1.z, -q1.w};
    Quaternion out;
    Math::QuaternionSlerp(&out, q0, q1, 0.0f);
    EXPECT_TRUE(Near(out, q0, 0.0f));
    Math::QuaternionSlerp(&out, q0, q1, 1.0f);
    EXPECT_TRUE(Near(out, q1, 0.0f));
    Math::QuaternionSlerp(&out, q0, opposite, 1.0f);
    EXPECT_TRUE(Near(out, q1, 0.0f));
}

TEST(QuaternionOps, BetweenVectorsTakesFromOntoTo)
{
    Quaternion q;
    const Vector4 x{1, 0, 0, 0};
    Math::QuaternionBetweenVectors(&q, x, x);
    EXPECT_TRUE(Near(q, Quaternion{0, 0, 0, 1}, 0.0f));

    Math::QuaternionBetweenVectors(&q, x, Vector4{0, 1, 0, 0});
    EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-7f);

    const Vector4 opposites[][2] = {{{1, 0, 0, 0}, {-1, 0, 0, 0}},
                                    {{0, 1, 0, 0}, {0, -1, 0, 0}},
                                    {{0, 0.6f, 0.8f, 0}, {0, -0.6f, -0.8f, 0}}};
    for (const auto& pair : opposites) {
        Math::QuaternionBetweenVectors(&q, pair[0], pair[1]);
        EXPECT_EQ(q.w, 0.0f);
        EXPECT_TRUE(Near(RotateByDefinition(q, pair[0]), pair[1], 1e-6f));
    }

    std::mt19937 random(17);
    for (int i = 0; i < 1000; ++i) {
        const Vector4 from = mathtest::RandomUnitVector(random);
        const Vector4 to = mathtest::RandomUnitVector(random);
        Math::QuaternionBetweenVectors(&q, from, to);
        ASSERT_NEAR(Dot(q, q), 1.0f, 1e-4f) << i;
        ASSERT_TRUE(Near(RotateByDefinition(q, from), to, 2e-4f)) << i;
    }
}

TEST(QuaternionOps, FromToCases)
{
    const float h = std::sqrt(0.5f);
    struct Case {
        const char* name;
        Vector4 u, v;
        Quaternion expected;
    };
    const Case cases[] = {
        {"onto itself", {0, 0.6f, 0.8f, 0}, {0, 0.6f, 0.8f, 0}, {0, 0, 0, 1}},
        {"dot above one", {1, 0, 0, 0}, {1.0000001f, 0, 0, 0}, {0, 0, 0, 1}},
        {"quarter turn x to y", {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, h, h}},
        {"quarter turn y to z", {0, 1, 0, 0}, {0, 0, 1, 0}, {h, 0, 0, h}},
        // Opposites: the axis of u's smallest component, crossed with u.
        {"x onto -x: z on a y-z tie", {1, 0, 0, 0}, {-1, 0, 0, 0}, {0, 1, 0, 0}},
        {"y onto -y: z on an x-z tie", {0, 1, 0, 0}, {0, -1, 0, 0}, {-1, 0, 0, 0}},
        {"z onto -z: y on an x-y tie", {0, 0, 1, 0}, {0, 0, -1, 0}, {1, 0, 0, 0}},
        {"nearly opposite turns half round", {1, 0, 0, 0}, {-0.9999f, 0.0141418f, 0, 0}, {0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        Quaternion q;
        Math::QuaternionFromTo(&q, c.u, c.v);
        EXPECT_TRUE(Near(q, c.expected, 1e-6f)) << c.name << ": " << q.x << " " << q.y << " " << q.z << " " << q.w;
    }
    std::mt19937 random(23);
    for (int i = 0; i < 200; ++i) {
        const Vector4 from = mathtest::RandomUnitVector(random);
        const Vector4 to = mathtest::RandomUnitVector(random);
        Quaternion q;
        Math::QuaternionFromTo(&q, from, to);
        ASSERT_NEAR(Dot(q, q), 1.0f, 1e-4f) << i;
        ASSERT_TRUE(Near(RotateByDefinition(q, from), to, 2e-4f)) << i;
    }
}

}  // namespace

TEST(QuaternionOps, ProductConjugateAndNormalizeComposeRotations)
{
    std::mt19937 random(5);
    for (int i = 0; i < 50; ++i) {
        const Math::Quaternion a = mathtest::RandomRotation(random);
        const Math::Quaternion b = mathtest::RandomRotation(random);
        const Math::Vector4 v = mathtest::RandomUnitVector(random);
        // a * b turns by b first, then by a.
        Math::Vector4 twice;
        Math::QuaternionRotateVector(&twice, b, v);
        Math::QuaternionRotateVector(&twice, a, twice);
        Math::Vector4 once;
        Math::QuaternionRotateVector(&once, Math::QuaternionMultiply(a, b), v);
        EXPECT_TRUE(mathtest::Near(once, twice, 2e-6f)) << i;
        const Math::Quaternion identity = Math::QuaternionMultiply(a, Math::QuaternionConjugate(a));
        EXPECT_TRUE(mathtest::Near(identity, Math::Quaternion{0, 0, 0, 1}, 2e-6f)) << i;
    }
    const Math::Quaternion n = Math::QuaternionNormalize(Math::Quaternion{0, 0, 3, 4});
    EXPECT_TRUE(mathtest::Near(n, Math::Quaternion{0, 0, 0.6f, 0.8f}, 1e-7f));
}

namespace {

Quaternion AxisAngle(float x, float y, float z, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return Quaternion{x * s, y * s, z * s, std::cos(angle * 0.5f)};
}

// The exact spherical interpolation, without sign flip, in double.
Quaternion TrueSlerp(const Quaternion& q0, const Quaternion& q1, float t)
{
    const double d = Dot(q0, q1);
    const double theta = std::acos(d);
    const double a = std::sin((1.0 - t) * theta) / std::sin(theta);
    const double b = std::sin(t * theta) / std::sin(theta);
    return Quaternion{static_cast<float>(a * q0.x + b * q1.x), static_cast<float>(a * q0.y + b * q1.y),
                      static_cast<float>(a * q0.z + b * q1.z), static_cast<float>(a * q0.w + b * q1.w)};
}

TEST(QuaternionSlerpViaMidpoint, EndsMidpointAndArcInTheMidpointBranch)
{
    // cos values inside (-1, 0.9): both signs, since no flip is made.
    for (float angle : {1.0f, 2.0f, 3.0f, 4.5f}) {
        const Quaternion q0 = AxisAngle(0.0f, 0.0f, 1.0f, 0.3f);
        const Quaternion q1 = AxisAngle(0.0f, 0.0f, 1.0f, 0.3f + angle);
        const float d = Dot(q0, q1);
        ASSERT_GT(d, -1.0f);
        ASSERT_LT(d, 0.9f);
        Quaternion out;
        Math::QuaternionSlerpViaMidpoint(&out, q0, q1, 0.0f);
        EXPECT_TRUE(Near(out, q0, 1e-6f)) << angle;
        Math::QuaternionSlerpViaMidpoint(&out, q0, q1, 1.0f);
        EXPECT_TRUE(Near(out, q1, 1e-6f)) << angle;
        const float m = std::sqrt(2.0f * d + 2.0f);
        const Quaternion mid{(q0.x + q1.x) / m, (q0.y + q1.y) / m, (q0.z + q1.z) / m, (q0.w + q1.w) / m};
        Math::QuaternionSlerpViaMidpoint(&out, q0, q1, 0.5f);
        EXPECT_EQ(out.x, mid.x);
        EXPECT_EQ(out.y, mid.y);
        EXPECT_EQ(out.z, mid.z);
        EXPECT_EQ(out.w, mid.w);
        for (float t : {0.1f, 0.3f, 0.7f, 0.95f}) {
            Math::QuaternionSlerpViaMidpoint(&out, q0, q1, t);
            // Along the arc from q0 to q1 (the longer one when d < 0), not
            // the flipped shorter one.
            EXPECT_TRUE(Near(out, TrueSlerp(q0, q1, t), 2e-3f)) << angle << " at " << t;
        }
    }
}

TEST(QuaternionSlerpViaMidpoint, NearAndOppositeInputsTakeTheNormalisedLerp)
{
    const Quaternion q0 = AxisAngle(1.0f, 0.0f, 0.0f, 0.2f);
    const Quaternion q1 = AxisAngle(1.0f, 0.0f, 0.0f, 0.2f + 2.0f * std::acos(0.95f));
    const float d = Dot(q0, q1);
    ASSERT_NEAR(d, 0.95f, 1e-5f);
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
        Quaternion out;
        Math::QuaternionSlerpViaMidpoint(&out, q0, q1, t);
        const float length = std::sqrt(1.0f - 2.0f * t * (1.0f - t) * (1.0f - d));
        const Quaternion expected{((1 - t) * q0.x + t * q1.x) / length, ((1 - t) * q0.y + t * q1.y) / length,
                                  ((1 - t) * q0.z + t * q1.z) / length, ((1 - t) * q0.w + t * q1.w) / length};
        EXPECT_TRUE(Near(out, expected, 1e-6f)) << t;
    }
    // Exactly opposite: the halfway point has no direction; q0 is answered
    // there and the other points stay finite.
    const Quaternion identity{0.0f, 0.0f, 0.0f, 1.0f};
    const Quaternion opposite{0.0f, 0.0f, 0.0f, -1.0f};
    Quaternion out;
    Math::QuaternionSlerpViaMidpoint(&out, identity, opposite, 0.5f);
    EXPECT_TRUE(Near(out, identity, 0.0f));
    Math::QuaternionSlerpViaMidpoint(&out, identity, opposite, 0.25f);
    EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.w));
}

}  // namespace

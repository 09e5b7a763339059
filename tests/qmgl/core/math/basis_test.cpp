#include "qmgl/core/math/basis.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "math_test_util.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/vector_ops.h"

namespace {

using Math::Matrix44;
using Math::Vector4;
using mathtest::Near;

TEST(Basis, EveryBuilderGivesOrthonormalRows)
{
    struct Builder {
        const char* name;
        std::function<void(Matrix44*, const Vector4&, const Vector4&)> build;
        bool crossesWithWorldUp;  // undefined for a vertical direction
    };
    const Builder builders[] = {
        {"FromDirection", [](Matrix44* m, const Vector4& d, const Vector4&) { qmx::math::MakeBasisFromDirection(m, d); }, false},
        {"FromUpDirection", [](Matrix44* m, const Vector4& d, const Vector4&) { qmx::math::MakeBasisFromUpDirection(m, d); }, false},
        {"FromDirectionAndReference",
         [](Matrix44* m, const Vector4& d, const Vector4& r) { qmx::math::MakeBasisFromDirectionAndReference(m, d, r); }, false},
        {"FromTwoDirections", [](Matrix44* m, const Vector4& d, const Vector4&) { qmx::math::MakeBasisFromTwoDirections(m, d, d); }, true},
        {"LookAt",
         [](Matrix44* m, const Vector4& d, const Vector4& r) {
             qmx::math::MakeLookAtMatrix(m, Vector4{d.x + 1, d.y + 2, d.z + 3, 1}, Vector4{1, 2, 3, 1}, r);
         },
         false},
        {"LookAtYUp",
         [](Matrix44* m, const Vector4& d, const Vector4&) {
             qmx::math::MakeLookAtMatrixYUp(m, Vector4{d.x - 4, d.y, d.z, 1}, Vector4{-4, 0, 0, 1});
         },
         true},
        {"AxisLockedLookAt",
         [](Matrix44* m, const Vector4& d, const Vector4& r) {
             qmx::math::MakeAxisLockedLookAtMatrix(m, Vector4{r.x, r.y, r.z, 1}, Math::OriginPoint(), d);
         },
         false},
    };
    std::mt19937 random(21);
    std::vector<std::pair<Vector4, Vector4>> inputs = {
        {Math::UnitX(), Math::UnitZ()}, {Math::UnitY(), Math::UnitX()}, {Math::UnitZ(), Math::UnitY()},
        {Vector4{0, -1, 0, 0}, Math::UnitZ()}, {Vector4{0, 0, -1, 0}, Math::UnitX()}};
    for (int i = 0; i < 300; ++i)
        inputs.emplace_back(mathtest::RandomUnitVector(random), mathtest::RandomUnitVector(random));
    for (const Builder& builder : builders) {
        for (size_t i = 0; i < inputs.size(); ++i) {
            const Vector4& d = inputs[i].first;
            const Vector4& r = inputs[i].second;
            // Nearly parallel pairs have no well-defined second axis.
            const float cosine = Math::Vector3Dot(d, r);
            if (std::fabs(cosine) > 0.99f || (builder.crossesWithWorldUp && std::fabs(d.y) > 0.99f))
                continue;
            Matrix44 m;
            builder.build(&m, d, r);
            ASSERT_TRUE(mathtest::IsRotationBasis(m, 2e-5f)) << builder.name << " input " << i;
        }
    }
}

TEST(Basis, RowsAndPositionsLandWhereTheNamesSay)
{
    Matrix44 m;
    // World X as the direction uses world Y as its reference: Y stays up.
    qmx::math::MakeBasisFromDirection(&m, Math::UnitX());
    EXPECT_TRUE(Near(m.r[0], Vector4{0, 0, -1, 0}, 0.0f));
    EXPECT_TRUE(Near(m.r[1], Math::UnitY(), 0.0f));
    EXPECT_TRUE(Near(m.r[2], Math::UnitX(), 0.0f));
    EXPECT_TRUE(Near(m.r[3], Math::OriginPoint(), 0.0f));

    const Vector4 d{0.0f, 0.6f, 0.8f, 0.0f};
    qmx::math::MakeBasisFromUpDirection(&m, d);
    EXPECT_TRUE(Near(m.r[1], d, 0.0f));

    const Vector4 p{1, 2, 3, 1};
    qmx::math::MakeLookAtMatrixYUp(&m, Vector4{1, 2, 13, 1}, p);
    EXPECT_TRUE(Near(m.r[2], Math::UnitZ(), 0.0f));
    EXPECT_TRUE(Near(m.r[1], Math::UnitY(), 0.0f));
    EXPECT_TRUE(Near(m.r[3], p, 0.0f));

    // Looking at its own position gives short rows, not NaNs.
    qmx::math::MakeLookAtMatrixYUp(&m, p, p);
    for (const Vector4& row : m.r)
        EXPECT_TRUE(qmgl::IsFiniteVector(row));
}

TEST(Basis, ConeWeightRampsBetweenInnerAndOuter)
{
    struct Case {
        Vector4 b;
        float expected;
    };
    const Vector4 a{1, 0, 0, 0};
    const Case cases[] = {
        {{0.2f, 1, 0, 0}, 1.0f},    // |cos| at or below inner
        {{-0.3f, 1, 0, 0}, 1.0f},   // the sign does not count
        {{0.5f, 0, 0, 0}, 0.5f},    // halfway
        {{0.8f, 0, 0, 0}, 0.0f},    // at outer
        {{-0.9f, 0, 0, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        const Vector4 w = qmx::math::ConeWeight(a, c.b, 0.3f, 0.7f);
        EXPECT_TRUE(Near(w, Vector4{c.expected, c.expected, c.expected, c.expected}, 1e-6f)) << c.b.x;
    }
}

}  // namespace

namespace {

TEST(Basis, LookToMatrixMapsTheWorldIntoALeftHandedView)
{
    using Math::Matrix44;
    using Math::Vector4;
    // A listener at (1, 2, 3) whose front is (0, 0, -1): it looks along
    // -front = +z, up +y.
    const Vector4 eye{1, 2, 3, 1};
    Matrix44 view;
    qmx::math::MakeLookToMatrixLH(&view, eye, Vector4{0, 0, 1, 0}, Vector4{0, 1, 0, 0});
    // The eye itself lands on the origin.
    EXPECT_TRUE(mathtest::Near(Math::Vector4Transform(eye, view), Vector4{0, 0, 0, 1}, 1e-6f));
    // A point ten units ahead along front lies on -z, one to the right on +x,
    // one above on +y.
    EXPECT_TRUE(mathtest::Near(Math::Vector4Transform(Vector4{1, 2, -7, 1}, view),
                               Vector4{0, 0, -10, 1}, 1e-5f));
    EXPECT_TRUE(mathtest::Near(Math::Vector4Transform(Vector4{2, 2, 3, 1}, view),
                               Vector4{1, 0, 0, 1}, 1e-6f));
    EXPECT_TRUE(mathtest::Near(Math::Vector4Transform(Vector4{1, 3, 3, 1}, view),
                               Vector4{0, 1, 0, 1}, 1e-6f));

    // A turned listener: the direction is normalised and the axes stay
    // orthonormal, so distances are kept.
    qmx::math::MakeLookToMatrixLH(&view, eye, Vector4{3, 0, 4, 0}, Vector4{0, 2, 0, 0});
    const Vector4 ahead = Math::Vector4Transform(Vector4{1 + 3, 2, 3 + 4, 1}, view);
    EXPECT_TRUE(mathtest::Near(ahead, Vector4{0, 0, 5, 1}, 1e-5f));
    const Vector4 right = Math::Vector4Transform(Vector4{1 + 4, 2, 3 - 3, 1}, view);
    EXPECT_TRUE(mathtest::Near(right, Vector4{5, 0, 0, 1}, 1e-5f));
    // Directions (w 0) are rotated, not moved.
    EXPECT_TRUE(mathtest::Near(Math::Vector4Transform(Vector4{0, 1, 0, 0}, view),
                               Vector4{0, 1, 0, 0}, 1e-6f));
}

}  // namespace

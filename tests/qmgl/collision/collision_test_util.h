// Helpers shared by the collision shape tests: comparisons and random shapes.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/core/math/math_types.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace collisiontest {

using Math::Vector4;

// x, y, z agree within the tolerance (w ignored).
inline ::testing::AssertionResult Near3(const Vector4& a, const Vector4& b, float tolerance)
{
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

using Math::Dot3;

inline float Length3(const Vector4& a)
{
    return std::sqrt(Dot3(a, a));
}

inline Vector4 Sub3(const Vector4& a, const Vector4& b)
{
    return Vector4{a.x - b.x, a.y - b.y, a.z - b.z, 0.0f};
}

// A capsule or cylinder at the origin along +Y.
template <typename Shape>
Shape Axial(float halfLength, float radius)
{
    Shape shape;
    shape.centre = Vector4{};
    shape.axis = Vector4{0, 1, 0, 0};
    shape.halfLength = halfLength;
    shape.radius = radius;
    return shape;
}

// A box at the origin on the world axes.
inline qmgl::CCollisionBox UnitAxesBox(const Vector4& halfExtents)
{
    qmgl::CCollisionBox box;
    box.Set(Vector4{}, Vector4{1, 0, 0, 0}, Vector4{0, 1, 0, 0}, Vector4{0, 0, 1, 0}, halfExtents);
    return box;
}

inline qmgl::CCollisionRay Ray(float ox, float oy, float oz, float dx, float dy, float dz)
{
    return qmgl::CCollisionRay{Vector4{ox, oy, oz, 0}, Vector4{dx, dy, dz, 0}};
}

class ShapeRandom {
public:
    explicit ShapeRandom(unsigned seed) : m_random(seed) {}

    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(m_random); }

    Vector4 Point(float range)
    {
        return Vector4{Uniform(-range, range), Uniform(-range, range), Uniform(-range, range), 0.0f};
    }

    Vector4 UnitVector()
    {
        std::normal_distribution<float> normal;
        Vector4 v{normal(m_random), normal(m_random), normal(m_random), 0.0f};
        const float length = Length3(v);
        return Vector4{v.x / length, v.y / length, v.z / length, 0.0f};
    }

    Math::Quaternion Rotation()
    {
        std::normal_distribution<float> normal;
        Math::Quaternion q{normal(m_random), normal(m_random), normal(m_random), normal(m_random)};
        const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        return Math::Quaternion{q.x / length, q.y / length, q.z / length, q.w / length};
    }

    qmgl::CCollisionBox Box()
    {
        qmgl::CCollisionBox box;
        box.SetFromTransform(Point(3), Rotation(),
                             Vector4{Uniform(0.2f, 2), Uniform(0.2f, 2), Uniform(0.2f, 2), 0.0f});
        return box;
    }

    qmgl::CCollisionSphere Sphere() { return qmgl::CCollisionSphere{Point(3), Uniform(0.2f, 2)}; }

    template <typename Shape>
    Shape AxialShape()
    {
        Shape shape;
        shape.centre = Point(3);
        shape.axis = UnitVector();
        shape.halfLength = Uniform(0.2f, 2);
        shape.radius = Uniform(0.2f, 1.5f);
        return shape;
    }

    qmgl::CCollisionTriangle Triangle()
    {
        qmgl::CCollisionTriangle triangle;
        for (Vector4& v : triangle.v)
            v = Point(3);
        triangle.UpdatePlane();
        return triangle;
    }

    qmgl::CCollisionSegment Segment() { return qmgl::CCollisionSegment{Point(3), Point(3)}; }

private:
    std::mt19937 m_random;
};

}  // namespace collisiontest

#include "qmgl/effect/emitter/emitter_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "qmgl/core/resource.h"
#include "qmgl/effect/effect_random.h"

namespace {

using Math::Vector4;
using qmgl::S_EMITTER_SHAPE;

constexpr float kPi = 3.1415927f;
constexpr float kEmitterShapeTolerance = 1e-4f;
constexpr float kCubeRootError = 5e-4f;

S_EMITTER_SHAPE EmitterShapeMakeShape(int32_t kind)
{
    S_EMITTER_SHAPE shape{};
    shape.placement.r[0] = {1, 0, 0, 0};
    shape.placement.r[1] = {0, 1, 0, 0};
    shape.placement.r[2] = {0, 0, 1, 0};
    shape.placement.r[3] = {0, 0, 0, 1};
    EXPECT_TRUE(qmgl::InitEmitterShape(&shape, kind));
    return shape;
}

// A rotation about (1, 1, 1) / sqrt(3) by 0.7 radians, then a translation.
void PlaceRotated(S_EMITTER_SHAPE* shape, float scale)
{
    const float a = 0.7f;
    const float c = std::cos(a);
    const float s = std::sin(a);
    const float k = 1.0f / std::sqrt(3.0f);
    const float t = 1.0f - c;
    const float m[3][3] = {{c + k * k * t, k * k * t + k * s, k * k * t - k * s},
                           {k * k * t - k * s, c + k * k * t, k * k * t + k * s},
                           {k * k * t + k * s, k * k * t - k * s, c + k * k * t}};
    for (int r = 0; r < 3; ++r)
        shape->placement.r[r] = {m[r][0] * scale, m[r][1] * scale, m[r][2] * scale, 0};
    shape->placement.r[3] = {1.5f, -2.0f, 3.0f, 1.0f};
}

// World point back to local coordinates through a rotated placement (rows
// orthogonal, all of length `scale`).
Vector4 ToLocal(const S_EMITTER_SHAPE& shape, const Vector4& p, float scale)
{
    const Vector4 d{p.x - shape.placement.r[3].x, p.y - shape.placement.r[3].y, p.z - shape.placement.r[3].z, 0};
    Vector4 local{};
    float* out = &local.x;
    for (int r = 0; r < 3; ++r) {
        const Vector4& row = shape.placement.r[r];
        out[r] = (d.x * row.x + d.y * row.y + d.z * row.z) / (scale * scale);
    }
    local.w = 1.0f;
    return local;
}

float Azimuth(const Vector4& p)
{
    return std::atan2(p.x, p.z);
}

bool Between(float value, float low, float high)
{
    return value >= low - kEmitterShapeTolerance && value <= high + kEmitterShapeTolerance;
}

// Non-default parameters of every kind: sectors that are not whole circles.
void SetTestParameters(S_EMITTER_SHAPE* shape)
{
    float* v = shape->values;
    switch (shape->kind) {
    case qmgl::kShapeSphereSector: v[0] = 2, v[1] = 5, v[2] = -1, v[3] = 1.5f, v[4] = 0.3f, v[5] = 2.0f; break;
    case qmgl::kShapeBox: v[0] = 2, v[1] = 3, v[2] = 4; break;
    case qmgl::kShapeCylinderSector: v[0] = 1, v[1] = 3, v[2] = -2, v[3] = 1, v[4] = 4; break;
    case qmgl::kShapeSphereSurfaceSector: v[0] = 2, v[1] = -1, v[2] = 2, v[3] = 0.5f, v[4] = 1.5f; break;
    case qmgl::kShapeDiscSector: v[0] = 1, v[1] = 2, v[2] = 0.5f, v[3] = 2.5f; break;
    case qmgl::kShapeRectangle: v[0] = 3, v[1] = 1; break;
    case qmgl::kShapeCylinderSurface: v[0] = 2, v[1] = -1, v[2] = 1, v[3] = 3; break;
    case qmgl::kShapeConeSurface: v[0] = 1, v[1] = 4, v[2] = -2, v[3] = 2, v[4] = 0.6f; break;
    case qmgl::kShapeArc: v[0] = 3, v[1] = -0.5f, v[2] = 2.5f; break;
    case qmgl::kShapeLine: v[0] = 5; break;
    default: break;
    }
    qmgl::EmitterShapeUpdateCache(shape);
}

// Whether a local sample lies in the shape (surfaces and curves within the tolerance).
bool SampleInside(const S_EMITTER_SHAPE& shape, const Vector4& p)
{
    const float* v = shape.values;
    const float radius = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    const float planar = std::sqrt(p.x * p.x + p.z * p.z);
    switch (shape.kind) {
    case qmgl::kShapeSphereSector:
        // The radius goes through the effect cube root, a polynomial good to
        // a few parts in 10^4.
        return Between(radius, v[0] * (1.0f - kCubeRootError), v[1] * (1.0f + kCubeRootError)) && Between(std::acos(p.y / radius), v[4], v[5]) &&
               Between(Azimuth(p), v[2], v[3]);
    case qmgl::kShapeBox:
        return Between(std::fabs(p.x), 0, v[0] / 2) && Between(std::fabs(p.y), 0, v[1] / 2) &&
               Between(std::fabs(p.z), 0, v[2] / 2);
    case qmgl::kShapeCylinderSector:
        return Between(std::fabs(p.y), 0, v[4] / 2) && Between(planar, v[0], v[1]) && Between(Azimuth(p), v[2], v[3]);
    case qmgl::kShapeSphereSurfaceSector:
        return Between(radius, v[0], v[0]) && Between(std::acos(p.y / radius), v[3], v[4]) &&
               Between(Azimuth(p), v[1], v[2]);
    case qmgl::kShapeDiscSector:
        return Between(p.y, 0, 0) && Between(planar, v[0], v[1]) && Between(Azimuth(p), v[2], v[3]);
    case qmgl::kShapeRectangle:
        return Between(p.y, 0, 0) && Between(std::fabs(p.x), 0, v[0] / 2) && Between(std::fabs(p.z), 0, v[1] / 2);
    case qmgl::kShapeCylinderSurface:
        return Between(planar, v[0], v[0]) && Between(std::fabs(p.y), 0, v[3] / 2) && Between(Azimuth(p), v[1], v[2]);
    case qmgl::kShapeConeSurface:
        return Between(radius, v[0], v[1]) && Between(p.y, radius * std::cos(v[4]), radius * std::cos(v[4])) &&
               Between(Azimuth(p), v[2], v[3]);
    case qmgl::kShapeArc:
        return Between(p.y, 0, 0) && Between(planar, v[0], v[0]) && Between(Azimuth(p), v[1], v[2]);
    case qmgl::kShapeLine:
        return Between(p.x, 0, 0) && Between(p.z, 0, 0) && Between(std::fabs(p.y), 0, v[0] / 2);
    default:
        return Between(radius, 0, 0);
    }
}

TEST(EmitterShape, KindsHaveTheirSizesCountsAndDefaults)
{
    const int32_t dimensions[] = {3, 3, 3, 2, 2, 2, 2, 2, 1, 1, 0, 0};
    const int32_t floats[] = {11, 3, 8, 7, 7, 2, 4, 7, 3, 1, 0, 0};
    const int32_t parameters[] = {6, 3, 5, 5, 4, 2, 4, 5, 3, 1, 0, 0};
    const int32_t sizes[] = {128, 96, 112, 112, 112, 96, 96, 112, 96, 96, 80, 160};
    for (int32_t kind = 0; kind < qmgl::kEmitterShapeKindCount; ++kind) {
        S_EMITTER_SHAPE shape = EmitterShapeMakeShape(kind);
        EXPECT_EQ(shape.size, sizes[kind]) << kind;
        EXPECT_EQ(qmgl::EmitterShapeDimension(&shape), dimensions[kind]) << kind;
        EXPECT_EQ(qmgl::EmitterShapeFloatCount(&shape), floats[kind]) << kind;
        EXPECT_EQ(qmgl::EmitterShapeParameterCount(&shape), parameters[kind]) << kind;
    }
    // The sphere sector's cache of its defaults: 100^3.
    S_EMITTER_SHAPE sphere = EmitterShapeMakeShape(qmgl::kShapeSphereSector);
    EXPECT_EQ(sphere.values[6], 1000000.0f);
    EXPECT_EQ(sphere.values[7], std::cos(kPi));
    S_EMITTER_SHAPE cone = EmitterShapeMakeShape(qmgl::kShapeConeSurface);
    EXPECT_EQ(cone.values[5], 10000.0f);
    EXPECT_EQ(cone.values[6], std::cos(0.5235988f));
    S_EMITTER_SHAPE none;
    EXPECT_FALSE(qmgl::InitEmitterShape(&none, 12));
}

TEST(EmitterShape, AxisLengthsAreThoseOfThePlacementRows)
{
    S_EMITTER_SHAPE shape = EmitterShapeMakeShape(qmgl::kShapeBox);
    shape.placement.r[0] = Math::Vector4{3, 4, 0, 9};
    shape.placement.r[1] = Math::Vector4{0, 0, 2, 0};
    shape.placement.r[2] = Math::Vector4{1, 2, 2, 0};
    shape.placement.r[3] = Math::Vector4{100, 0, 0, 1};
    EXPECT_EQ(qmgl::GetShapeAxisLength(&shape, 0), 5.0f);  // w is not counted
    EXPECT_EQ(qmgl::GetShapeAxisLength(&shape, 1), 2.0f);
    EXPECT_EQ(qmgl::GetShapeAxisLength(&shape, 2), 3.0f);
    EXPECT_EQ(qmgl::GetShapeAxisLength(&shape, 3), 0.0f);
}

TEST(EmitterShape, RandomPointsLieInsideEveryKindUnderARotatedPlacement)
{
    qmgl::SetEffectRandomSeed(12345);
    constexpr int kSamples = 100000;
    std::vector<Vector4> points(kSamples);
    for (int32_t kind = 0; kind < qmgl::kEmitterShapeKindCount; ++kind) {
        S_EMITTER_SHAPE shape = EmitterShapeMakeShape(kind);
        SetTestParameters(&shape);
        PlaceRotated(&shape, 1.0f);
        qmgl::EmitterShapeRandomPoints(&shape, kSamples, points.data());
        int outside = 0;
        Vector4 first{};
        for (const Vector4& point : points) {
            EXPECT_EQ(point.w, 1.0f);
            const Vector4 local = ToLocal(shape, point, 1.0f);
            if (!SampleInside(shape, local) && outside++ == 0)
                first = local;
        }
        EXPECT_EQ(outside, 0) << "kind " << kind << ", first at (" << first.x << ", " << first.y << ", " << first.z
                              << ")";
    }
}

// Volume kinds: the share of a bounding box that Contains accepts, times the
// box, against the measure; the sampled points must fill the same region
// evenly (the share of them in the inner half of the box's x range matches
// the share of the region there).
TEST(EmitterShape, VolumeMeasuresMatchTheRegionThePointsFill)
{
    qmgl::SetEffectRandomSeed(99);
    constexpr int kSamples = 100000;
    for (int32_t kind : {qmgl::kShapeSphereSector, qmgl::kShapeBox, qmgl::kShapeCylinderSector}) {
        S_EMITTER_SHAPE shape = EmitterShapeMakeShape(kind);
        SetTestParameters(&shape);
        const float half = 5.0f;
        int inside = 0;
        int insideLeft = 0;
        uint32_t state = 7;
        for (int i = 0; i < kSamples; ++i) {
            float c[3];
            for (float& value : c) {
                state = state * 1664525u + 1013904223u;
                value = (static_cast<float>(state >> 8) / 16777216.0f * 2.0f - 1.0f) * half;
            }
            if (qmgl::EmitterShapeContains(&shape, {c[0], c[1], c[2], 1})) {
                ++inside;
                insideLeft += c[0] < 0.0f ? 1 : 0;
            }
        }
        const float boxVolume = 8.0f * half * half * half;
        const float estimate = boxVolume * static_cast<float>(inside) / kSamples;
        EXPECT_NEAR(estimate / qmgl::EmitterShapeMeasure(&shape), 1.0f, 0.05f) << "kind " << kind;

        std::vector<Vector4> points(kSamples);
        qmgl::EmitterShapeRandomPoints(&shape, kSamples, points.data());
        int left = 0;
        for (const Vector4& point : points)
            left += point.x < 0.0f ? 1 : 0;
        EXPECT_NEAR(static_cast<float>(left) / kSamples, static_cast<float>(insideLeft) / inside, 0.02f)
            << "kind " << kind;
    }
}

TEST(EmitterShape, MeasuresFollowRotationAndOnlySomeKindsFollowScale)
{
    // Kinds whose measure grows with a uniform scale s, and the power of s.
    const int powers[] = {3, 3, 3, 0, 2, 2, 0, 0, 0, 1, 0, 0};
    for (int32_t kind = 0; kind < qmgl::kEmitterShapeKindCount; ++kind) {
        S_EMITTER_SHAPE shape = EmitterShapeMakeShape(kind);
        SetTestParameters(&shape);
        const float plain = qmgl::EmitterShapeMeasure(&shape);
        PlaceRotated(&shape, 1.0f);
        EXPECT_NEAR(qmgl::EmitterShapeMeasure(&shape), plain, plain * 1e-5f) << "kind " << kind;
        PlaceRotated(&shape, 2.0f);
        EXPECT_NEAR(qmgl::EmitterShapeMeasure(&shape), plain * std::pow(2.0f, powers[kind]), plain * 1e-4f)
            << "kind " << kind;
    }
    // Closed forms of a few.
    S_EMITTER_SHAPE arc = EmitterShapeMakeShape(qmgl::kShapeArc);
    SetTestParameters(&arc);
    EXPECT_FLOAT_EQ(qmgl::EmitterShapeMeasure(&arc), 9.0f);
    S_EMITTER_SHAPE box = EmitterShapeMakeShape(qmgl::kShapeBox);
    SetTestParameters(&box);
    EXPECT_FLOAT_EQ(qmgl::EmitterShapeMeasure(&box), 24.0f);
    S_EMITTER_SHAPE point = EmitterShapeMakeShape(qmgl::kShapePoint);
    EXPECT_EQ(qmgl::EmitterShapeMeasure(&point), 1.0f);
}

TEST(EmitterShape, ContainsIsStrictOnFacesAndInclusiveOnRadii)
{
    S_EMITTER_SHAPE box = EmitterShapeMakeShape(qmgl::kShapeBox);
    box.values[0] = box.values[1] = box.values[2] = 2.0f;
    EXPECT_FALSE(qmgl::EmitterShapeContains(&box, {1.0f, 0, 0, 1}));
    EXPECT_TRUE(qmgl::EmitterShapeContains(&box, {0.999f, 0, 0, 1}));
    S_EMITTER_SHAPE sphere = EmitterShapeMakeShape(qmgl::kShapeSphereSector);
    sphere.values[0] = 1.0f;
    sphere.values[1] = 2.0f;
    qmgl::EmitterShapeUpdateCache(&sphere);
    EXPECT_TRUE(qmgl::EmitterShapeContains(&sphere, {0, 2.0f, 0, 1}));
    EXPECT_TRUE(qmgl::EmitterShapeContains(&sphere, {0, 0, -1.0f, 1}));
    EXPECT_FALSE(qmgl::EmitterShapeContains(&sphere, {0, 0, 0.5f, 1}));
    S_EMITTER_SHAPE disc = EmitterShapeMakeShape(qmgl::kShapeDiscSector);
    disc.values[1] = 2.0f;
    qmgl::EmitterShapeUpdateCache(&disc);
    EXPECT_TRUE(qmgl::EmitterShapeContains(&disc, {2.0f, 50.0f, 0, 1}));  // y is ignored
    for (int32_t kind : {3, 6, 7, 8, 10, 11}) {
        S_EMITTER_SHAPE surface = EmitterShapeMakeShape(kind);
        EXPECT_FALSE(qmgl::EmitterShapeContains(&surface, {0, 0, 0, 1})) << kind;
    }
}

TEST(EmitterShape, SectorsTestTheirAzimuthByConvexReflexOrFullRule)
{
    struct Case {
        const char* name;
        float azimuthMin;
        float azimuthMax;
        float pointAzimuth;
        bool inside;
    };
    const Case cases[] = {
        {"convex, inside", -0.5f, 0.5f, 0.2f, true},
        {"convex, beside", -0.5f, 0.5f, 1.0f, false},
        {"convex, behind", -0.5f, 0.5f, kPi, false},
        {"convex behind the axis", 2.0f, 3.0f, 2.5f, true},
        {"convex behind the axis, outside", 2.0f, 3.0f, 1.5f, false},
        {"reflex, inside", -2.5f, 2.5f, 2.0f, true},
        {"reflex, in the gap", -2.5f, 2.5f, kPi, false},
        {"just below full, in the gap", -3.1415f, 3.1415f, kPi, false},
        {"just below full, inside", -3.1415f, 3.1415f, 3.0f, true},
        {"full circle", -kPi, kPi, kPi, true},
    };
    for (const Case& c : cases) {
        S_EMITTER_SHAPE disc = EmitterShapeMakeShape(qmgl::kShapeDiscSector);
        disc.values[1] = 2.0f;
        disc.values[2] = c.azimuthMin;
        disc.values[3] = c.azimuthMax;
        qmgl::EmitterShapeUpdateCache(&disc);
        const Vector4 point{std::sin(c.pointAzimuth), 0, std::cos(c.pointAzimuth), 1};
        EXPECT_EQ(qmgl::EmitterShapeContains(&disc, point), c.inside) << c.name;
    }
}

TEST(EmitterShape, WrapBringsPointsInFromTheOppositeSide)
{
    struct Case {
        const char* name;
        int32_t kind;
        Vector4 point;
        Vector4 expected;
    };
    const Case cases[] = {
        {"box", qmgl::kShapeBox, {1.2f, 0.1f, 0, 1}, {-0.8f, 0.1f, 0, 1}},
        {"rectangle", qmgl::kShapeRectangle, {1.2f, 0, 0.1f, 1}, {-0.8f, 0, -0.1f, 1}},
        {"line", qmgl::kShapeLine, {3, -1.5f, 4, 1}, {3, 0.5f, 4, 1}},
        {"disc outside", qmgl::kShapeDiscSector, {0, 7, 2.5f, 1}, {0, 7, -1.5f, 1}},
        {"disc inside the hole", qmgl::kShapeDiscSector, {0.5f, 0, 0, 1}, {-1.5f, 0, 0, 1}},
        {"arc unchanged", qmgl::kShapeArc, {9, 8, 7, 1}, {9, 8, 7, 1}},
    };
    for (const Case& c : cases) {
        S_EMITTER_SHAPE shape = EmitterShapeMakeShape(c.kind);
        float* v = shape.values;
        if (c.kind == qmgl::kShapeBox)
            v[0] = v[1] = v[2] = 2.0f;
        if (c.kind == qmgl::kShapeRectangle)
            v[0] = v[1] = 2.0f;
        if (c.kind == qmgl::kShapeLine)
            v[0] = 2.0f;
        if (c.kind == qmgl::kShapeDiscSector)
            v[0] = 1.0f, v[1] = 2.0f;
        qmgl::EmitterShapeUpdateCache(&shape);
        Vector4 out{};
        qmgl::EmitterShapeWrap(&shape, &out, c.point);
        EXPECT_NEAR(out.x, c.expected.x, 1e-6f) << c.name;
        EXPECT_NEAR(out.y, c.expected.y, 1e-6f) << c.name;
        EXPECT_NEAR(out.z, c.expected.z, 1e-6f) << c.name;
        EXPECT_EQ(out.w, c.expected.w) << c.name;
    }
}

TEST(EmitterShape, ABadKindOrSizeInstallsNoRowAndAnswersAsAPoint)
{
    struct Case {
        const char* name;
        int32_t kind;
        int32_t size;
    };
    const Case cases[] = {{"kind 12", 12, 96}, {"kind -1", -1, 96}, {"box of a sphere's size", 1, 128},
                          {"sphere of a box's size", 0, 96}};
    for (const Case& c : cases) {
        S_EMITTER_SHAPE shape = EmitterShapeMakeShape(qmgl::kShapeBox);
        shape.placement.r[3] = {4, 5, 6, 1};
        shape.kind = c.kind;
        shape.size = c.size;
        EXPECT_FALSE(qmgl::RebindEmitterShape(&shape)) << c.name;
        EXPECT_EQ(shape.row, nullptr) << c.name;
        Vector4 points[3];
        qmgl::EmitterShapeRandomPoints(&shape, 3, points);
        for (const Vector4& p : points)
            EXPECT_TRUE(p.x == 4 && p.y == 5 && p.z == 6 && p.w == 1) << c.name;
        EXPECT_EQ(qmgl::EmitterShapeDimension(&shape), 0) << c.name;
        EXPECT_EQ(qmgl::EmitterShapeMeasure(&shape), 1.0f) << c.name;
        EXPECT_EQ(qmgl::EmitterShapeFloatCount(&shape), 0) << c.name;
    }
    S_EMITTER_SHAPE good = EmitterShapeMakeShape(qmgl::kShapeBox);
    good.row = nullptr;
    EXPECT_TRUE(qmgl::RebindEmitterShape(&good));
    EXPECT_EQ(good.row, &qmgl::EmitterShapeTable[qmgl::kShapeBox]);
}

TEST(EmitterShape, PointWithResourcesCountsItsTwoReferences)
{
    struct Texture final : qmgl::CResource {
        void Destroy() override { ++destroyed; }
        int destroyed = 0;
    } a, b;
    a.SetReferenceCount(1);
    b.SetReferenceCount(1);
    S_EMITTER_SHAPE shape = EmitterShapeMakeShape(qmgl::kShapePointWithResources);
    qmgl::CResource* pointers[2] = {&a, &b};
    std::memcpy(shape.values, pointers, sizeof(pointers));
    EXPECT_EQ(qmgl::EmitterShapeAddRefResources(&shape), &b);
    EXPECT_EQ(a.GetReferenceCount(), 2);
    EXPECT_EQ(b.GetReferenceCount(), 2);
    qmgl::EmitterShapeReleaseResources(&shape);
    EXPECT_EQ(a.GetReferenceCount(), 1);
    qmgl::CResource* cleared[2] = {&a, &a};
    std::memcpy(cleared, shape.values, sizeof(cleared));
    EXPECT_EQ(cleared[0], nullptr);
    EXPECT_EQ(cleared[1], nullptr);
    // Other kinds hold nothing.
    S_EMITTER_SHAPE box = EmitterShapeMakeShape(qmgl::kShapeBox);
    EXPECT_EQ(qmgl::EmitterShapeAddRefResources(&box), nullptr);
}

}  // namespace

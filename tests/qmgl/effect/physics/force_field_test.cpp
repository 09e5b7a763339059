#include "qmgl/effect/physics/force_field.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "qmgl/effect/module/particle_field.h"
#include "qmgl/effect/value_source.h"
#include "support/effect/effect_data_writer.h"
#include "support/effect/physics_rig.h"

namespace {

using Math::Vector4;
using testsupport::EffectRecordImage;
using testsupport::ForceFieldSpec;
using testsupport::Vec4;

Vector4 FfEval(EffectRecordImage& image, size_t at, const Vector4& p)
{
    Vector4 out{};
    qmgl::EvaluateForceField(image.At(at), &out, p);
    return out;
}

void FfExpectVector(const Vector4& got, const Vector4& want, float tolerance, const std::string& what)
{
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
    EXPECT_NEAR(got.w, want.w, tolerance) << what;
}

TEST(ForceFieldTest, AnalyticKindsGiveTheirValuesInsideAndOutside)
{
    struct Case {
        const char* name;
        ForceFieldSpec field;
        Vector4 p;
        Vector4 want;
    };
    const Case cases[] = {
        {"point source outside Rmin", {2, {1, 2, 3, 0}, {}, {}, 1, 8}, {1, 2, 5, 1}, {0, 0, 2, 1}},
        {"point source inside Rmin", {2, {1, 2, 3, 0}, {}, {}, 1, 8}, {1, 2, 3.5f, 0}, {0, 0, 4, 0}},
        {"dipole outside", {3, {}, {0, 0, 1, 0}, {}, 1, 1}, {0, 0, 2, 0}, {0, 0, 0.25f, 0}},
        {"dipole on its core sphere", {3, {}, {0, 0, 1, 0}, {}, 1, 1}, {0, 0, 1, 0}, {0, 0, 2, 0}},
        {"vortex", {6, {}, {0, 1, 0, 0}, {}, 1, 4}, {2, 0, 0, 0}, {0, 0, -2, 0}},
        {"uniform", {1, {1, -2, 3, 4}}, {9, 9, 9, 9}, {1, -2, 3, 4}},
    };
    for (const Case& c : cases) {
        EffectRecordImage image(256);
        testsupport::WriteForceFieldLeaf(image, 0, c.field);
        FfExpectVector(FfEval(image, 0, c.p), c.want, 1e-6f, c.name);
    }
}

// A zero minimum with the position on the centre or the axis: the zero
// vector instead of a division by zero.
TEST(ForceFieldTest, ZeroMinimumOnTheCentreOrAxisGivesZero)
{
    struct Case {
        const char* name;
        ForceFieldSpec field;
        Vector4 p;
    };
    const Case cases[] = {
        {"point source", {2, {1, 1, 1, 0}, {}, {}, 0, 5}, {1, 1, 1, 0}},
        {"dipole", {3, {1, 1, 1, 0}, {0, 0, 1, 0}, {}, 0, 5}, {1, 1, 1, 0}},
        {"line source", {4, {}, {0, 1, 0, 0}, {}, 0, 5}, {0, 3, 0, 0}},
        {"line dipole", {5, {}, {0, 1, 0, 0}, {1, 0, 0, 0}, 0, 5}, {0, 3, 0, 0}},
        {"vortex", {6, {}, {0, 1, 0, 0}, {}, 0, 5}, {0, 3, 0, 0}},
        {"swirl", {9, {}, {0, 1, 0, 0}, {}, 0, 5, 1, 1}, {0, 3, 0, 0}},
    };
    for (const Case& c : cases) {
        EffectRecordImage image(256);
        testsupport::WriteForceFieldLeaf(image, 0, c.field);
        FfExpectVector(FfEval(image, 0, c.p), {}, 0.0f, c.name);
    }
}

// --- the formulas in double, for random points ---------------------------------

using FfD4 = std::array<double, 4>;
FfD4 FfToD(const Vec4& v) { return {v[0], v[1], v[2], v[3]}; }
FfD4 FfSub(const FfD4& a, const FfD4& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2], a[3] - b[3]}; }
FfD4 FfScale(const FfD4& a, double s) { return {a[0] * s, a[1] * s, a[2] * s, a[3] * s}; }
FfD4 FfAdd(const FfD4& a, const FfD4& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]}; }
double FfDot3(const FfD4& a, const FfD4& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
FfD4 FfCross(const FfD4& a, const FfD4& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0], 0.0};
}
FfD4 FfPerp(const FfD4& d, const FfD4& a)
{
    const double m = FfDot3(d, a);
    return {d[0] - a[0] * m, d[1] - a[1] * m, d[2] - a[2] * m, d[3]};
}

FfD4 FfReference(const ForceFieldSpec& f, const FfD4& p)
{
    const FfD4 c = FfToD(f.c), a = FfToD(f.a), m = FfToD(f.m);
    const double s = f.strength, mn = f.minimum;
    const FfD4 d = FfSub(p, c);
    switch (f.kind % 10) {
    case 1:
        return c;
    case 2: {
        const double r2 = FfDot3(d, d);
        return FfScale(d, r2 > mn * mn ? s / (std::sqrt(r2) * r2) : s / (mn * mn * mn));
    }
    case 3: {
        const double r2 = FfDot3(d, d), e = FfDot3(d, a);
        const double k = s / (std::sqrt(r2) * r2);
        return FfSub(FfScale(d, 3 * k * e / r2), FfScale(a, k));
    }
    case 4: {
        const FfD4 q = FfPerp(d, a);
        const double r2 = FfDot3(q, q);
        return FfScale(q, mn < r2 ? s / r2 : s / mn);
    }
    case 5: {
        const FfD4 q = FfPerp(d, a);
        const double r2 = FfDot3(q, q), t = FfDot3(q, m);
        const double sr = s / r2;
        return FfSub(FfScale(q, 2 * sr * t / r2), FfScale(m, sr));
    }
    case 6: {
        FfD4 v = FfCross(a, d);
        const double ff = FfDot3(v, v);
        v = FfScale(v, mn < ff ? s / ff : s / mn);
        v[3] = 0.0;
        return v;
    }
    case 9: {
        const FfD4 q = FfPerp(d, a);
        const double r2 = FfDot3(q, q);
        const double o = mn < r2 ? 1 / r2 : 1 / mn;
        return FfAdd(FfAdd(FfScale(FfCross(a, d), o * s), FfScale(q, o * f.radial)), FfScale(a, std::sqrt(r2) * o * f.axial));
    }
    }
    return {};
}

Vec4 FfRandomVec(std::mt19937& rng, float range, float w)
{
    std::uniform_real_distribution<float> u(-range, range);
    return {u(rng), u(rng), u(rng), w};
}
Vec4 FfRandomUnit(std::mt19937& rng)
{
    Vec4 v = FfRandomVec(rng, 1, 0);
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / l, v[1] / l, v[2] / l, 0};
}

// Every leaf kind but the noise kinds, plain and weighted, at 100 random
// points well outside its minimum, against the formulas in double.
TEST(ForceFieldTest, LeafKindsMatchADoubleEvaluationAtRandomPoints)
{
    std::mt19937 rng(127);
    constexpr float kWeight = 0.75f;
    for (int32_t kind : {1, 2, 3, 4, 5, 6, 9, 11, 12, 13, 14, 15, 16, 19}) {
        for (int i = 0; i < 100; ++i) {
            ForceFieldSpec f{kind, FfRandomVec(rng, 3, 0.5f), FfRandomUnit(rng), FfRandomVec(rng, 2, 0.25f), 0.5f, 3.0f,
                             -1.5f, 0.7f};
            if (kind % 10 == 1)
                f.c = FfRandomVec(rng, 3, 0.5f);
            FfD4 p{};
            double r2 = 0;
            do {
                const Vec4 v = FfRandomVec(rng, 8, 1.0f);
                p = FfToD(v);
                const FfD4 d = FfSub(p, FfToD(f.c));
                const FfD4 q = (kind % 10 >= 4) ? FfPerp(d, FfToD(f.a)) : d;
                r2 = (kind % 10 == 6) ? FfDot3(FfCross(FfToD(f.a), d), FfCross(FfToD(f.a), d)) : FfDot3(q, q);
            } while (r2 < 4.0 * (kind % 10 == 2 || kind % 10 == 3 ? f.minimum * f.minimum : f.minimum));
            EffectRecordImage image(512);
            testsupport::WriteForceFieldLeaf(image, 0, f);
            double w = 1.0;
            if (kind >= 10) {
                testsupport::WriteConstantWeight(image, 256, 0, kWeight,
                                                 &qmgl::ParticleFieldTable[qmgl::kFieldScalar]);
                w = kWeight;
            }
            const FfD4 want = FfScale(FfReference(f, p), w);
            const Vector4 got =
                FfEval(image, 0, {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]),
                                static_cast<float>(p[3])});
            const double length = std::sqrt(FfDot3(want, want) + want[3] * want[3]);
            const double error = std::sqrt((got.x - want[0]) * (got.x - want[0]) + (got.y - want[1]) * (got.y - want[1]) +
                                           (got.z - want[2]) * (got.z - want[2]) + (got.w - want[3]) * (got.w - want[3]));
            ASSERT_LE(error, 1e-5 * length + 1e-12) << "kind " << kind << " point " << i;
        }
    }
}

TEST(ForceFieldTest, AZeroWeightSkipsTheFormulaAndANaNWeightDoesNot)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float weight;
        bool nan;
    };
    for (const Case c : {Case{0.0f, false}, Case{std::numeric_limits<float>::quiet_NaN(), true}}) {
        EffectRecordImage image(256);
        testsupport::WriteForceFieldLeaf(image, 0, {11, {inf, 0, 0, 0}});
        testsupport::WriteConstantWeight(image, 128, 0, c.weight, &qmgl::ParticleFieldTable[qmgl::kFieldScalar]);
        const Vector4 v = FfEval(image, 0, {1, 2, 3, 1});
        if (c.nan) {
            EXPECT_TRUE(std::isnan(v.x));
        } else {
            EXPECT_EQ(v.x, 0.0f);
            EXPECT_EQ(v.y, 0.0f);
        }
    }
}

// A locator turned 90 degrees about z and moved: the children's sum is
// rotated back into world axes, never translated.
TEST(ForceFieldTest, CompositesSumTheirChildrenInTheLocatorFrame)
{
    EffectRecordImage image(1024);
    testsupport::WriteForceFieldComposite(image, 0, qmgl::kFieldComposite, {});
    EXPECT_TRUE(testsupport::Near4(FfEval(image, 0, {1, 2, 3, 1}), {}, 0.0f)) << "no children";

    const float toWorld[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    const float toLocal[16] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, -6, 5, -7, 1};
    testsupport::WriteMatrixLocator(image, 256, toWorld, toLocal);
    testsupport::WriteForceFieldComposite(image, 64, qmgl::kFieldComposite, {128}, 256);
    testsupport::WriteForceFieldLeaf(image, 128, {1, {1, 0, 0, 0.5f}});
    EXPECT_TRUE(testsupport::Near4(FfEval(image, 64, {1, 2, 3, 1}), {0, 1, 0, 0.5f}, 1e-6f));

    // A point source child sees the point in local space.
    testsupport::WriteForceFieldLeaf(image, 128, {2, {0, 0, 0, 1}, {}, {}, 0.1f, 1.0f});
    const Vector4 world{6, 6, 7, 1};  // local (0, -1, 0, 0)
    const Vector4 v = FfEval(image, 64, world);
    EXPECT_TRUE(testsupport::Near4(v, {1, 0, 0, 0}, 1e-5f)) << v.x << " " << v.y << " " << v.z << " " << v.w;
}

TEST(ForceFieldTest, ResetRestoresTheInitialCopyAndUpdateAdvancesTimes)
{
    EffectRecordImage image(1024);
    testsupport::WriteForceFieldComposite(image, 0, qmgl::kFieldComposite, {128, 256});
    testsupport::WriteForceFieldLeaf(image, 128, {2, {1, 2, 3, 0}, {}, {}, 1, 8});
    testsupport::WriteForceFieldLeaf(image, 256, {9, {1, 1, 1, 1}, {0, 1, 0, 0}, {}, 2, 3, 4, 5});
    image.PutVec(128 + 32, {9, 9, 9, 9});  // animated current values
    image.Put<float>(128 + 68, 100.0f);
    image.Put<float>(256 + 108, -1.0f);
    image.Put<float>(16, 7.0f);
    qmgl::ResetForceField(image.At(0));
    EXPECT_EQ(image.GetVec(128 + 32), (Vec4{1, 2, 3, 0}));
    EXPECT_EQ(image.Get<float>(128 + 68), 8.0f);
    EXPECT_EQ(image.Get<float>(256 + 108), 5.0f);
    for (size_t node : {0, 128, 256}) {
        EXPECT_EQ(image.Get<float>(node + 16), 0.0f) << node;
        EXPECT_EQ(image.Get<int32_t>(node + 8), 1) << node;
    }
    qmgl::UpdateForceField(image.At(0), 0.25f);
    qmgl::UpdateForceField(image.At(0), 0.5f);
    for (size_t node : {0, 128, 256})
        EXPECT_FLOAT_EQ(image.Get<float>(node + 16), 0.75f) << node;
}

qmgl::S_EFFECT_VALUE_SOURCE FfWordSource(int32_t kind, uint32_t value)
{
    qmgl::S_EFFECT_VALUE_SOURCE source{};
    source.kind = kind;
    source.code = qmgl::MakeValueCode(qmgl::kValueTypeRaw, 4);
    source.value.u32 = value;
    return source;
}

TEST(ForceFieldTest, ValueMessagesWriteLocatorSelectorsUnlessLocked)
{
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    constexpr uint32_t kValueMessage = 6;
    for (int32_t kind = 17; kind <= 20; ++kind) {
        EffectRecordImage image(1024);
        testsupport::WriteMatrixLocator(image, 256, identity, identity);
        testsupport::WriteForceFieldComposite(image, 0, qmgl::kFieldComposite, {}, 256);
        const auto source = FfWordSource(kind, 3);
        qmgl::HandleForceFieldMessage(image.At(0), kValueMessage, &source);
        const size_t selector = 256 + 224 + 4 * static_cast<size_t>(kind - 17);
        EXPECT_EQ(image.Get<int32_t>(selector), 3) << kind;

        image.Put<int32_t>(selector, -1);
        image.Put<int32_t>(40, 1);  // locked
        qmgl::HandleForceFieldMessage(image.At(0), kValueMessage, &source);
        EXPECT_EQ(image.Get<int32_t>(selector), -1) << kind;
    }
    // Other kinds and nodes without a locator: nothing is written.
    EffectRecordImage image(1024);
    testsupport::WriteForceFieldComposite(image, 0, qmgl::kFieldComposite, {});
    const auto before = image.Get<std::array<uint8_t, 64>>(0);
    const auto source = FfWordSource(17, 3);
    qmgl::HandleForceFieldMessage(image.At(0), kValueMessage, &source);
    EXPECT_EQ((image.Get<std::array<uint8_t, 64>>(0)), before);

    // Message byte 1 resets.
    testsupport::WriteForceFieldLeaf(image, 128, {1, {1, 2, 3, 4}});
    image.PutVec(128 + 32, {0, 0, 0, 0});
    qmgl::HandleForceFieldMessage(image.At(128), 1, nullptr);
    EXPECT_EQ(image.GetVec(128 + 32), (Vec4{1, 2, 3, 4}));
    EXPECT_EQ(image.Get<int32_t>(128 + 8), 1);
}

TEST(ForceFieldTest, ValidationRefusesNodesThatReachOutside)
{
    struct Case {
        const char* name;
        void (*build)(EffectRecordImage&);
        bool valid;
    };
    const Case cases[] = {
        {"composite with a leaf", [](EffectRecordImage& i) {
             testsupport::WriteForceFieldComposite(i, 64, 0, {256});
             testsupport::WriteForceFieldLeaf(i, 256, {2});
         }, true},
        {"kind 20", [](EffectRecordImage& i) { i.Put<int32_t>(64 + 4, 20); }, false},
        {"leaf past the end", [](EffectRecordImage& i) {
             testsupport::WriteForceFieldComposite(i, 64, 0, {960});
             testsupport::WriteForceFieldLeaf(i, 960, {2});
         }, false},
        {"child links to itself for ever", [](EffectRecordImage& i) {
             testsupport::WriteForceFieldComposite(i, 64, 0, {64});
         }, false},
        {"block that holds the node", [](EffectRecordImage& i) {
             testsupport::WriteForceFieldComposite(i, 64, 0, {}, 0, 0 + 8);
         }, true},
        {"block after the node", [](EffectRecordImage& i) {
             testsupport::WriteForceFieldComposite(i, 64, 0, {}, 0, 512);
         }, false},
        {"weighted leaf with its weight outside", [](EffectRecordImage& i) {
             testsupport::WriteForceFieldLeaf(i, 64, {12});
             i.Link(64 + 28, 4000);
         }, false},
        // Every kind installs a linked weight node, weighted or not.
        {"unweighted leaf with a weight link outside", [](EffectRecordImage& i) {
             testsupport::WriteForceFieldLeaf(i, 64, {2});
             i.Link(64 + 28, 4000);
         }, false},
        {"weighted leaf with a constant weight", [](EffectRecordImage& i) {
             testsupport::WriteForceFieldLeaf(i, 64, {12});
             testsupport::WriteConstantWeight(i, 512, 64, 0.5f, nullptr);
         }, true},
        {"weighted leaf whose weight holds a row word of the data", [](EffectRecordImage& i) {
             testsupport::WriteForceFieldLeaf(i, 64, {12});
             testsupport::WriteConstantWeight(i, 512, 64, 0.5f, reinterpret_cast<const void*>(uintptr_t{0x1000}));
         }, false},
        {"weighted leaf whose weight is of kind 8", [](EffectRecordImage& i) {
             testsupport::WriteForceFieldLeaf(i, 64, {12});
             testsupport::WriteConstantWeight(i, 512, 64, 0.5f, nullptr);
             i.Put<int32_t>(512 + 4, 8);
         }, false},
    };
    for (const Case& c : cases) {
        EffectRecordImage image(1024);
        c.build(image);
        EXPECT_EQ(qmgl::ValidateForceField(image.At(64), image.Begin(), image.End()), c.valid) << c.name;
    }
}

// Every evaluation walks a tree path by path: composites that list the next
// level twice, level after level, make 2^(n+1) - 1 visits (2^33 at the
// depth limit, in the check as in every evaluation). Trees within the node
// bound pass and sum every path's leaf; past it they are refused.
TEST(ForceFieldTest, TreesThatMultiplyPastTheNodeBoundAreRefused)
{
    auto build = [](EffectRecordImage& image, uint32_t levels, uint32_t fanOut) {
        const size_t nodeBytes = (48 + 4 * size_t{fanOut} + 63) / 64 * 64;
        for (uint32_t k = 0; k < levels; ++k)
            testsupport::WriteForceFieldComposite(image, k * nodeBytes, 0,
                                                  std::vector<size_t>(fanOut, (k + 1) * nodeBytes));
        testsupport::WriteForceFieldLeaf(image, levels * nodeBytes, {1, {1, 0, 0, 0}});
    };
    struct Case {
        const char* name;
        uint32_t levels;
        uint32_t fanOut;
        bool valid;
    };
    const Case cases[] = {
        {"seven levels of two (255 visits)", 7, 2, true},
        {"eight levels of two (511 visits)", 8, 2, false},
        {"one composite, 255 children", 1, 255, true},
        {"one composite, 256 children", 1, 256, false},
    };
    for (const Case& c : cases) {
        EffectRecordImage image(4096);
        build(image, c.levels, c.fanOut);
        EXPECT_EQ(qmgl::ValidateForceField(image.At(0), image.Begin(), image.End()), c.valid) << c.name;
        if (!c.valid)
            continue;
        float paths = 1.0f;
        for (uint32_t k = 0; k < c.levels; ++k)
            paths *= static_cast<float>(c.fanOut);
        FfExpectVector(FfEval(image, 0, {}), {paths, 0, 0, 0}, 0.0f, c.name);
    }
}

}  // namespace

#include "qmgl/effect/physics/particle_collider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "qmgl/core/math/quaternion_ops.h"
#include "support/effect/counting_collision_provider.h"
#include "support/effect/effect_data_writer.h"

namespace {

using Math::Matrix44;
using Math::Vector4;
using testsupport::EffectRecordImage;

using InitFn = void (*)(uint8_t*);
constexpr InitFn kInits[qmgl::kParticleColliderKindCount] = {qmgl::InitColliderBox, qmgl::InitColliderSphere,
                                                               qmgl::InitColliderCylinder, qmgl::InitColliderCapsule,
                                                               qmgl::InitColliderSizeOnly};

TEST(ParticleColliderTest, DefaultsGiveTheirSizes)
{
    struct Case {
        int32_t kind;
        int32_t count;
        float sizes[4];  // i = 0, 1, 2, 3
    };
    const Case cases[] = {
        {qmgl::kColliderBox, 3, {10, 10, 10, 0}},   {qmgl::kColliderSphere, 1, {10, 10, 10, 10}},
        {qmgl::kColliderCylinder, 2, {10, 10, 0, 0}}, {qmgl::kColliderCapsule, 2, {10, 10, 0, 0}},
        {qmgl::kColliderSizeOnly, 1, {10, 10, 10, 10}},
    };
    for (const Case& c : cases) {
        EffectRecordImage image(128);
        kInits[c.kind](image.At(0));
        EXPECT_EQ(image.Get<int32_t>(0), qmgl::kColliderRecordBytes[c.kind]) << c.kind;
        EXPECT_EQ(qmgl::GetColliderSizeCount(image.At(0)), c.count) << c.kind;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(qmgl::GetColliderSize(image.At(0), i), c.sizes[i]) << c.kind << " size " << i;
    }
}

TEST(ParticleColliderTest, SetTransformPlacesTheShape)
{
    EffectRecordImage image(128);
    qmgl::InitColliderBox(image.At(0));
    Matrix44 m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {3, 4, 5, 1}}};
    qmgl::SetColliderTransform(image.At(0), m);
    EXPECT_EQ(image.GetVec(16), (testsupport::Vec4{3, 4, 5, 0}));
    EXPECT_EQ(image.GetVec(32), (testsupport::Vec4{1, 0, 0, 0}));
    EXPECT_EQ(image.GetVec(48), (testsupport::Vec4{0, 1, 0, 0}));
    EXPECT_EQ(image.GetVec(64), (testsupport::Vec4{0, 0, 1, 0}));

    qmgl::InitColliderCylinder(image.At(0));
    // Second row (-1, 0, 0): a quarter turn about z.
    m = {{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    qmgl::SetColliderTransform(image.At(0), m);
    const testsupport::Vec4 axis = image.GetVec(32);
    EXPECT_NEAR(axis[0], -1.0f, 1e-6f);
    EXPECT_NEAR(axis[1], 0.0f, 1e-6f);
    EXPECT_NEAR(axis[2], 0.0f, 1e-6f);
    EXPECT_EQ(axis[3], 0.0f);
}

Matrix44 RandomPlacement(std::mt19937& rng)
{
    std::normal_distribution<float> n(0.0f, 1.0f);
    Math::Quaternion q{n(rng), n(rng), n(rng), n(rng)};
    q = Math::QuaternionNormalize(q);
    Matrix44 m;
    Math::MatrixFromQuaternion(&m, q);
    m.r[3] = {n(rng) * 10, n(rng) * 10, n(rng) * 10, 1};
    return m;
}

TEST(ParticleColliderTest, GetTransformGivesBackWhatSetTransformTook)
{
    std::mt19937 rng(1127);
    for (int i = 0; i < 1000; ++i) {
        const Matrix44 m = RandomPlacement(rng);
        for (int32_t kind = 0; kind < qmgl::kParticleColliderKindCount - 1; ++kind) {
            EffectRecordImage image(128);
            kInits[kind](image.At(0));
            qmgl::SetColliderTransform(image.At(0), m);
            Matrix44 out;
            qmgl::GetColliderTransform(image.At(0), &out);
            auto near = [](const Vector4& a, const Vector4& b) {
                return std::fabs(a.x - b.x) <= 1e-5f && std::fabs(a.y - b.y) <= 1e-5f && std::fabs(a.z - b.z) <= 1e-5f;
            };
            const Vector4 t{m.r[3].x, m.r[3].y, m.r[3].z, 1};
            ASSERT_TRUE(std::fabs(out.r[3].x - t.x) <= 1e-4f && std::fabs(out.r[3].y - t.y) <= 1e-4f &&
                        std::fabs(out.r[3].z - t.z) <= 1e-4f)
                << "kind " << kind << " case " << i;
            if (kind == qmgl::kColliderBox) {
                for (int row = 0; row < 3; ++row)
                    ASSERT_TRUE(near(out.r[row], m.r[row])) << "box row " << row << " case " << i;
            } else if (kind != qmgl::kColliderSphere) {
                ASSERT_TRUE(near(out.r[1], m.r[1])) << "axis of kind " << kind << " case " << i << ": " << out.r[1].x << " " << out.r[1].y << " " << out.r[1].z << " want " << m.r[1].x << " " << m.r[1].y << " " << m.r[1].z;
            }
        }
    }
}

TEST(ParticleColliderTest, EachShapeCallsItsOwnProviderOperation)
{
    testsupport::CountingCollisionProvider provider;
    const char* expected[] = {"box", "sphere", "cylinder", "capsule"};
    for (int32_t kind = 0; kind < qmgl::kParticleColliderKindCount; ++kind) {
        EffectRecordImage image(128);
        kInits[kind](image.At(0));
        provider.calls.clear();
        void* object = qmgl::CreateColliderObject(image.At(0), &provider);
        if (kind == qmgl::kColliderSizeOnly) {
            EXPECT_EQ(object, nullptr);
            EXPECT_TRUE(provider.calls.empty()) << "size only called the provider";
            continue;
        }
        ASSERT_EQ(provider.calls.size(), 1u) << kind;
        EXPECT_EQ(provider.calls[0].operation, expected[kind]);
        EXPECT_EQ(provider.calls[0].shape, image.At(16));
        EXPECT_NE(object, nullptr);
        EXPECT_EQ(qmgl::CreateColliderObject(image.At(0), nullptr), nullptr) << "no provider";
    }
}

TEST(ParticleColliderTest, RowsAreInstalledOnlyForKnownKindsAndWholeRecords)
{
    EffectRecordImage image(128);
    qmgl::InitColliderCapsule(image.At(0));
    EXPECT_TRUE(qmgl::InstallColliderRow(image.At(0)));
    EXPECT_EQ(image.Get<const void*>(8), &qmgl::ParticleColliderTable[qmgl::kColliderCapsule]);
    image.Put<int32_t>(4, 5);
    EXPECT_FALSE(qmgl::InstallColliderRow(image.At(0)));
    EXPECT_EQ(image.Get<const void*>(8), nullptr);
    image.Put<int32_t>(4, qmgl::kColliderBox);  // a box needs 96 bytes, the record says 64
    EXPECT_FALSE(qmgl::InstallColliderRow(image.At(0)));
    EXPECT_FALSE(qmgl::ValidateParticleCollider(image.At(0), 128));
    image.Put<int32_t>(0, 96);
    EXPECT_TRUE(qmgl::ValidateParticleCollider(image.At(0), 128));
    EXPECT_FALSE(qmgl::ValidateParticleCollider(image.At(0), 95));
}

}  // namespace

#include "qmgl/effect/physics/field_sampler.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/effect/physics/force_field.h"
#include "support/effect/physics_rig.h"

namespace {

using Math::Matrix44;
using Math::Vector4;
using testsupport::PhysicsRig;

constexpr size_t kFsSamplerAt = PhysicsRig::kRecordsAt;
constexpr size_t kFsNodeAt = PhysicsRig::kRecordsAt + 256;
constexpr size_t kFsNode2At = PhysicsRig::kRecordsAt + 512;

Matrix44 FsRows(const std::array<float, 16>& v)
{
    Matrix44 m;
    for (int i = 0; i < 4; ++i)
        m.r[i] = {v[4 * i], v[4 * i + 1], v[4 * i + 2], v[4 * i + 3]};
    return m;
}
// A rotation with a scale and a translation, and a second rotation.
const Matrix44 kFsFollowWorldToLocal = FsRows({0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1});
const Matrix44 kFsOrientation = FsRows({1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 9, 9, 9, 1});

Vector4 FsRot3(const Vector4& v, const Matrix44& m)
{
    return {v.x * m.r[0].x + v.y * m.r[1].x + v.z * m.r[2].x, v.x * m.r[0].y + v.y * m.r[1].y + v.z * m.r[2].y,
            v.x * m.r[0].z + v.y * m.r[1].z + v.z * m.r[2].z, v.w};
}
Vector4 FsField(PhysicsRig& rig, size_t node, const Vector4& p)
{
    Vector4 v{};
    qmgl::EvaluateForceField(rig.Record(node), &v, p);
    return v;
}
Vector4 FsSample(PhysicsRig& rig)
{
    Vector4 v{};
    qmgl::ApplyFieldSampler(rig.Record(kFsSamplerAt), rig.View(), &v);
    return v;
}

struct FsSamplerRig {
    PhysicsRig rig;
    testsupport::FakeFollowedObject followed;
    Vector4 position{1, 2, 3, 1};
    Vector4 world{-2, 0.5f, 4, 1};
    FsSamplerRig()
    {
        rig.SetVec(PhysicsRig::L::kPosition, position);
        rig.SetVec(PhysicsRig::L::kWorldPosition, world);
        rig.SetMatrix(PhysicsRig::L::kOrientation, kFsOrientation);
        followed.SetWorldToLocal(reinterpret_cast<const float*>(&kFsFollowWorldToLocal));
        rig.Follow(followed.bytes);
        testsupport::WriteForceFieldLeaf(rig.image, kFsNodeAt, {2, {0.5f, 0, 0, 0}, {}, {}, 0.1f, 2.0f});
        testsupport::WriteForceFieldLeaf(rig.image, kFsNode2At, {1, {0, 1, 2, 3}});
    }
};

TEST(FieldSamplerTest, SingleNodeKindsAreExplicitMatrixProducts)
{
    FsSamplerRig s;
    const Vector4 atWorld = FsField(s.rig, kFsNodeAt, s.world);
    const Vector4 wantFollow = FsRot3(atWorld, kFsFollowWorldToLocal);
    const Vector4 local = qmgl::Transform4(s.world, kFsFollowWorldToLocal);
    struct Case {
        int16_t kind;
        Vector4 want;
    };
    const Case cases[] = {
        {0, FsField(s.rig, kFsNodeAt, s.position)},
        {1, wantFollow},
        {2, FsRot3(atWorld, kFsOrientation)},
        {3, FsRot3(wantFollow, kFsOrientation)},
        {9, FsRot3(FsField(s.rig, kFsNodeAt, local), kFsOrientation)},
    };
    for (const Case& c : cases) {
        testsupport::WriteNodeSampler(s.rig.image, kFsSamplerAt, c.kind, kFsNodeAt);
        EXPECT_TRUE(testsupport::Near4(FsSample(s.rig), c.want, 1e-5f)) << "kind " << c.kind;
    }
}

TEST(FieldSamplerTest, ListKindsSumListAUnrotatedAndRotateTheRest)
{
    FsSamplerRig s;
    const Vector4 a = FsField(s.rig, kFsNodeAt, s.position);
    testsupport::WriteListSampler(s.rig.image, kFsSamplerAt, 4, 1, 1, 1, {kFsNodeAt});
    EXPECT_TRUE(testsupport::Near4(FsSample(s.rig), a, 1e-6f)) << "endA = endC";

    testsupport::WriteListSampler(s.rig.image, kFsSamplerAt, 5, 1, 2, 2, {kFsNodeAt, kFsNode2At});
    const Vector4 b = FsRot3(FsField(s.rig, kFsNode2At, s.world), kFsOrientation);
    EXPECT_TRUE(testsupport::Near4(FsSample(s.rig), {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}, 1e-5f));
}

TEST(FieldSamplerTest, FollowLocatorKindsUseTheFollowedFrameAndWriteNoNode)
{
    FsSamplerRig s;
    const Matrix44 toWorld = FsRows({0, 0.5f, 0, 0, -0.5f, 0, 0, 0, 0, 0, 0.5f, 0, 7, 7, 7, 1});
    s.followed.SetMatrix(reinterpret_cast<const float*>(&toWorld));
    constexpr size_t kCompositeAt = PhysicsRig::kRecordsAt + 1024;
    constexpr size_t kLocatorAt = PhysicsRig::kRecordsAt + 1280;
    // The composite has a locator of its own (the identity), which kind 7
    // does not use and must not lose.
    constexpr size_t kOwnLocatorAt = PhysicsRig::kRecordsAt + 1792;
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    testsupport::WriteMatrixLocator(s.rig.image, kOwnLocatorAt, identity, identity);
    testsupport::WriteForceFieldComposite(s.rig.image, kCompositeAt, qmgl::kFieldComposite, {kFsNodeAt}, kOwnLocatorAt);
    // The same composite with the followed object's matrices as its own locator.
    constexpr size_t kTwinAt = PhysicsRig::kRecordsAt + 1536;
    testsupport::WriteMatrixLocator(s.rig.image, kLocatorAt, reinterpret_cast<const float*>(&toWorld),
                                    reinterpret_cast<const float*>(&kFsFollowWorldToLocal));
    testsupport::WriteForceFieldComposite(s.rig.image, kTwinAt, qmgl::kFieldComposite, {kFsNodeAt}, kLocatorAt);

    testsupport::WriteNodeSampler(s.rig.image, kFsSamplerAt, 7, kCompositeAt);
    const auto before = s.rig.image.Get<std::array<uint8_t, 64>>(kCompositeAt);
    EXPECT_TRUE(testsupport::Near4(FsSample(s.rig), FsField(s.rig, kTwinAt, s.position), 1e-5f));
    EXPECT_EQ((s.rig.image.Get<std::array<uint8_t, 64>>(kCompositeAt)), before) << "the node was written";

    // Following nothing is the identity frame, not the node's own locator.
    s.rig.Follow(nullptr);
    EXPECT_TRUE(testsupport::Near4(FsSample(s.rig), FsField(s.rig, kFsNodeAt, s.position), 1e-6f));
    testsupport::WriteNodeSampler(s.rig.image, kFsSamplerAt, 1, kFsNodeAt);
    EXPECT_TRUE(testsupport::Near4(FsSample(s.rig), FsField(s.rig, kFsNodeAt, s.world), 1e-6f));
}

TEST(FieldSamplerTest, SourceKindsAndTheNoneKindGiveZero)
{
    FsSamplerRig s;
    for (int16_t kind : {13, 14, 15, 16, 21}) {
        testsupport::WriteSourceSampler(s.rig.image, kFsSamplerAt, kind, 2);
        s.rig.image.PutVec(kFsSamplerAt + 32, {5, 5, 5, 5});
        EXPECT_TRUE(testsupport::Near4(FsSample(s.rig), {}, 0.0f)) << kind;
    }
    // 17-20 add their embedded sampler.
    testsupport::WriteSourceSampler(s.rig.image, kFsSamplerAt, 17, 0);
    testsupport::WriteNodeSampler(s.rig.image, kFsSamplerAt + 32, 0, kFsNode2At);
    EXPECT_TRUE(testsupport::Near4(FsSample(s.rig), {0, 1, 2, 3}, 0.0f));
}

TEST(FieldSamplerTest, ValidationChecksKindsIndicesNodesAndAttributes)
{
    struct Case {
        const char* name;
        void (*build)(FsSamplerRig&);
        bool valid;
    };
    const Case cases[] = {
        {"node kind", [](FsSamplerRig& s) { testsupport::WriteNodeSampler(s.rig.image, kFsSamplerAt, 3, kFsNodeAt); }, true},
        {"kind 22", [](FsSamplerRig& s) { testsupport::WriteNodeSampler(s.rig.image, kFsSamplerAt, 22, kFsNodeAt); }, false},
        {"source index 4", [](FsSamplerRig& s) { testsupport::WriteSourceSampler(s.rig.image, kFsSamplerAt, 13, 4); }, false},
        {"no node", [](FsSamplerRig& s) { testsupport::WriteSourceSampler(s.rig.image, kFsSamplerAt, 0, 0); }, false},
        {"lists out of order",
         [](FsSamplerRig& s) { testsupport::WriteListSampler(s.rig.image, kFsSamplerAt, 4, 2, 1, 2, {kFsNodeAt, kFsNodeAt}); },
         false},
        {"no orientation attribute",
         [](FsSamplerRig& s) {
             testsupport::WriteNodeSampler(s.rig.image, kFsSamplerAt, 2, kFsNodeAt);
             s.rig.Emitter()->attributeOffsets[qmgl::kPhysOrientation] = -1;
         },
         false},
        {"follow attribute past the stride",
         [](FsSamplerRig& s) {
             testsupport::WriteNodeSampler(s.rig.image, kFsSamplerAt, 1, kFsNodeAt);
             s.rig.Emitter()->attributeOffsets[qmgl::kPhysFollowTarget] = testsupport::PhysicsParticleLayout::kStride - 4;
         },
         false},
    };
    for (const Case& c : cases) {
        FsSamplerRig s;
        c.build(s);
        uint64_t bytes = 0;
        EXPECT_EQ(qmgl::ValidateFieldSampler(s.rig.Record(kFsSamplerAt), s.rig.image.Begin(), s.rig.image.End(),
                                             s.rig.Emitter(), &bytes),
                  c.valid)
            << c.name;
    }
}

// Samplers that evaluate a composite in the followed frame write nothing, so
// two threads may share the nodes (run under ThreadSanitizer too).
TEST(FieldSamplerTest, TwoThreadsShareOneCompositeWithoutRaces)
{
    FsSamplerRig s;
    constexpr size_t kCompositeAt = PhysicsRig::kRecordsAt + 1024;
    constexpr size_t kSecondSamplerAt = PhysicsRig::kRecordsAt + 1536;
    testsupport::WriteForceFieldComposite(s.rig.image, kCompositeAt, qmgl::kFieldComposite, {kFsNodeAt, kFsNode2At});
    testsupport::WriteNodeSampler(s.rig.image, kFsSamplerAt, 7, kCompositeAt);
    testsupport::WriteListSampler(s.rig.image, kSecondSamplerAt, 10, 0, 1, 1, {kCompositeAt});
    Vector4 want7{}, want10{};
    qmgl::ApplyFieldSampler(s.rig.Record(kFsSamplerAt), s.rig.View(), &want7);
    qmgl::ApplyFieldSampler(s.rig.Record(kSecondSamplerAt), s.rig.View(), &want10);
    auto run = [&s](size_t at, Vector4 want, bool* ok) {
        for (int i = 0; i < 2000; ++i) {
            Vector4 v{};
            qmgl::ApplyFieldSampler(s.rig.Record(at), s.rig.View(), &v);
            if (!testsupport::Near4(v, want, 0.0f))
                *ok = false;
        }
    };
    bool ok7 = true, ok10 = true;
    std::thread a(run, kFsSamplerAt, want7, &ok7);
    std::thread b(run, kSecondSamplerAt, want10, &ok10);
    a.join();
    b.join();
    EXPECT_TRUE(ok7);
    EXPECT_TRUE(ok10);
}

}  // namespace

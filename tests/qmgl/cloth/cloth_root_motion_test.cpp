#include "qmgl/cloth/cloth_root_motion.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <new>

#include "cloth_fake_parts.h"
#include "qmgl/cloth/cloth_global_overrides.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/collision/cloth_shape_source.h"
#include "qmgl/cloth/collision/cloth_shape_step.h"
#include "qmgl/core/math/matrix_ops.h"
#include "support/engine_context_scope.h"
#include "support/recording_allocator.h"

namespace {

using clothtest::FakePart;
using qmgl::ClothRootMotion;
namespace Flag = qmgl::ClothPartFlag;

constexpr float kDt = 1.0f / 60.0f;



Math::Matrix44 Translation(float x, float y, float z)
{
    Math::Matrix44 m = Math::IdentityMatrix();
    m.r[3] = Math::Vector4{x, y, z, 1.0f};
    return m;
}

Math::Matrix44 RotationZ(float angle)
{
    Math::Matrix44 m = Math::IdentityMatrix();
    const float c = std::cos(angle), s = std::sin(angle);
    m.r[0] = Math::Vector4{c, s, 0, 0};
    m.r[1] = Math::Vector4{-s, c, 0, 0};
    return m;
}

// A part rooted at joint 0 of a scripted attachment, its root captured and
// one still step taken, so that the next step starts from rest.
struct RootRig {
    testsupport::EngineContextScope engine;
    testsupport::RecordingAllocator allocator;
    alignas(16) unsigned char storage[sizeof(qmgl::CClothSet)];
    qmgl::CClothSet* set = nullptr;
    clothtest::ScriptedAttachment attachment;
    FakePart* part = nullptr;
    qmgl::ClothGlobalOverrides savedGlobals = qmgl::GetClothGlobalOverrides();

    explicit RootRig(const Math::Matrix44& root = Math::IdentityMatrix(), uint32_t shapeSlots = 0)
    {
        clothtest::Log().Clear();
        set = new (storage) qmgl::CClothSet();
        set->Construct();
        set->SetAllocator(&allocator);
        attachment.joints[0] = root;
        const int32_t entry[1] = {0};
        part = FakePart::Make("part", set, reinterpret_cast<const uint8_t*>(entry), nullptr, &attachment, nullptr,
                              0, false, 0, nullptr, FakePart::ShapeBlockBytes(shapeSlots, 1));
        part->SetFlags(Flag::kResetRequest, false);
        part->CaptureRootMatrix();
        Step();
    }
    ~RootRig()
    {
        qmgl::GetClothGlobalOverrides() = savedGlobals;
        part->ReleaseReference();
        set->Release();
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    bool Step(ClothRootMotion* motion = nullptr, float dt = kDt)
    {
        ClothRootMotion scratch{};
        bool restarted = true;
        const bool ok = part->ComputeRootMotion(motion != nullptr ? motion : &scratch, dt, 1.0f / dt, nullptr,
                                                &restarted);
        EXPECT_FALSE(restarted);
        return ok;
    }
};

void ExpectVector(const Math::Vector4& v, float x, float y, float z, float tolerance = 1e-3f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

TEST(ClothRootMotion, AStillRootHasNoMotionAndGravityInRootSpace)
{
    // The root's x axis is world y, so world gravity points along -x there.
    RootRig rig(RotationZ(1.5707964f));
    ClothRootMotion motion{};
    ASSERT_TRUE(rig.Step(&motion));
    for (const Math::Vector4* v : {&motion.velocity, &motion.acceleration, &motion.angularVelocity,
                                   &motion.angularAcceleration, &motion.wind})
        ExpectVector(*v, 0, 0, 0);
    ExpectVector(motion.gravity, -980.0f, 0.0f, 0.0f);

    // Wind: the external force plus the global offset, turned the same way.
    rig.part->SetExternalForce(Math::Vector4{0, 5, 0, 0});
    qmgl::GetClothGlobalOverrides().windOffset[1] = 1.0f;
    ASSERT_TRUE(rig.Step(&motion));
    ExpectVector(motion.wind, 6.0f, 0.0f, 0.0f);
}

TEST(ClothRootMotion, AJumpBeyondTheTeleportLimitAsksForAReset)
{
    struct Case {
        float jump;
        bool followed;
    };
    for (const Case c : {Case{101.0f, false}, Case{90.0f, true}}) {
        SCOPED_TRACE(c.jump);
        RootRig rig;
        rig.attachment.joints[0] = Translation(c.jump, 0, 0);
        EXPECT_EQ(rig.Step(), c.followed);
    }
    // While a reset runs the test is off; without the check bit there is none.
    for (uint32_t flags : {Flag::kResetting, 0u}) {
        RootRig rig;
        rig.part->SetFlags(Flag::kResetting, flags != 0);
        rig.part->SetFlags(Flag::kTeleportCheck, flags != 0);
        rig.attachment.joints[0] = Translation(1000.0f, 0, 0);
        EXPECT_TRUE(rig.Step());
    }
    // A global limit lowers the part's own.
    RootRig rig;
    qmgl::GetClothGlobalOverrides().teleportEnabled = 1;
    qmgl::GetClothGlobalOverrides().teleportLimits[0] = 100.0f;
    qmgl::GetClothGlobalOverrides().teleportLimits[1] = 1e30f;
    rig.attachment.joints[0] = Translation(0.01f, 0, 0);  // a = 36 per second squared
    EXPECT_FALSE(rig.Step());
}

TEST(ClothRootMotion, TheSoftLimitDividesByTheScaledMagnitudePlusOne)
{
    // A one-unit move in one step from rest: a = 3600 along x.
    const float a = 3600.0f;
    struct Case {
        bool own;
        float global;  // 0: the global scales are off
        float scale;   // the linear scale (not squared) that applies
    };
    for (const Case c : {Case{true, 0.0f, 100.0f}, Case{true, 50.0f, 50.0f}, Case{true, 400.0f, 100.0f},
                         Case{false, 400.0f, 400.0f}, Case{false, 0.0f, 0.0f}}) {
        SCOPED_TRACE(c.global);
        RootRig rig;
        rig.part->SetFlags(Flag::kTeleportCheck, false);
        rig.part->SetFlags(Flag::kAccelerationLimit, c.own);
        rig.part->SetAccelerationScales(100.0f, 2.0f);
        if (c.global > 0.0f) {
            qmgl::GetClothGlobalOverrides().accelerationEnabled = 1;
            qmgl::GetClothGlobalOverrides().accelerationScales[0] = c.global * c.global;
            qmgl::GetClothGlobalOverrides().accelerationScales[1] = 4.0f;
        }
        rig.attachment.joints[0] = Translation(1.0f, 0, 0);
        ClothRootMotion motion{};
        ASSERT_TRUE(rig.Step(&motion));
        const float expected = c.scale > 0.0f ? a / (a / c.scale + 1.0f) : a;
        EXPECT_NEAR(motion.acceleration.x, expected, expected * 1e-5f);
        EXPECT_NEAR(motion.gravity.x, -expected, expected * 1e-5f);
        EXPECT_NEAR(motion.gravity.y, -980.0f, 1e-3f);
        // The root velocity follows the unlimited acceleration.
        EXPECT_NEAR(rig.part->GetRootVelocity().x, 60.0f, 1e-3f);
    }
}

TEST(ClothRootMotion, NoAccelerationBitKeepsTheVelocityFollowing)
{
    RootRig rig;
    rig.part->SetFlags(Flag::kNoAcceleration, true);
    rig.attachment.joints[0] = Translation(1000.0f, 0, 0);  // would be a teleport
    ClothRootMotion motion{};
    ASSERT_TRUE(rig.Step(&motion));
    ExpectVector(motion.acceleration, 0, 0, 0);
    ExpectVector(motion.gravity, 0, -980.0f, 0);
    EXPECT_NEAR(rig.part->GetRootVelocity().x, 60000.0f, 0.1f);
    rig.attachment.joints[0] = Translation(2000.0f, 0, 0);
    ASSERT_TRUE(rig.Step(&motion));
    EXPECT_NEAR(motion.velocity.x, 60000.0f, 0.1f);  // the velocity before the step
    ExpectVector(motion.acceleration, 0, 0, 0);
    EXPECT_NE(rig.part->GetFlags() & Flag::kNoAcceleration, 0u);

    // A captured root (bit 4) is ignored once, then cleared.
    rig.part->SetFlags(Flag::kNoAcceleration, false);
    rig.part->CaptureRootMatrix();
    rig.attachment.joints[0] = Translation(2100.0f, 0, 0);
    ASSERT_TRUE(rig.Step(&motion));
    ExpectVector(motion.acceleration, 0, 0, 0);
    EXPECT_EQ(rig.part->GetFlags() & Flag::kRootCaptured, 0u);
}

TEST(ClothRootMotion, ARestartedHistoryStartsFromTheCurrentRoot)
{
    RootRig rig;
    rig.part->RequestRootHistoryReset(1.0f);
    rig.attachment.joints[0] = Translation(1000.0f, 0, 0);
    ClothRootMotion motion{};
    bool restarted = false;
    ASSERT_TRUE(rig.part->ComputeRootMotion(&motion, kDt, 1.0f / kDt, nullptr, &restarted));
    EXPECT_TRUE(restarted);
    ExpectVector(motion.acceleration, 0, 0, 0);
    EXPECT_EQ(rig.part->GetFlags() & Flag::kRestartRootHistory, 0u);
    EXPECT_FLOAT_EQ(rig.part->GetRootMatrix().r[3].x, 1000.0f);
}

TEST(ClothRootMotion, TurningRootGivesItsAngularVelocity)
{
    RootRig rig;
    const float angle = 0.01f;
    rig.part->SetFlags(Flag::kAccelerationLimit, false);
    rig.attachment.joints[0] = RotationZ(angle);
    ClothRootMotion motion{};
    ASSERT_TRUE(rig.Step(&motion));
    const float w = 2.0f * std::tan(angle / 2.0f) / kDt;
    EXPECT_NEAR(rig.part->GetRootAngularVelocity().z, w, 1e-3f);
    EXPECT_NEAR(motion.angularAcceleration.z, w / kDt, 0.5f);
    ExpectVector(motion.angularVelocity, 0, 0, 0);
}

TEST(ClothRootMotion, RotationVectorOfMatrices)
{
    Math::Vector4 v;
    qmgl::RotationVectorFromMatrix(&v, Math::IdentityMatrix());
    ExpectVector(v, 0, 0, 0, 0);
    struct Case {
        float angle;
        float length;
    };
    // Small angles: 2 tan(a / 2); larger ones: pi - 2 cos(a / 2).
    for (const Case c : {Case{0.3f, 2.0f * std::tan(0.15f)}, Case{2.0f, 3.14159265f - 2.0f * std::cos(1.0f)}}) {
        qmgl::RotationVectorFromMatrix(&v, RotationZ(c.angle));
        ExpectVector(v, 0, 0, c.length, 1e-4f);
        EXPECT_EQ(v.w, 0.0f);
    }
    // A half turn about x: the axis cannot be read from the antisymmetric part.
    Math::Matrix44 half = Math::IdentityMatrix();
    half.r[1].y = -1.0f;
    half.r[2].z = -1.0f;
    qmgl::RotationVectorFromMatrix(&v, half);
    ExpectVector(v, 3.14159265f, 0, 0, 1e-6f);
}

TEST(ClothRootMotion, FollowRootTracksVelocityWithoutSimulating)
{
    RootRig rig;
    rig.part->CaptureRootMatrix();
    rig.attachment.joints[0] = Translation(2.0f, 0, 0);
    rig.part->FollowRoot(0.5f, nullptr);
    EXPECT_NEAR(rig.part->GetRootVelocity().x, 4.0f, 1e-5f);
    EXPECT_EQ(rig.part->GetFlags() & Flag::kRootCaptured, 0u);
    EXPECT_FLOAT_EQ(rig.part->GetRootInverse().r[3].x, -2.0f);

    // dt 0: the root is stored and inverted, the velocity kept.
    rig.attachment.joints[0] = Translation(3.0f, 0, 0);
    rig.part->FollowRoot(0.0f, nullptr);
    EXPECT_NEAR(rig.part->GetRootVelocity().x, 4.0f, 1e-5f);
    EXPECT_FLOAT_EQ(rig.part->GetRootInverse().r[3].x, -3.0f);

    // A snapshot's root has its fourth column forced.
    Math::Matrix44 snapped = Translation(5.0f, 0, 0);
    snapped.r[0].w = 7.0f;
    alignas(16) unsigned char buffer[sizeof(qmgl::ClothPartSnapshot) + 16] = {};
    auto* snapshot = reinterpret_cast<qmgl::ClothPartSnapshot*>(buffer);
    snapshot->root = &snapped;
    rig.part->FollowRoot(1.0f, snapshot);
    EXPECT_EQ(rig.part->GetRootMatrix().r[0].w, 0.0f);
    EXPECT_NEAR(rig.part->GetRootVelocity().x, 2.0f, 1e-5f);
}

// A COLL shape record: type, joint and a translated local matrix.
std::array<uint8_t, qmgl::kClothShapeRecordBytes> RootMotionShape(uint32_t type, int32_t joint, float y)
{
    std::array<uint8_t, qmgl::kClothShapeRecordBytes> bytes{};
    std::memcpy(bytes.data(), &type, 4);
    std::memcpy(bytes.data() + 4, &joint, 4);
    Math::Matrix44 local = Translation(0, y, 0);
    std::memcpy(bytes.data() + 32, &local, sizeof(local));
    return bytes;
}

TEST(ClothRootMotion, GatherWritesOneRecordPerShapeInListOrder)
{
    RootRig rig(Translation(0, 0, 1.0f), 3);
    rig.attachment.joints[1] = Translation(10.0f, 0, 0);
    rig.attachment.joints[2] = Translation(20.0f, 0, 0);
    auto a = RootMotionShape(0, 2, 1.0f);
    auto b = RootMotionShape(1, 1, 2.0f);
    auto c = RootMotionShape(3, 1, 3.0f);
    for (const auto* shape : {&a, &b, &c})
        ASSERT_NE(rig.part->AddCollisionShape(shape->data(), &rig.attachment), nullptr);
    rig.part->GetShape(1)->enabled = 0;

    qmgl::ClothShapeStep records[3];
    rig.part->GatherCollisionShapes(3, records, 0.5f, 4, nullptr);
    const float x[3] = {20.0f, 10.0f, 10.0f};
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].shapeIndex, 4u);
        EXPECT_EQ(records[i].contactValue, -1.0f);  // seen for the first time
        ExpectVector(records[i].currentPose.r[3], x[i], 1.0f + i, -1.0f);
    }
    EXPECT_EQ(records[0].type, 0u);
    EXPECT_EQ(records[2].type, 3u);

    // The second update moves joint 1 by 4: the step carries 1/k of it.
    rig.attachment.joints[1] = Translation(14.0f, 0, 0);
    rig.part->GatherCollisionShapes(3, records, 0.5f, 4, nullptr);
    EXPECT_FLOAT_EQ(records[0].contactValue, 8.0f);
    EXPECT_EQ(records[1].contactValue, -1.0f);  // disabled: skipped by the solver
    EXPECT_FLOAT_EQ(records[2].contactValue, 8.0f);
    EXPECT_NEAR(records[2].translationStep.x, 1.0f, 1e-5f);
    EXPECT_NEAR(records[0].translationStep.x, 0.0f, 1e-5f);

    // With a snapshot the listed joint matrices are used instead.
    alignas(16) unsigned char buffer[sizeof(qmgl::ClothPartSnapshot) + 3 * sizeof(void*)] = {};
    auto* snapshot = reinterpret_cast<qmgl::ClothPartSnapshot*>(buffer);
    const Math::Matrix44 moved = Translation(30.0f, 0, 0);
    for (int i = 0; i < 3; ++i)
        snapshot->ShapeMatrices()[i] = &moved;
    rig.part->GatherCollisionShapes(3, records, 0.5f, 1, snapshot);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_NEAR(records[i].currentPose.r[3].x, 30.0f, 1e-4f);
    EXPECT_FLOAT_EQ(records[0].contactValue, 2.0f);
}

}  // namespace

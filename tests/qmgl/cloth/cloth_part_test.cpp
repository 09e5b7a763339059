#include "qmgl/cloth/cloth_part.h"

#include <gtest/gtest.h>

#include <array>
#include <new>

#include "cloth_fake_parts.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/collision/cloth_shape_source.h"
#include "support/engine_context_scope.h"
#include "support/recording_allocator.h"

namespace {

using clothtest::FakeAttachment;
using clothtest::FakePart;
using qmgl::ClothPartFlag::kHeld;
using qmgl::ClothPartFlag::kResetRequest;

// A COLL shape record: type, joint and a translated local matrix.
std::array<uint8_t, qmgl::kClothShapeRecordBytes> Shape(uint32_t type, int32_t joint, float y)
{
    std::array<uint8_t, qmgl::kClothShapeRecordBytes> bytes{};
    std::memcpy(bytes.data(), &type, 4);
    std::memcpy(bytes.data() + 4, &joint, 4);
    Math::Matrix44 local = Math::IdentityMatrix();
    local.r[3].y = y;
    std::memcpy(bytes.data() + 32, &local, sizeof(local));
    return bytes;
}

// An empty set in place whose allocator records everything the parts do.
struct PartRig {
    testsupport::EngineContextScope engine;
    testsupport::RecordingAllocator allocator;
    alignas(16) unsigned char storage[sizeof(qmgl::CClothSet)];
    qmgl::CClothSet* set = nullptr;
    FakeAttachment attachment;

    PartRig()
    {
        clothtest::Log().Clear();
        set = new (storage) qmgl::CClothSet();
        set->Construct();
        set->SetAllocator(&allocator);
    }
    ~PartRig()
    {
        set->Release();
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    FakePart* Part(int32_t root, uint64_t trailing)
    {
        const int32_t entry[1] = {root};  // the fake kinds read the root joint from word 0
        return FakePart::Make("part", set, reinterpret_cast<const uint8_t*>(entry), nullptr, &attachment, nullptr, 0,
                              false, 0, nullptr, trailing);
    }
};

TEST(ClothPart, ANewPartWaitsForAResetWithChecksOn)
{
    PartRig rig;
    FakePart* part = rig.Part(0, 0);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetFlags(), 0x0Du);
    EXPECT_FLOAT_EQ(part->GetGravity().y, -980.0f);
    EXPECT_EQ(part->GetWarmUpFactor(), -1.0f);
    EXPECT_EQ(part->GetMotionScale(), 1.0f);
    EXPECT_EQ(part->GetTeleportLinearLimit(), 129599995904.0f);
    EXPECT_EQ(part->GetAccelerationAngularScale(), 15791.368f);
    EXPECT_EQ(part->GetStepDisplacementLimit(), 3.5530581f);
    EXPECT_EQ(part->GetKindWord(), 2u);
    part->SetStepDisplacementLimit(2.0f);
    EXPECT_EQ(part->GetStepDisplacementLimit(), 2000.0f);
    part->SetTeleportLimits(3.0f, 4.0f);
    EXPECT_EQ(part->GetTeleportAngularLimit(), 16.0f);
    part->SetExternalForce(Math::Vector4{1, 2, 3, 4});
    EXPECT_EQ(part->GetExternalForce().w, 0.0f);
    part->ReleaseReference();
    EXPECT_EQ(clothtest::Log().calls.back(), "destroy part 0");
}

TEST(ClothPart, ShapeStorageGrowsFromTheTrailingBlock)
{
    PartRig rig;
    // Too small for one slot: capacity 0, the first shape grows to 16.
    FakePart* tiny = rig.Part(0, 8);
    EXPECT_EQ(tiny->GetShapeCapacity(), 0u);
    auto shape = Shape(0, 1, 0.0f);
    ASSERT_NE(tiny->AddCollisionShape(shape.data(), &rig.attachment), nullptr);
    EXPECT_EQ(tiny->GetShapeCapacity(), 16u);
    EXPECT_FALSE(tiny->IsShapeStorageInside());
    tiny->ReleaseReference();

    // Room for three inside; the fourth goes to 16 outside, the seventeenth to 32.
    FakePart* part = rig.Part(0, FakePart::ShapeBlockBytes(3, 1));
    EXPECT_EQ(part->GetShapeCapacity(), 3u);
    std::vector<std::array<uint8_t, qmgl::kClothShapeRecordBytes>> shapes;
    for (int i = 0; i < 17; ++i)
        shapes.push_back(Shape(0, i, 0.0f));
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(part->AddCollisionShape(shapes[i].data(), &rig.attachment), nullptr);
    EXPECT_TRUE(part->IsShapeStorageInside());
    ASSERT_NE(part->AddCollisionShape(shapes[3].data(), &rig.attachment), nullptr);
    EXPECT_EQ(part->GetShapeCapacity(), 16u);
    EXPECT_FALSE(part->IsShapeStorageInside());
    for (int i = 4; i < 17; ++i)
        ASSERT_NE(part->AddCollisionShape(shapes[i].data(), &rig.attachment), nullptr);
    EXPECT_EQ(part->GetShapeCapacity(), 32u);
    EXPECT_EQ(part->GetShapeCount(), 17u);
    EXPECT_EQ(part->GetShape(16)->source, shapes[16].data());
    EXPECT_EQ(part->GetShape(0)->source, shapes[0].data());

    // A failed growth adds nothing and reports null.
    FakePart* full = rig.Part(0, 0);
    rig.allocator.FailNext(1);
    EXPECT_EQ(full->AddCollisionShape(shapes[0].data(), &rig.attachment), nullptr);
    EXPECT_EQ(full->GetShapeCount(), 0u);
    full->ReleaseReference();
    part->ReleaseReference();
}

TEST(ClothPart, DuplicatesAreKeptOnceAndRemovalKeepsTheOrder)
{
    PartRig rig;
    FakeAttachment other;
    FakePart* part = rig.Part(0, FakePart::ShapeBlockBytes(8, 1));
    auto a = Shape(0, 0, 0.0f);
    auto b = Shape(0, 1, 0.0f);
    ASSERT_NE(part->AddCollisionShape(a.data(), &rig.attachment), nullptr);
    EXPECT_EQ(part->AddCollisionShape(a.data(), &rig.attachment), nullptr);
    EXPECT_EQ(part->GetShapeCount(), 1u);
    ASSERT_NE(part->AddCollisionShape(a.data(), &other), nullptr);  // another attachment is another shape
    ASSERT_NE(part->AddCollisionShape(b.data(), &rig.attachment), nullptr);
    ASSERT_NE(part->AddCollisionShape(b.data(), &other), nullptr);
    EXPECT_TRUE(part->HasShape(b.data(), &other));
    // [a rig, a other, b rig, b other]: removing the shapes of `other`
    // closes two runs of one.
    part->RemoveCollisionShapesOf(&other);
    ASSERT_EQ(part->GetShapeCount(), 2u);
    EXPECT_EQ(part->GetShape(0)->source, a.data());
    EXPECT_EQ(part->GetShape(1)->source, b.data());
    // A run at the end shortens the list by the run.
    ASSERT_NE(part->AddCollisionShape(b.data(), &other), nullptr);
    part->RemoveCollisionShapesFrom(b.data());
    ASSERT_EQ(part->GetShapeCount(), 1u);
    EXPECT_EQ(part->GetShape(0)->source, a.data());
    part->ReleaseShapeStorage();
    EXPECT_EQ(part->GetShapeCount(), 0u);
    EXPECT_EQ(part->GetShapeCapacity(), 0u);
    part->ReleaseReference();
}

TEST(ClothPart, ShapesFollowTheRootOnlyAfterAHoldIsReleased)
{
    PartRig rig;
    FakePart* part = rig.Part(1, FakePart::ShapeBlockBytes(2, 1));
    auto shape = Shape(0, 3, 1.0f);
    part->SetFlags(kResetRequest, false);
    qmgl::ClothShapeInstance* instance = part->AddCollisionShape(shape.data(), &rig.attachment);
    ASSERT_NE(instance, nullptr);
    // Joint 3 at x = 30, the root joint 1 at x = 10, the local offset y = 1.
    EXPECT_FLOAT_EQ(instance->partSpace.r[3].x, 20.0f);
    EXPECT_FLOAT_EQ(instance->partSpace.r[3].y, 1.0f);

    instance->partSpace.r[3].x = -5.0f;
    const uint32_t flags = part->GetFlags();
    part->SetHold(1);  // without a hold: nothing
    EXPECT_EQ(part->GetFlags(), flags);
    EXPECT_FLOAT_EQ(instance->partSpace.r[3].x, -5.0f);

    part->SetHold(0);
    EXPECT_NE(part->GetFlags() & kHeld, 0u);
    part->SetHold(1);
    EXPECT_EQ(part->GetFlags() & kHeld, 0u);
    EXPECT_FLOAT_EQ(instance->partSpace.r[3].x, 20.0f);

    // With a reset pending the release only drops the hold.
    instance->partSpace.r[3].x = -5.0f;
    part->RequestReset();
    part->SetHold(0);
    part->SetHold(1);
    EXPECT_EQ(part->GetFlags() & kHeld, 0u);
    EXPECT_FLOAT_EQ(instance->partSpace.r[3].x, -5.0f);
    part->ReleaseReference();
}

// A shape record with a given local matrix.
std::array<uint8_t, qmgl::kClothShapeRecordBytes> ShapeWith(uint32_t type, int32_t joint, const Math::Matrix44& local)
{
    auto bytes = Shape(type, joint, 0.0f);
    std::memcpy(bytes.data() + 32, &local, sizeof(local));
    return bytes;
}

TEST(ClothPart, RebindingASourceReexpressesItsInstancesForTheNewLocalMatrix)
{
    PartRig rig;
    Math::Matrix44 scaled = Math::IdentityMatrix();  // a general (scaled) local matrix
    scaled.r[0].x = 2.0f;
    scaled.r[3] = Math::Vector4{0.0f, 1.0f, 0.0f, 1.0f};
    Math::Matrix44 turned{};  // a rigid basis: a quarter turn about x, moved
    turned.r[0] = Math::Vector4{1, 0, 0, 0};
    turned.r[1] = Math::Vector4{0, 0, 1, 0};
    turned.r[2] = Math::Vector4{0, -1, 0, 0};
    turned.r[3] = Math::Vector4{4, 5, 6, 1};
    Math::Matrix44 target = turned;
    target.r[3] = Math::Vector4{-1, 2, 7, 1};
    struct Case {
        uint32_t type;
        Math::Matrix44 from;
    };
    for (const Case& c : {Case{0, scaled}, Case{3, turned}}) {
        SCOPED_TRACE(c.type);
        auto from = ShapeWith(c.type, 3, c.from);
        auto to = ShapeWith(c.type, 3, target);
        auto other = ShapeWith(0, 2, scaled);
        FakePart* part = rig.Part(1, FakePart::ShapeBlockBytes(2, 1));
        FakePart* fresh = rig.Part(1, FakePart::ShapeBlockBytes(1, 1));
        part->SetFlags(kResetRequest, false);
        fresh->SetFlags(kResetRequest, false);
        ASSERT_NE(part->AddCollisionShape(from.data(), &rig.attachment), nullptr);
        ASSERT_NE(part->AddCollisionShape(other.data(), &rig.attachment), nullptr);
        const Math::Matrix44 untouched = part->GetShape(1)->partSpace;
        part->RebindShapeSource(from.data(), to.data());
        ASSERT_NE(fresh->AddCollisionShape(to.data(), &rig.attachment), nullptr);

        EXPECT_EQ(part->GetShape(0)->source, to.data());
        const float* got = &part->GetShape(0)->partSpace.r[0].x;
        const float* want = &fresh->GetShape(0)->partSpace.r[0].x;
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(got[i], want[i], 1e-5f) << i;
        EXPECT_EQ(part->GetShape(1)->source, other.data());
        EXPECT_EQ(std::memcmp(&part->GetShape(1)->partSpace, &untouched, sizeof(untouched)), 0);
        part->ReleaseReference();
        fresh->ReleaseReference();
    }
}

TEST(ClothPart, WarmUpFactorScalesTheWarmUpOfAScaledReset)
{
    PartRig rig;
    FakePart* part = rig.Part(0, 0);
    EXPECT_FLOAT_EQ(part->WarmUpTime(2.0f), 2.0f);
    part->RequestScaledReset(-1.0f);
    EXPECT_NE(part->GetFlags() & qmgl::ClothPartFlag::kScaledReset, 0u);
    EXPECT_FLOAT_EQ(part->WarmUpTime(2.0f), 2.0f);
    part->RequestScaledReset(0.5f);
    EXPECT_FLOAT_EQ(part->WarmUpTime(2.0f), 1.0f);
    part->RequestRootHistoryReset(0.25f);
    EXPECT_NE(part->GetFlags() & qmgl::ClothPartFlag::kRestartRootHistory, 0u);
    EXPECT_FLOAT_EQ(part->WarmUpTime(2.0f), 0.5f);
    part->ReleaseReference();
}

TEST(ClothPart, DoubleBufferingTakesALockAndFlipsSnapshots)
{
    PartRig rig;
    FakePart* part = FakePart::Make("part", rig.set, nullptr, nullptr, &rig.attachment, nullptr, 0, true, 0, nullptr,
                                    FakePart::ShapeBlockBytes(2, 2));
    ASSERT_NE(part->GetLock(), nullptr);
    EXPECT_EQ(part->GetShapeCapacity(), 2u);
    void* first = part->FlipSnapshot();
    void* second = part->FlipSnapshot();
    EXPECT_NE(first, second);
    EXPECT_EQ(part->FlipSnapshot(), first);
    // Growing keeps the lock where it is.
    auto a = Shape(0, 0, 0);
    auto b = Shape(0, 1, 0);
    auto c = Shape(0, 2, 0);
    part->AddCollisionShape(a.data(), &rig.attachment);
    part->AddCollisionShape(b.data(), &rig.attachment);
    part->AddCollisionShape(c.data(), &rig.attachment);
    EXPECT_EQ(part->GetShapeCount(), 3u);
    part->CaptureRootMatrix();
    EXPECT_NE(part->GetFlags() & qmgl::ClothPartFlag::kRootCaptured, 0u);
    EXPECT_FLOAT_EQ(part->GetRootInverse().r[3].x, 0.0f);  // root joint 0 of the fake: at the origin

    // From a snapshot's root matrix, with its fourth column set right.
    Math::Matrix44 root = Math::IdentityMatrix();
    root.r[3] = Math::Vector4{4, 5, 6, 7};
    root.r[0].w = 3.0f;
    qmgl::ClothPartSnapshot snapshot{};
    snapshot.root = &root;
    part->CaptureRootMatrix(&snapshot);
    EXPECT_FLOAT_EQ(part->GetRootMatrix().r[3].w, 1.0f);
    EXPECT_FLOAT_EQ(part->GetRootMatrix().r[0].w, 0.0f);
    EXPECT_FLOAT_EQ(part->GetRootInverse().r[3].y, -5.0f);
    part->ReleaseReference();
}

}  // namespace

// What the owner changes on a strand part: parameters with and without a
// rebuild (and a rebuild whose set-up fails), parameter blobs, the fade
// request, the ray query, the wind source's reference and the release.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "qmgl/cloth/collision/cloth_collider_list.h"
#include "qmgl/cloth/debug/cloth_profiler.h"
#include "qmgl/cloth/wind_grid.h"
#include "../strand_rig.h"
#include "strand_section.h"

namespace {

using Math::Vector4;
using qmgl::CStrandPart;
using qmgl::StrandNode;
namespace Flag = qmgl::StrandFlag;
using strandtest::FakeSkeleton;
using strandtest::Rig;
using strandtest::StrandSection;

constexpr float kStep = 1.0f / 60.0f;

// A part set up from a two-strand section, stepped a few frames under
// gravity, with the set's collision-world list.
struct SectionRig : Rig {
    StrandSection section = StrandSection::Hanging(2, 4);
    FakeSkeleton skeleton;
    qmgl::CClothColliderList* world = nullptr;
    SectionRig()
    {
        section.Options(false, false);
        const float damping = 0.9f;
        std::memcpy(section.parameters.data() + 8, &damping, 4);
        const uint8_t* record = section.Build();
        EXPECT_NE(record, nullptr);
        EXPECT_TRUE(part->Setup(record, nullptr, 0, &skeleton, nullptr));
        world = qmgl::CClothColliderList::Create(4, &allocator);
        part->SetColliderList(world);
        for (int i = 0; i < 3; ++i)
            part->UpdateFromSkeleton(kStep);
    }
    ~SectionRig()
    {
        if (part != nullptr)
            part->ReleaseReference();
        part = nullptr;
        if (world != nullptr)
            world->ReleaseReference();
    }
    SectionRig(const SectionRig&) = delete;
    SectionRig& operator=(const SectionRig&) = delete;
};

TEST(StrandControls, ChangingOnlyDampingKeepsEveryNode)
{
    SectionRig rig;
    const uint32_t count = rig.part->GetNodeCount();
    std::vector<Vector4> before(count);
    for (uint32_t i = 0; i < count; ++i)
        before[i] = rig.part->GetNodes()[i].position;
    qmgl::StrandParameters p = rig.part->GetParameters();
    p.damping = 0.5f;
    p.windDrag = 0.3f;
    p.BendingCoef = 4.0f;
    EXPECT_TRUE(rig.part->ApplyParameters(p));
    ASSERT_EQ(rig.part->GetNodeCount(), count);
    for (uint32_t i = 0; i < count; ++i)
        EXPECT_EQ(std::memcmp(&before[i], &rig.part->GetNodes()[i].position, sizeof(Vector4)), 0) << i;
    EXPECT_FLOAT_EQ(rig.part->GetParameters().damping, 0.5f);
    EXPECT_FLOAT_EQ(rig.part->GetParameters().BendingCoef, 1.0f);  // clamped
}

TEST(StrandControls, TogglingTorsionRebuildsThePart)
{
    SectionRig rig;
    const int64_t baseline = rig.allocator.LiveCount();
    const uint32_t count = rig.part->GetNodeCount();
    const int32_t references = rig.world->GetReferenceCount();
    qmgl::StrandParameters p = rig.part->GetParameters();
    p.UseTorsion = 1;
    EXPECT_TRUE(rig.part->ApplyParameters(p));
    EXPECT_EQ(rig.part->GetNodeCount(), count + 2 * 2);
    EXPECT_NE(rig.part->GetFlags() & Flag::kTipGhosts, 0u);
    EXPECT_EQ(rig.part->GetColliderList(), rig.world);
    EXPECT_EQ(rig.world->GetReferenceCount(), references);
    EXPECT_EQ(rig.allocator.LiveCount(), baseline);
    // The rebuilt part simulates from a fresh start.
    EXPECT_TRUE(rig.part->UpdateFromSkeleton(kStep));
    EXPECT_NE(rig.part->GetFlags() & Flag::kStarted, 0u);
    // Back again, through the stored file record.
    EXPECT_TRUE(rig.part->RebuildParameters());
    EXPECT_EQ(rig.part->GetNodeCount(), count);
}

TEST(StrandControls, FailedRebuildIsReportedAndLeavesThePartEmpty)
{
    SectionRig rig;
    const int32_t references = rig.world->GetReferenceCount();
    qmgl::StrandParameters p = rig.part->GetParameters();
    p.UseBending = 1;
    rig.allocator.FailNext(1);
    EXPECT_FALSE(rig.part->ApplyParameters(p));
    EXPECT_EQ(rig.part->GetNodeCount(), 0u);
    EXPECT_EQ(rig.part->GetFlags(), 0u);
    EXPECT_EQ(rig.world->GetReferenceCount(), references);
    EXPECT_TRUE(rig.part->UpdateFromSkeleton(kStep));  // does nothing, safely
    EXPECT_EQ(rig.part->GetNodeCount(), 0u);
}

TEST(StrandControls, ParameterBlobsCopyTheirSizeOrTheWholeRecord)
{
    struct Case {
        const char* name;
        uint32_t size;
        float damping, drag;  // file offsets 8 and 128
    };
    const Case cases[] = {
        {"size 4 copies 132", 4, 0.7f, 9.0f},
        {"size 140 copies 132", 140, 0.7f, 9.0f},
        {"size 20 copies 12", 20, 0.7f, 0.0f},
        {"size 8 copies none", 8, 0.0f, 0.0f},
        {"size 141 copies 132", 141, 0.7f, 9.0f},
    };
    for (const Case& c : cases) {
        Rig rig;
        std::vector<uint8_t> blob(8 + 132, 0);
        std::memcpy(blob.data(), &c.size, 4);
        const float damping = 0.7f, drag = 9.0f;
        std::memcpy(blob.data() + 8 + 8, &damping, 4);
        std::memcpy(blob.data() + 8 + 128, &drag, 4);
        EXPECT_TRUE(rig.part->SetFileParameters(blob.data())) << c.name;
        EXPECT_FLOAT_EQ(rig.part->GetParameters().damping, c.damping) << c.name;
        EXPECT_FLOAT_EQ(rig.part->GetParameters().dragSpeedThreshold, c.drag) << c.name;
        // The stored record is not changed.
        EXPECT_FLOAT_EQ(rig.part->GetFileParameters().F32(8), 0.0f) << c.name;
    }
    Rig rig;
    EXPECT_TRUE(rig.part->SetFileParameters(nullptr));
    EXPECT_FLOAT_EQ(rig.part->GetParameters().shapeBlendRoot, 0.1f);

    // The basic record: gravity scale, options and the first floats.
    uint8_t basic[44] = {};
    const float scale = 0.5f, bending = 0.25f;
    std::memcpy(basic, &scale, 4);
    std::memcpy(basic + 24, &bending, 4);
    Rig other;
    other.part->Parameters().gravity.w = 3.0f;
    EXPECT_TRUE(other.part->SetBasicParameters(basic));
    EXPECT_FLOAT_EQ(other.part->GetParameters().gravity.y, -240.0f);
    EXPECT_FLOAT_EQ(other.part->GetParameters().gravity.w, 3.0f);
    EXPECT_FLOAT_EQ(other.part->GetParameters().RootBendingCoef, 0.25f);
}

TEST(StrandControls, JointDrivenSwitchWithAndWithoutFade)
{
    SectionRig rig;
    rig.part->SetJointDriven(true, 0.0f);
    EXPECT_NE(rig.part->GetFlags() & Flag::kJointDriven, 0u);
    EXPECT_EQ(rig.part->GetFlags() & (Flag::kFadeRequested | Flag::kFading), 0u);
    rig.part->SetJointDriven(false, 0.5f);
    EXPECT_EQ(rig.part->GetFlags() & Flag::kJointDriven, 0u);
    EXPECT_NE(rig.part->GetFlags() & Flag::kFadeRequested, 0u);
    EXPECT_FLOAT_EQ(rig.part->GetFadeDuration(), 0.5f);
    // The fade starts with the next update.
    rig.part->UpdateFromSkeleton(kStep);
    EXPECT_EQ(rig.part->GetFlags() & Flag::kFadeRequested, 0u);
    EXPECT_NE(rig.part->GetFlags() & Flag::kFading, 0u);
    EXPECT_FLOAT_EQ(rig.part->GetFadeElapsed(), kStep);
}

TEST(StrandControls, FindNodeNearRay)
{
    Rig rig;
    ASSERT_TRUE(rig.Strands({4, 4}, 1.0f));
    const float above[3] = {0.1f, 5.0f, 0.0f};
    const float down[3] = {0.0f, -3.0f, 0.0f};  // normalised by the query
    uint32_t node = 99;
    EXPECT_FALSE(rig.part->FindNodeNearRay(above, down, &node, 0.0f));
    EXPECT_TRUE(rig.part->FindNodeNearRay(above, down, &node, 0.5f));
    EXPECT_EQ(node, 0u);  // the first along the ray: the root
    const float up[3] = {0.0f, 1.0f, 0.0f};
    EXPECT_TRUE(rig.part->FindNodeNearRay(above, up, &node, 0.5f));
    EXPECT_EQ(node, 3u);  // all behind the origin: the most negative t wins
    const float beside[3] = {10.0f, 5.0f, 0.0f};
    EXPECT_TRUE(rig.part->FindNodeNearRay(beside, down, &node, 0.5f));
    EXPECT_EQ(node, 4u);
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    EXPECT_FALSE(rig.part->FindNodeNearRay(above, zero, &node, 10.0f));
}

TEST(StrandControls, WindSourceReferenceIsTakenBeforeTheOldOneGoes)
{
    Rig rig;
    ASSERT_TRUE(rig.Strands({3}, 1.0f));
    qmgl::CWindGrid* grid = qmgl::CWindGrid::Create(&rig.allocator);
    ASSERT_NE(grid, nullptr);
    rig.part->SetWindSource(grid);
    grid->ReleaseReference();
    EXPECT_EQ(grid->GetReferenceCount(), 1);
    rig.part->SetWindSource(grid);  // the same object again: kept alive
    EXPECT_EQ(grid->GetReferenceCount(), 1);
    EXPECT_EQ(rig.part->GetWindSource(), grid);
    rig.part->ReleaseContents();
    EXPECT_EQ(rig.part->GetWindSource(), nullptr);
    EXPECT_EQ(rig.part->GetNodeCount(), 0u);
    EXPECT_FLOAT_EQ(rig.part->GetHalfMeanRestLength(), 100000.0f);
    EXPECT_FLOAT_EQ(rig.part->GetParameters().shapeBlendRoot, 0.0f);
    EXPECT_EQ(rig.part->GetParameters().rodIterations, 5u);
}

TEST(StrandControls, ProfilingCanBeSuspendedAndIsReleasedWithTheContents)
{
    Rig rig;
    ASSERT_TRUE(rig.Strands({3}, 1.0f));
    rig.part->SetProfilingSuspended(true);  // nothing without a profiler
    ASSERT_TRUE(rig.part->StartProfiling(2));
    rig.part->SetProfilingSuspended(true);
    EXPECT_NE(rig.part->GetProfiler()->GetFlags() & qmgl::CClothProfiler::kSuspended, 0u);
    rig.part->ReleaseContents();
    EXPECT_EQ(rig.part->GetProfiler(), nullptr);
}

}  // namespace

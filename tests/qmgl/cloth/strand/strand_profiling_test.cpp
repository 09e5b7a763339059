// The strand part's profiling: the profiler it starts and releases, the
// scopes its passes record, and the duration of the joint output.
#include <gtest/gtest.h>

#include <vector>

#include "qmgl/cloth/debug/cloth_profiler.h"
#include "qmgl/cloth/strand/strand_part.h"
#include "../strand_rig.h"
#include "strand_section.h"

namespace {

using strandtest::StrandSection;

// Ticks that advance by 1,000 at each read, 1,000,000 a second.
uint64_t CountingTicks(void* user)
{
    auto* now = static_cast<uint64_t*>(user);
    *now += 1000;
    return *now;
}

TEST(StrandProfiling, PassesRecordTheirScopesAndTheOutputItsDuration)
{
    strandtest::Rig rig;
    StrandSection section = StrandSection::WithEveryTable();
    section.parameters[6] = 1;  // friction: a volume grid
    section.groups.clear();
    ASSERT_TRUE(rig.part->Setup(section.Build(), nullptr, 0, nullptr, nullptr));
    qmgl::CStrandPart* part = rig.part;

    // Without a profiler the passes run and record nothing.
    Math::Matrix44 joints[4];
    part->DriveRoots(part->GetPartMatrix(), 1.0f / 60.0f);
    part->WriteJointsToMatrices(joints, 4);
    EXPECT_EQ(part->GetProfiler(), nullptr);
    EXPECT_GE(part->GetOutputSeconds(), 0.0f);

    ASSERT_TRUE(part->StartProfiling(5));
    qmgl::CClothProfiler* profiler = part->GetProfiler();
    ASSERT_NE(profiler, nullptr);
    uint32_t ids[3] = {};
    profiler->GetIds(&ids[0], &ids[1], &ids[2]);
    EXPECT_EQ(ids[0], 1u);
    EXPECT_EQ(ids[1], 1u);
    EXPECT_EQ(ids[2], 5u);
    uint64_t now = 0;
    profiler->SetTickSource({&CountingTicks, &now, 1000000});

    const uint32_t marksBefore = profiler->GetMarkCount();
    part->DriveRoots(part->GetPartMatrix(), 1.0f / 60.0f);
    part->UpdateGrid(1.0f / 60.0f);
    part->WriteJointsToMatrices(joints, 4);
    std::vector<uint32_t> codes;
    for (uint32_t i = marksBefore; i < profiler->GetMarkCount(); ++i)
        codes.push_back(profiler->GetMarks()[i].code);
    const std::vector<uint32_t> expected = {16, 17, 48, 304, 305, 560, 561, 816, 817, 1072, 1073, 49, 64, 65};
    EXPECT_EQ(codes, expected);

    // Restarting replaces the profiler; stopping releases it, and the part
    // gives back everything either way (the rig counts the blocks).
    ASSERT_TRUE(part->StartProfiling(6));
    part->StopProfiling();
    EXPECT_EQ(part->GetProfiler(), nullptr);
    part->StopProfiling();
    ASSERT_TRUE(part->StartProfiling(7));  // released with the part
}

TEST(StrandProfiling, AProfilerThatCannotBeMadeIsNotKept)
{
    for (int32_t pass = 0; pass < 3; ++pass) {
        strandtest::Rig rig;
        rig.allocator.FailAfter(pass, 1);
        const bool started = rig.part->StartProfiling(0);
        EXPECT_EQ(started, rig.part->GetProfiler() != nullptr) << pass;
        if (!started) {
            EXPECT_EQ(rig.allocator.LiveCount(), 1) << pass;
        }
    }
}

}  // namespace

#include "rtm/rtm_motion_pack_resource.h"

#include <gtest/gtest.h>

#include <vector>

#include "qmgl/model/animation/g1a_animation.h"
#include "support/engine_context_scope.h"
#include "support/file/file_image.h"
#include "support/model/g1a_writer.h"
#include "support/recording_allocator.h"
#include "support/rtm/rtm_event_writer.h"
#include "support/seed_corpus.h"

namespace {

using Rtm::RtmMotionPackResource;

// An animation whose stored duration tells it apart.
std::vector<uint8_t> RtmPackMotion(float duration)
{
    testsupport::G1ASpec spec;
    spec.duration = duration;
    spec.groups = {{testsupport::G1AEntrySpec{0, {0, {testsupport::ConstantCurve(1.0f)}}}}};
    return testsupport::BuildG1A(spec).bytes;
}

struct PackRig {
    testsupport::EngineContextScope engine;
    testsupport::RecordingAllocator allocator;
    testsupport::RecordingAllocator images;
};

float DurationOf(const RtmMotionPackResource& pack, uint32_t i)
{
    const qmgl::CG1AAnimation* motion = pack.GetMotion(i);
    return motion != nullptr ? motion->GetDuration() + qmgl::kG1AMinimumDuration : -1.0f;
}

TEST(RtmMotionPackResource, ReadsMotionIFromEntryIWhereverItIsStored)
{
    PackRig rig;
    testsupport::RtmTableOptions reversed;
    reversed.reverse = true;
    reversed.gap = 24;
    const testsupport::RtmTableFile file =
        testsupport::BuildRtmMotionPack({RtmPackMotion(1.0f), RtmPackMotion(2.0f), RtmPackMotion(3.0f)}, reversed);
    ASSERT_GT(file.entryStarts[0], file.entryStarts[2]);
    {
        RtmMotionPackResource pack("RES:/rtm/EV/EV_Motion.motpack", &rig.allocator);
        testsupport::GiveImage(&pack, &rig.images, file.bytes);
        pack.Parse();
        EXPECT_EQ(pack.image, nullptr);
        EXPECT_EQ(rig.images.LiveCount(), 0) << "no image is kept after the parse";
        ASSERT_EQ(pack.GetMotionCount(), 3u);
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(DurationOf(pack, i), static_cast<float>(i + 1)) << i;
        EXPECT_EQ(pack.GetMotion(3), nullptr);
    }
    EXPECT_EQ(rig.allocator.LiveCount(), 0);
}

// Entries the reader refuses or that leave the image give null slots; the
// count is limited to the pairs the image holds.
TEST(RtmMotionPackResource, BadEntriesLeaveNullSlots)
{
    const std::vector<testsupport::RtmBlob> motions{RtmPackMotion(1.0f), RtmPackMotion(2.0f), RtmPackMotion(3.0f)};
    const testsupport::RtmTableFile good = testsupport::BuildRtmMotionPack(motions);
    const uint32_t size = static_cast<uint32_t>(good.bytes.size());
    struct Case {
        const char* name;
        size_t position;
        uint32_t value;
        uint32_t count;
        bool present[3];
    };
    const Case cases[] = {
        {"entry 1 not an animation", good.entryStarts[1], 0, 3, {true, false, true}},
        {"entry 1 offset past the image", good.offsetWords[1], size, 3, {true, false, true}},
        {"entry 1 size past the image", good.sizeWords[1], size, 3, {true, false, true}},
        {"entry 2 cut short", good.sizeWords[2], 40, 3, {true, true, false}},
        {"count beyond the table", 0, 0xFFFFFFFFu, (size - 4) / 8, {true, true, true}},
        {"count 0", 0, 0, 0, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PackRig rig;
        testsupport::RtmTableFile file = good;
        file.Patch32(c.position, c.value);
        {
            RtmMotionPackResource pack("RES:/rtm/EV/EV_Motion.motpack", &rig.allocator);
            testsupport::GiveImage(&pack, &rig.images, file.bytes);
            pack.Parse();
            EXPECT_EQ(pack.GetMotionCount(), c.count);
            for (uint32_t i = 0; i < 3; ++i)
                EXPECT_EQ(pack.GetMotion(i) != nullptr, c.present[i]) << i;
        }
        EXPECT_EQ(rig.allocator.LiveCount(), 0);
        EXPECT_EQ(rig.images.LiveCount(), 0);
    }
}

TEST(RtmMotionPackResource, ReloadReleasesTheFirstMotionsAndTruncationIsSafe)
{
    PackRig rig;
    const testsupport::RtmTableFile first = testsupport::BuildRtmMotionPack({RtmPackMotion(1.0f), RtmPackMotion(2.0f)});
    const testsupport::RtmTableFile second = testsupport::BuildRtmMotionPack({RtmPackMotion(5.0f)});
    {
        RtmMotionPackResource pack("RES:/rtm/EV/EV_Motion.motpack", &rig.allocator);
        testsupport::GiveImage(&pack, &rig.images, first.bytes);
        pack.Parse();
        ASSERT_EQ(pack.GetMotionCount(), 2u);
        qmgl::CG1AAnimation* held[2] = {pack.GetMotion(0), pack.GetMotion(1)};
        for (qmgl::CG1AAnimation* motion : held)
            motion->AddReference();
        testsupport::GiveImage(&pack, &rig.images, second.bytes);
        pack.Parse();
        for (qmgl::CG1AAnimation* motion : held) {
            EXPECT_EQ(motion->GetReferenceCount(), 1) << "the pack dropped its reference";
            motion->ReleaseReference();
        }
        ASSERT_EQ(pack.GetMotionCount(), 1u);
        EXPECT_FLOAT_EQ(DurationOf(pack, 0), 5.0f);
    }
    EXPECT_EQ(rig.allocator.LiveCount(), 0);

    // Every cut of the file parses without reading past it or leaking.
    for (size_t cut = 0; cut < first.bytes.size(); ++cut) {
        {
            RtmMotionPackResource pack("RES:/rtm/EV/EV_Motion.motpack", &rig.allocator);
            testsupport::GiveImage(&pack, &rig.images,
                                   std::vector<uint8_t>(first.bytes.begin(), first.bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
            pack.Parse();
            EXPECT_LE(pack.GetMotionCount(), 2u);
        }
        EXPECT_EQ(rig.allocator.LiveCount(), 0);
        EXPECT_EQ(rig.images.LiveCount(), 0);
    }
}

TEST(RtmMotionPackResource, FailedSlotAllocationLeavesNoMotions)
{
    PackRig rig;
    const testsupport::RtmTableFile file = testsupport::BuildRtmMotionPack({RtmPackMotion(1.0f), RtmPackMotion(2.0f)});
    {
        RtmMotionPackResource pack("RES:/rtm/EV/EV_Motion.motpack", &rig.allocator);
        testsupport::GiveImage(&pack, &rig.images, file.bytes);
        rig.allocator.FailNext(1);
        pack.Parse();
        EXPECT_EQ(pack.GetMotionCount(), 0u);
        EXPECT_EQ(pack.GetMotion(0), nullptr);
        EXPECT_EQ(rig.images.LiveCount(), 0);
    }
    EXPECT_EQ(rig.allocator.LiveCount(), 0);
}

TEST(RtmMotionPackResource, FuzzSeedsAreWhatTheWriterMakes)
{
    testsupport::RtmTableOptions reversed;
    reversed.reverse = true;
    testsupport::SeedFiles seeds;
    seeds.emplace_back("two", testsupport::BuildRtmMotionPack({RtmPackMotion(1.0f), RtmPackMotion(2.0f)}).bytes);
    seeds.emplace_back("reversed", testsupport::BuildRtmMotionPack({RtmPackMotion(1.0f), {}, RtmPackMotion(3.0f)}, reversed).bytes);
    testsupport::CheckOrWriteSeedCorpus("rtm_motion_pack", seeds);
}

}  // namespace

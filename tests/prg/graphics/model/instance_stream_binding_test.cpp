// Per-instance streams of an entry: bound at their slots with the set's
// stride and the offset of the record's first instance in the range, a
// pending staging copy uploaded first, repeated bindings not recorded
// again, a range without instances not drawn, an offset past 32 bits not
// bound.
#include "graphics/model/instance_stream_binding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "draw_model_rig.h"
#include "qmgl/model/draw/instance_stream_set.h"

namespace {

using testsupport::DecodedCommand;

constexpr uint32_t kPerInstance = 1u << 5;  // of a vertex-buffer command's argument

struct StreamEntryRig : submissiontest::DrawModelRig {
    int layoutData = 0;
    int writer = 0;
    qmgl::CInstanceStreamSet* set = nullptr;

    StreamEntryRig()
    {
        qmgl::S_INSTANCE_STREAM_LAYOUT layout;
        layout.data = &layoutData;
        layout.stride = 64;
        layout.streamCount = 2;
        layout.elementCounts[0] = 8;
        layout.elementCounts[1] = 4;
        layout.streamBytes[0] = 5;
        layout.streamBytes[1] = 6;
        set = qmgl::CInstanceStreamSet::CreateLike(layout, 1, 0, &device.allocator, 0);
        EXPECT_NE(set, nullptr);
        EXPECT_TRUE(set->CreateStagingCopies(nullptr));
        model.object->SetResourceB(set);
        set->ReleaseReference();  // the model holds it
    }
    // The vertex-buffer commands of slots 5 and 6 one draw records, and its draw count.
    std::vector<DecodedCommand> StreamCommands(int32_t phase, size_t* draws)
    {
        submissiontest::PaletteDrawShader shader;
        Graphics::CoordinatorDrawState state;
        state.drawState.phase = phase;
        const std::vector<DecodedCommand> commands = Commands(&shader, state, Graphics::PrimitiveEntry{&part, &record});
        *draws = testsupport::CommandsWithOpcode(commands, qmgl::DL_DRAW_INDEXED).size();
        std::vector<DecodedCommand> streams;
        for (const DecodedCommand& c : testsupport::CommandsWithOpcode(commands, qmgl::DL_SET_VERTEX_BUFFER)) {
            if ((c.argument & 0x1F) == 5 || (c.argument & 0x1F) == 6)
                streams.push_back(c);
        }
        return streams;
    }
};

TEST(InstanceStreamBinding, StreamsBindAtTheirSlotsFromTheRecordsFirstInstance)
{
    StreamEntryRig rig;
    // A writer fills the staging copies; closing it leaves them pending.
    rig.set->SetWriter(&rig.writer, true);
    std::memset(rig.set->GetStaging(0, 0), 0x5A, 64);
    rig.set->SetWriter(nullptr, false);
    ASSERT_TRUE(rig.set->IsDirty(0, 0));
    rig.record.rangeCounts[0] = 2;
    rig.record.rangeFirst[0] = 3;
    size_t draws = 0;
    std::vector<DecodedCommand> streams = rig.StreamCommands(0, &draws);
    EXPECT_EQ(draws, 4u);
    ASSERT_EQ(streams.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(streams[i].argument & 0x1F, 5 + i);
        EXPECT_NE(streams[i].argument & kPerInstance, 0u) << "read per instance";
        EXPECT_EQ(streams[i].argument >> 8, 64u) << "the set's stride";
        ASSERT_FALSE(streams[i].payload.empty());
        EXPECT_EQ(streams[i].payload[0], 3u * 64u) << "from the record's first instance";
    }
    EXPECT_FALSE(rig.set->IsDirty(0, 0)) << "the pending copy went up";
    // The same bindings again record nothing.
    EXPECT_TRUE(rig.StreamCommands(0, &draws).empty());
    EXPECT_EQ(draws, 4u);
    // No instances in the second range: not drawn there.
    EXPECT_TRUE(rig.StreamCommands(1, &draws).empty());
    EXPECT_EQ(draws, 0u);
    // An offset past 32 bits is not bound; the entry still draws.
    rig.record.rangeFirst[0] = 0x08000000;
    EXPECT_TRUE(rig.StreamCommands(0, &draws).empty());
    EXPECT_EQ(draws, 4u);
}

}  // namespace

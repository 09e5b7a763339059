// The render-state snapshot on the graphics device: a capture reads the
// device's recorded state, and a restore records exactly the states that
// differ from it, leaving the device (and the replayed context) in the
// captured state.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/dispatcher_test_rig.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/context/state_keys.h"
#include "qmgl/scl/shader/device_render_state.h"
#include "support/device/display_list_decoder.h"

namespace {

using namespace qmgl;
using scl::CDeviceRenderStateRecorder;
using scl::S_LAYOUT_RENDER_STATE;

struct SnapshotRig {
    devicetest::DeviceRig rig;
    CDeviceRenderStateRecorder recorder{rig.device};
    SnapshotRig()
    {
        EXPECT_TRUE(rig.device->CreateDisplayLists(devicetest::DispatcherDesc(8192, 1000), 4));
        rig.device->ResetRenderState();
    }
    CGraphicsDevice& Device() { return *rig.device; }
    std::vector<uint32_t> Recorded(const std::function<void()>& action)
    {
        const uint32_t* from = Device().GetWritePosition();
        action();
        return std::vector<uint32_t>(from, Device().GetWritePosition());
    }
    void Record(std::vector<uint32_t> words)
    {
        Device().RecordStateCommand(words.data(), static_cast<uint32_t>(words.size()));
    }
    S_LAYOUT_RENDER_STATE Capture() const
    {
        S_LAYOUT_RENDER_STATE state;
        scl::CaptureRenderState(&state, &recorder);
        return state;
    }
};

constexpr uint32_t kDeviceRenderStateAdditive = MakeBlendFunction(0, 0, 4, 4, 1, 1);

TEST(DeviceRenderState, CaptureReadsTheRecordedStateOfTarget0)
{
    SnapshotRig r;
    r.Record({MakeCommand(DL_SET_BLEND_ENABLE, 0x0100)});    // target 0 on
    r.Record({MakeCommand(DL_SET_BLEND_ENABLE, 0x0101)});    // target 1 on: not captured
    r.Record({MakeCommand(DL_SET_BLEND_FUNCTION, 0xFF), kDeviceRenderStateAdditive});
    r.Record({MakeCommand(DL_SET_ALPHA_TEST, 1)});
    r.Record({MakeCommand(DL_SET_ALPHA_FUNCTION, 0x4005)});  // function 5, reference 0x40
    r.Record({MakeCommand(DL_SET_STENCIL_ENABLE, 1)});
    r.Record({MakeCommand(DL_SET_DEPTH_TEST, 0)});
    r.Record({MakeCommand(DL_SET_DEPTH_WRITE, 0)});
    r.Record({MakeCommand(DL_SET_CULL_MODE, 3)});
    r.Record({0x05000007u});                                 // red and blue, no alpha, target 0
    r.Record({0xF6010007u});                                 // target 1: not captured

    S_LAYOUT_RENDER_STATE expected;
    expected.blendEnable = 1;
    expected.alphaTest = 1;
    expected.stencilEnable = 1;
    expected.depthTest = 0;
    expected.depthWrite = 0;
    expected.colourChannels = 5;
    expected.alphaChannel = 0;
    expected.blendWord = kDeviceRenderStateAdditive;
    expected.alphaFunction = 5;
    expected.alphaReference = 0x40;
    expected.cullMode = 3;
    EXPECT_EQ(r.Capture(), expected);
}

TEST(DeviceRenderState, RestoreRecordsOnlyTheStatesThatDiffer)
{
    SnapshotRig r;
    const S_LAYOUT_RENDER_STATE saved = r.Capture();
    // Nothing changed: nothing recorded.
    EXPECT_TRUE(r.Recorded([&] { scl::RestoreRenderState(&r.recorder, saved); }).empty());

    // Layout drawing changes four of the states, one of them back again.
    r.Record({MakeCommand(DL_SET_BLEND_ENABLE, 0x0000)});
    r.Record({MakeCommand(DL_SET_BLEND_FUNCTION, 0xFF), kDeviceRenderStateAdditive});
    r.Record({MakeCommand(DL_SET_CULL_MODE, 3)});
    r.Record({MakeCommand(DL_SET_CULL_MODE, saved.cullMode)});
    r.Record({0x10000007u});  // target 0: alpha only
    ASSERT_NE(r.Capture(), saved);

    const std::vector<uint32_t> words = r.Recorded([&] { scl::RestoreRenderState(&r.recorder, saved); });
    std::vector<uint32_t> opcodes;
    for (const testsupport::DecodedCommand& command : testsupport::DecodeDisplayList(words.data(),
                                                                                       words.data() + words.size()))
        opcodes.push_back(command.opcode);
    EXPECT_EQ(opcodes, (std::vector<uint32_t>{DL_SET_BLEND_ENABLE, DL_SET_BLEND_FUNCTION, DL_SET_WRITE_MASK}));
    const uint32_t writeMask = ((uint32_t{saved.alphaChannel} << 4) | saved.colourChannels) << 24 | DL_SET_WRITE_MASK;
    EXPECT_EQ(words, (std::vector<uint32_t>{MakeCommand(DL_SET_BLEND_ENABLE, uint32_t{saved.blendEnable} << 8),
                                            MakeCommand(DL_SET_BLEND_FUNCTION, 0xFF), saved.blendWord, writeMask}));
    EXPECT_EQ(r.Capture(), saved);
    EXPECT_TRUE(r.Recorded([&] { scl::RestoreRenderState(&r.recorder, saved); }).empty());

    // The recording context, after replaying the frame, holds the same state.
    CGraphicsDevice& device = r.Device();
    devicetest::EndFrame(device, 1);
    const CGraphicsContext& replayed = *device.GetRecordingContext();
    EXPECT_EQ(replayed.GetBlendKey(), device.GetBlendKey());
    EXPECT_EQ(replayed.GetRasterizerKey(), device.GetRasterizerKey());
    EXPECT_EQ(replayed.GetDepthStencilKey(), device.GetDepthStencilKey());
}

}  // namespace

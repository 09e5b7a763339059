// Render-state snapshots and the state setters: a restore records exactly
// what changed, the setters record only changes, and the stencil helpers
// pack their words as the device reads them.
#include "graphics/frame/render_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/dispatcher_test_rig.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "support/device/display_list_decoder.h"

namespace {

using testsupport::DecodedCommand;

struct StateRig {
    devicetest::DeviceRig rig;
    qmgl::CGraphicsDevice* device = rig.device;
    StateRig()
    {
        EXPECT_TRUE(device->CreateDisplayLists(devicetest::DispatcherDesc(8192, 1000), 4));
        device->ResetRenderState();
    }
    std::vector<DecodedCommand> Recorded(const std::function<void()>& action)
    {
        const uint32_t* from = device->GetWritePosition();
        action();
        return testsupport::DecodeDisplayList(from, device->GetWritePosition());
    }
    std::vector<uint32_t> Opcodes(const std::function<void()>& action)
    {
        std::vector<uint32_t> opcodes;
        for (const DecodedCommand& command : Recorded(action))
            opcodes.push_back(command.opcode);
        return opcodes;
    }
};

TEST(RenderState, ASnapshotOfAnUnchangedStepRestoresWithNothing)
{
    StateRig r;
    Graphics::RenderStateSnapshot snapshot(r.device);
    const uint32_t* from = r.device->GetWritePosition();
    snapshot.Restore();
    EXPECT_EQ(r.device->GetWritePosition(), from) << "no word recorded";
}

TEST(RenderState, RestoreRecordsEachChangedStateBackInItsOrder)
{
    StateRig r;
    qmgl::CGraphicsDevice* d = r.device;
    const uint32_t blendBefore = d->GetBlendFunction(0);
    Graphics::RenderStateSnapshot snapshot(d);
    Graphics::SetStencilWrite(d, 0xF8, 0x48);
    Graphics::SetCullMode(d, 3);
    Graphics::SetDepthWrite(d, false);
    Graphics::SetAlphaTest(d, true);
    Graphics::SetBlendModeAll(d, 0x00151100);
    Graphics::Select2DProgram(d, 3);
    const uint32_t mask = qmgl::MakeCommand(qmgl::DL_SET_WRITE_MASK, 2);  // target 2: nothing written
    d->RecordStateCommand(&mask, 1);

    const std::vector<uint32_t> restored = r.Opcodes([&] { snapshot.Restore(); });
    const std::vector<uint32_t> expected = {
        qmgl::DL_SET_ALPHA_TEST,     qmgl::DL_SET_DEPTH_WRITE,        qmgl::DL_SET_CULL_MODE,
        qmgl::DL_SET_WRITE_MASK,     qmgl::DL_SET_BLEND_FUNCTION,     qmgl::DL_SET_2D_PIXEL_SHADER,
        qmgl::DL_SET_STENCIL_ENABLE, qmgl::DL_SET_STENCIL_WRITE_MASK, qmgl::DL_SET_STENCIL_OPS,
        qmgl::DL_SET_STENCIL_FUNCTION};
    EXPECT_EQ(restored, expected);
    EXPECT_EQ(d->GetCullMode(), 1u);
    EXPECT_TRUE(d->IsDepthWriteEnabled());
    EXPECT_FALSE(d->IsAlphaTestEnabled());
    EXPECT_EQ(d->GetColorWriteMask(2), 15u);
    EXPECT_EQ(d->GetBlendFunction(0), blendBefore);
    EXPECT_FALSE(d->IsStencilEnabled());
    EXPECT_EQ(d->GetStencilOperation(2), 0u);
    Graphics::RenderStateSnapshot again(d);
    EXPECT_TRUE(r.Recorded([&] { again.Restore(); }).empty());
}

TEST(RenderState, OnlyTargetZerosBlendWordIsCompared)
{
    StateRig r;
    qmgl::CGraphicsDevice* d = r.device;
    Graphics::RenderStateSnapshot snapshot(d);
    const uint32_t words[2] = {qmgl::MakeCommand(qmgl::DL_SET_BLEND_FUNCTION, 3), 0x00151100};
    ASSERT_TRUE(d->RecordStateCommand(words, 2));
    EXPECT_TRUE(r.Recorded([&] { snapshot.Restore(); }).empty());
}

TEST(RenderState, SettersRecordOnlyChanges)
{
    StateRig r;
    qmgl::CGraphicsDevice* d = r.device;
    struct Case {
        const char* name;
        std::function<bool()> set;
        uint32_t opcode;
    };
    const Case cases[] = {
        {"blend enable", [&] { return Graphics::SetTargetBlendEnable(d, 1, true); }, qmgl::DL_SET_BLEND_ENABLE},
        {"clip mode", [&] { return Graphics::SetClipPlaneMode(d, 0x11); }, qmgl::DL_SET_CLIP_PLANE_MASK},
        {"clip plane", [&] { return Graphics::SetClipPlane(d, 2, 0.0f, 1.0f, 0.0f, -4.0f); }, qmgl::DL_SET_CLIP_PLANE},
        {"blend word", [&] { return Graphics::SetBlendModeAll(d, 0x00151100); }, qmgl::DL_SET_BLEND_FUNCTION},
        {"stencil function", [&] { return Graphics::SetStencilFunction(d, 5, 0x20, 0x38); }, qmgl::DL_SET_STENCIL_FUNCTION},
        {"stencil ops", [&] { return Graphics::SetStencilOperation(d, 1, 2, 3); }, qmgl::DL_SET_STENCIL_OPS},
        {"depth function", [&] { return Graphics::SetDepthFunction(d, 7); }, qmgl::DL_SET_DEPTH_FUNCTION},
        {"alpha function", [&] { return Graphics::SetAlphaFunction(d, 4, 0x80); }, qmgl::DL_SET_ALPHA_FUNCTION},
    };
    for (const Case& c : cases) {
        bool answered = false;
        const std::vector<uint32_t> first = r.Opcodes([&] { answered = c.set(); });
        EXPECT_TRUE(answered) << c.name;
        EXPECT_EQ(first, std::vector<uint32_t>{c.opcode}) << c.name;
        EXPECT_TRUE(r.Recorded([&] { answered = c.set(); }).empty()) << c.name;
        EXPECT_FALSE(answered) << c.name;
    }
    const float* plane = d->GetClipPlane(2);
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane[3], -4.0f);
    EXPECT_EQ(d->GetClipPlaneMask(), 0x11u);
    // A NaN component never compares equal, so it is recorded every time.
    EXPECT_EQ(r.Recorded([&] { Graphics::SetClipPlane(d, 2, NAN, 0, 0, 0); }).size(), 1u);
    EXPECT_EQ(r.Recorded([&] { Graphics::SetClipPlane(d, 2, NAN, 0, 0, 0); }).size(), 1u);
    EXPECT_FALSE(Graphics::SetClipPlane(d, 8, 0, 0, 0, 0)) << "past the last plane";
    EXPECT_FALSE(Graphics::SetCullMode(nullptr, 2));
}

TEST(RenderState, StencilTestPacksItsFunctionWord)
{
    StateRig r;
    qmgl::CGraphicsDevice* d = r.device;
    std::vector<DecodedCommand> test = r.Recorded([&] { Graphics::SetStencilTest(d, 5, 0x38, 0x20); });
    ASSERT_FALSE(test.empty());
    EXPECT_EQ(test.front().opcode, qmgl::DL_SET_STENCIL_ENABLE);
    const DecodedCommand& function = test.back();
    ASSERT_EQ(function.opcode, qmgl::DL_SET_STENCIL_FUNCTION);
    ASSERT_EQ(function.payload.size(), 1u);
    EXPECT_EQ(function.payload[0], 5u | 0x20u << 8 | 0x38u << 16);
    EXPECT_EQ(d->GetStencilWriteMask(), 0u) << "a test writes nothing";
}

TEST(RenderState, StencilWriteFromAClearedStatePacksItsWords)
{
    StateRig cleared;
    qmgl::CGraphicsDevice* c = cleared.device;
    const std::vector<DecodedCommand> write = cleared.Recorded([&] { Graphics::SetStencilWrite(c, 0xF8, 0x48); });
    ASSERT_EQ(write.size(), 4u);
    EXPECT_EQ(write[0].opcode, qmgl::DL_SET_STENCIL_ENABLE);
    EXPECT_EQ(write[1].opcode, qmgl::DL_SET_STENCIL_WRITE_MASK);
    EXPECT_EQ(write[1].argument, 0xF8u);
    EXPECT_EQ(write[2].opcode, qmgl::DL_SET_STENCIL_OPS);
    EXPECT_EQ(write[2].payload[0], 2u << 16);
    EXPECT_EQ(write[3].opcode, qmgl::DL_SET_STENCIL_FUNCTION);
    EXPECT_EQ(write[3].payload[0], 7u | 0x48u << 8 | 0xF8u << 16);
    EXPECT_TRUE(cleared.Recorded([&] { Graphics::SetStencilWrite(c, 0xF8, 0x48); }).empty());
}

}  // namespace

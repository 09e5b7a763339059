// What the two-face mapper records: one push for both faces, each face's
// viewport, scissor and matrices, the render context's camera rows put
// back, and a frame without casters that clears once.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/texture/target_stack_entry.h"
#include "qmgl/shader/shadow/dual_shadow_mapper.h"
#include "shadow_slice_test_rig.h"

namespace {

using namespace shadertest;

std::vector<int32_t> DualShadowMapperSlicesRect(const S_RECT& r) { return {r.x, r.y, r.width, r.height}; }
std::vector<int32_t> DualShadowMapperSlicesRect(const S_VIEWPORT& v) { return {v.x, v.y, v.width, v.height}; }

Math::Vector4 Row(CShaderParameterSet& set, int32_t index)
{
    Math::Vector4 row;
    std::memcpy(&row, set.Records()[index].value, sizeof row);
    return row;
}

TEST(DualShadowMapperSlices, BothFacesShareOnePushAndDrawTheirOwnHalf)
{
    SliceRig rig;
    CGraphicsDevice& device = rig.Device();
    CDualShadowMapper mapper(&rig.allocator, rig.settings);
    ASSERT_TRUE(mapper.SetTargetTexture(rig.Target(kDepthFormat, 1024), nullptr));
    mapper.SetVisibleMask(3);
    const Math::Matrix44 cameraW2P = rig.context->Storage().w2p;
    const Math::Vector4 cameraRange = Row(*rig.context->GetSet(kSetEye), 1);
    const int32_t stackTop = device.GetTargetStackTop();
    rig.recorded.Take();

    struct Face {
        std::vector<int32_t> viewport;
        std::vector<int32_t> scissor;
    } faces[2] = {{{0, 0, 1024, 511}, {0, 0, 1024, 512}}, {{0, 513, 1024, 511}, {0, 512, 1024, 512}}};
    for (uint32_t face = 0; face < 2; ++face) {
        ASSERT_TRUE(mapper.BeginSlice(&device, face)) << face;
        EXPECT_EQ(DualShadowMapperSlicesRect(device.GetViewport(0)), faces[face].viewport) << face;
        EXPECT_EQ(DualShadowMapperSlicesRect(device.GetScissorRect(0)), faces[face].scissor) << face;
        EXPECT_EQ(mapper.GetLastBegunFace(), static_cast<int32_t>(face));
        // The face's near 1e-4 and far 1 give the depth-range row.
        const Math::Vector4 range = Row(*rig.context->GetSet(kSetEye), 1);
        EXPECT_FLOAT_EQ(range.z, 1.0f - 1e-4f) << face;
        EXPECT_FLOAT_EQ(range.w, 1e-4f) << face;
        mapper.EndSlice(&device);
        EXPECT_EQ(mapper.GetLastBegunFace(), -1);
    }
    const std::vector<DecodedCommand> commands = rig.recorded.Take();
    ASSERT_EQ(rig.Of(DL_PUSH_TARGETS, commands).size(), 1u) << "one push for both faces";
    EXPECT_EQ(ClearFlagsOf(rig.Of(DL_PUSH_TARGETS, commands)[0]), 0x30u) << "the whole target cleared once";
    ASSERT_EQ(rig.Of(DL_POP_TARGETS, commands).size(), 1u);
    EXPECT_EQ(commands.back().opcode, static_cast<uint32_t>(DL_POP_TARGETS)) << "popped after face 1";
    EXPECT_TRUE(rig.Of(DL_SET_DEPTH_BIAS, commands).size() >= 1u);
    EXPECT_EQ(device.GetTargetStackTop(), stackTop);
    EXPECT_EQ(std::memcmp(&rig.context->Storage().w2p, &cameraW2P, sizeof cameraW2P), 0);
    const Math::Vector4 range = Row(*rig.context->GetSet(kSetEye), 1);
    EXPECT_EQ(std::memcmp(&range, &cameraRange, sizeof range), 0) << "the camera's depth range is back";
}

TEST(DualShadowMapperSlices, WithoutCastersFaceZeroClearsOnceThenNothingIsRecorded)
{
    SliceRig rig;
    CGraphicsDevice& device = rig.Device();
    CDualShadowMapper mapper(&rig.allocator, rig.settings);
    ASSERT_TRUE(mapper.SetTargetTexture(rig.Target(kDepthFormat, 256), nullptr));
    const int32_t stackTop = device.GetTargetStackTop();
    rig.recorded.Take();
    EXPECT_FALSE(mapper.BeginSlice(&device, 0));
    EXPECT_FALSE(mapper.BeginSlice(&device, 1));
    const std::vector<DecodedCommand> first = rig.recorded.Take();
    ASSERT_EQ(rig.Of(DL_PUSH_TARGETS, first).size(), 1u);
    EXPECT_EQ(ClearFlagsOf(rig.Of(DL_PUSH_TARGETS, first)[0]), 0x30u);
    EXPECT_EQ(rig.Of(DL_POP_TARGETS, first).size(), 1u);
    EXPECT_EQ(device.GetTargetStackTop(), stackTop);

    EXPECT_FALSE(mapper.BeginSlice(&device, 0));
    EXPECT_FALSE(mapper.BeginSlice(&device, 1));
    EXPECT_TRUE(rig.recorded.Take().empty());
    EXPECT_FALSE(mapper.BeginSlice(&device, 2));
    EXPECT_FALSE(mapper.BeginSlice(nullptr, 0));
}

TEST(DualShadowMapperSlices, OnlyTheLowerFaceDrawnStillPopsOnce)
{
    SliceRig rig;
    CGraphicsDevice& device = rig.Device();
    CDualShadowMapper mapper(&rig.allocator, rig.settings);
    ASSERT_TRUE(mapper.SetTargetTexture(rig.Target(kDepthFormat, 256), nullptr));
    const int32_t stackTop = device.GetTargetStackTop();
    for (uint32_t visible : {2u, 1u}) {
        mapper.SetVisibleMask(visible);
        rig.recorded.Take();
        for (uint32_t face = 0; face < 2; ++face) {
            const bool drawn = (visible >> face & 1u) != 0;
            EXPECT_EQ(mapper.BeginSlice(&device, face), drawn) << visible << " face " << face;
            if (drawn)
                mapper.EndSlice(&device);
        }
        const std::vector<DecodedCommand> commands = rig.recorded.Take();
        EXPECT_EQ(rig.Of(DL_PUSH_TARGETS, commands).size(), 1u) << visible;
        EXPECT_EQ(rig.Of(DL_POP_TARGETS, commands).size(), 1u) << visible;
        EXPECT_EQ(device.GetTargetStackTop(), stackTop) << visible;
    }
}

}  // namespace

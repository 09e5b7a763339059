// Post-effect vertex programs: one shared object per kind and family, a new
// own program per request, the texture rectangle, the constants a program
// records and how parameter values of each type code are uploaded.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "postfx_test_rig.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/postfx/post_effect_constants.h"
#include "qmgl/postfx/post_effect_package.h"
#include "qmgl/postfx/post_effect_system.h"
#include "qmgl/postfx/post_effect_vertex_program.h"

namespace {

using namespace qmgl;
using host::gpu::Call;
using postfxtest::Opcodes;
using postfxtest::SystemRig;
using testsupport::DecodedCommand;
using testsupport::FloatWords;

TEST(PostEffectVertexProgram, SharedKindsAreCachedPerFamily)
{
    SystemRig rig;
    const std::vector<uint8_t> code = postfxtest::QuadVertexShader(true, true, 4);
    CPostEffectSystem& system = *rig.system;
    const uint64_t shadersBefore = rig.rig.DeviceCalls(Call::CreateVertexShader);

    CPostEffectVertexProgram* a = system.GetVertexProgram(4, 2, code.data(), code.size());
    ASSERT_NE(a, nullptr);
    CPostEffectVertexProgram* again = system.GetVertexProgram(4, 2, code.data(), code.size());
    EXPECT_EQ(again, a);
    EXPECT_EQ(rig.rig.DeviceCalls(Call::CreateVertexShader), shadersBefore + 1);  // made once
    EXPECT_EQ(system.GetCachedProgram(2), a);  // selector 4: slots 0-8
    EXPECT_EQ(a->GetReferenceCount(), 3);      // the cache and two callers
    EXPECT_TRUE(system.HasSharedProgram(4, 2));
    EXPECT_FALSE(system.HasSharedProgram(0, 2));

    CPostEffectVertexProgram* b = system.GetVertexProgram(0, 2, code.data(), code.size());
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    EXPECT_EQ(system.GetCachedProgram(9 + 2), b);  // selectors 0-3: slots 9-17
    EXPECT_EQ(system.GetVertexProgram(3, 2, code.data(), code.size()), b);
    b->ReleaseReference();

    CPostEffectVertexProgram* own1 = system.GetVertexProgram(4, 256, code.data(), code.size());
    CPostEffectVertexProgram* own2 = system.GetVertexProgram(4, 256, code.data(), code.size());
    ASSERT_NE(own1, nullptr);
    ASSERT_NE(own2, nullptr);
    EXPECT_NE(own1, own2);
    EXPECT_EQ(own1->GetReferenceCount(), 1);
    EXPECT_EQ(own1->GetQuadBuffer(), system.GetQuadBuffer());
    EXPECT_EQ(own1->GetVertexFormat(), system.GetQuadFormat());

    EXPECT_EQ(system.GetVertexProgram(4, 9, code.data(), code.size()), nullptr);
    EXPECT_EQ(system.GetVertexProgram(4, -1, code.data(), code.size()), nullptr);
    const std::vector<uint8_t> junk(40, 0x11);
    EXPECT_EQ(system.GetVertexProgram(4, 5, junk.data(), junk.size()), nullptr);
    EXPECT_EQ(system.GetCachedProgram(5), nullptr);  // the slot stays empty

    own1->ReleaseReference();
    own2->ReleaseReference();
    b->ReleaseReference();
    a->ReleaseReference();
    a->ReleaseReference();
}

TEST(PostEffectVertexProgram, CreationFailureLeavesNothing)
{
    SystemRig rig;
    const std::vector<uint8_t> code = postfxtest::QuadVertexShader(true, true, 0);
    const int32_t live = rig.rig.allocator.LiveCount();
    rig.rig.allocator.FailNext(1);
    EXPECT_EQ(rig.system->GetVertexProgram(4, 0, code.data(), code.size()), nullptr);
    EXPECT_EQ(rig.rig.allocator.LiveCount(), live);
    EXPECT_EQ(rig.system->GetCachedProgram(0), nullptr);
}

TEST(PostEffectVertexProgram, BindRecordsOnlyChangesAndApplyRecordsItsConstants)
{
    SystemRig rig;
    CGraphicsDevice& device = rig.Device();
    const std::vector<uint8_t> code = postfxtest::QuadVertexShader(true, true, 3);
    CPostEffectVertexProgram* program = rig.system->GetVertexProgram(4, 4, code.data(), code.size());
    ASSERT_NE(program, nullptr);
    EXPECT_NE(program->GetPosOffsetLocation(), 0u);
    EXPECT_NE(program->GetTexParamLocation(), 0u);
    EXPECT_NE(program->GetOffsetsLocation(), 0u);
    EXPECT_EQ(program->GetVertexCount(), 4);

    EXPECT_EQ(Opcodes(rig.Recorded([&] { program->Bind(&device); })),
              (std::vector<uint32_t>{DL_SET_VERTEX_SHADER, DL_SET_VERTEX_FORMAT, DL_SET_VERTEX_BUFFER}));
    EXPECT_TRUE(rig.Recorded([&] { program->Bind(&device); }).empty());

    const float vectors[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    program->SetOffsets(&vectors[0][0], 4);  // more than kind 4 holds: ignored
    EXPECT_EQ(program->GetOffsets()[0], 0.0f);
    program->SetOffsets(&vectors[0][0], 3);
    program->SetTexParam(0.5f, 0.25f, 0.125f, 0.0f);
    const std::vector<DecodedCommand> applied = rig.Recorded([&] { program->Apply(&device); });
    ASSERT_EQ(applied.size(), 3u);
    // No render target is bound: the position offset uploads as zeros.
    EXPECT_EQ(applied[0], testsupport::ExpectInlineConstants(DL_SET_CONSTANTS_VS, program->GetPosOffsetLocation(),
                                                             FloatWords({0, 0, 0, 0})));
    EXPECT_EQ(applied[1], testsupport::ExpectInlineConstants(DL_SET_CONSTANTS_VS, program->GetTexParamLocation(),
                                                             FloatWords({0.5f, 0.25f, 0.125f, 0.0f})));
    EXPECT_EQ(applied[2], testsupport::ExpectConstantArray(DL_SET_CONSTANT_ARRAY_VS, program->GetOffsetsLocation(),
                                                           16, 0, 3,
                                                           FloatWords({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})));
    program->ReleaseReference();

    // A shader without the named constants records nothing.
    const std::vector<uint8_t> bare = postfxtest::QuadVertexShader(false, false, 0);
    CPostEffectVertexProgram* plain = rig.system->GetVertexProgram(0, 1, bare.data(), bare.size());
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(rig.Recorded([&] { plain->Apply(&device); }).empty());
    plain->ReleaseReference();
}

TEST(PostEffectVertexProgram, TextureRectangle)
{
    SystemRig rig;
    CTexture* texture = rig.Device().CreateTexture2D(100, 100, 1, 0, 0);
    ASSERT_NE(texture, nullptr);
    float rect[4];
    CPostEffectPackage::ComputeTexRect(rect, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(std::vector<float>(rect, rect + 4), (std::vector<float>{0, 0, 1, 1}));
    const int32_t source[4] = {10, 20, 90, 80};
    CPostEffectPackage::ComputeTexRect(rect, texture, source, nullptr, nullptr);
    EXPECT_FLOAT_EQ(rect[0], 0.1f);
    EXPECT_FLOAT_EQ(rect[1], 0.2f);
    EXPECT_FLOAT_EQ(rect[2], 0.9f);
    EXPECT_FLOAT_EQ(rect[3], 0.8f);
    // As a transform: scale (0.8, 0.6), offset (0.1, 0.2).
    EXPECT_FLOAT_EQ(rect[2] - rect[0], 0.8f);
    EXPECT_FLOAT_EQ(rect[3] - rect[1], 0.6f);
    // A destination inset by 10 on every side widens the coordinates.
    const int32_t destination[4] = {10, 10, 90, 90};
    CPostEffectPackage::ComputeTexRect(rect, nullptr, nullptr, texture, destination);
    EXPECT_EQ(std::vector<float>(rect, rect + 4), (std::vector<float>{-0.1f, -0.1f, 1.1f, 1.1f}));
    texture->ReleaseReference();
}

TEST(PostEffectConstants, TypeShapesAndUploads)
{
    struct Case {
        uint32_t type, arrayCount;
        bool uploads;
        uint32_t elementSize, elementCount;
    };
    const Case cases[] = {
        {21, 1, true, 4, 1},     // one float
        {25, 3, true, 16, 3},    // float4[3]: 48 bytes
        {41, 2, true, 64, 2},    // 4 x 4 matrices, one element each
        {20, 1, true, 16, 4},    // 4 x 4 of the first block: four rows
        {9, 0, true, 4, 2},      // 2 x 1, array count 0 counts as 1
        {42, 1, true, 4, 1},     // one int
        {62, 2, true, 4, 32},    // 4 x 4 ints, two of them
        {83, 1, true, 4, 16},
        {84, 1, false, 0, 0},
        {85, 1, false, 0, 0},    // textures have no size
    };
    SystemRig rig;
    CGraphicsDevice& device = rig.Device();
    const std::vector<uint32_t> data(64, 0x3F800000u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        uint32_t size = 0, count = 0;
        EXPECT_EQ(GetPostEffectUploadShape(c.type, c.arrayCount, &size, &count), c.uploads);
        const std::vector<DecodedCommand> recorded = rig.Recorded([&] {
            EXPECT_EQ(CPostEffectPackage::UploadPixelConstant(&device, 0x10010000u, data.data(), c.type, c.arrayCount),
                      c.uploads);
        });
        if (!c.uploads) {
            EXPECT_TRUE(recorded.empty());
            continue;
        }
        EXPECT_EQ(size, c.elementSize);
        EXPECT_EQ(count, c.elementCount);
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_EQ(recorded[0].opcode, DL_SET_CONSTANT_ARRAY_PS);
        EXPECT_EQ(recorded[0].ElementSize(), c.elementSize);
        EXPECT_EQ(recorded[0].ElementCount(), c.elementCount);
        EXPECT_EQ(recorded[0].Values().size() * 4, size_t{c.elementSize} * c.elementCount);
    }
    EXPECT_EQ(GetPostEffectElementSize(41), 64u);
    EXPECT_EQ(GetPostEffectElementSize(3), 12u);
    EXPECT_EQ(GetPostEffectElementSize(85), 0u);
    const S_POST_EFFECT_TYPE_SHAPE shape = GetPostEffectTypeShape(15);  // 3 x 3
    EXPECT_EQ(shape.rows, 3);
    EXPECT_EQ(shape.columns, 3);
    EXPECT_EQ(shape.floating, 1);
    EXPECT_EQ(GetPostEffectTypeShape(50).integer, 1);
}

TEST(PostEffectConstants, UploadsNeverReadPastTheValue)
{
    SystemRig rig;
    const std::vector<uint32_t> data(8, 0);
    // The shader declares ten float4s; the value holds two.
    const std::vector<DecodedCommand> recorded = rig.Recorded([&] {
        EXPECT_TRUE(UploadPostEffectConstant(&rig.Device(), DL_SET_CONSTANT_ARRAY_PS, 0x100A0000u, data.data(), 25, 10,
                                             32));
        EXPECT_FALSE(UploadPostEffectConstant(&rig.Device(), DL_SET_CONSTANT_ARRAY_PS, 0x100A0000u, data.data(), 25,
                                              10, 12));
    });
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].ElementCount(), 2u);
}

}  // namespace

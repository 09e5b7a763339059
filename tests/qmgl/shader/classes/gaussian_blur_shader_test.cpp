// The Gaussian blur shader: its weights against the rule for each channel,
// the tap count clamped wherever the block is read, the targets it takes,
// and the two blur passes run by EndPass of pass 0, checked on decoded
// commands and on the device state they leave behind.
#include "qmgl/shader/classes/gaussian_blur_shader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/shader/shader_options.h"
#include "../shader_test_rig.h"

namespace {

using namespace qmgl;
using shadertest::ProgramDeclaring;
using shadertest::ShaderRig;
using testsupport::DecodedCommand;
using testsupport::ShaderFileSpec;
using testsupport::ShaderKind;

// Four file passes, state blocks {taps, flag, blend} as given.
ShaderFileSpec BlurSpec(const std::vector<int32_t>& taps)
{
    ShaderFileSpec spec;
    shadertest::NewestProfiles(spec);
    spec.passCount = 4;
    spec.programs[0] = {ProgramDeclaring(ShaderKind::Vertex, {{"gbOff", 8}})};
    spec.programs[1] = {ProgramDeclaring(ShaderKind::Pixel, {{"gbW", 8}, {"gbPix", 0}})};
    spec.stateBlockSize = 12;
    spec.optionCounts[kOptionStateBlock] = static_cast<uint32_t>(taps.size());
    for (int32_t n : taps) {
        const int32_t block[3] = {n, 0, 0};
        const auto* bytes = reinterpret_cast<const uint8_t*>(block);
        spec.optionTables[kOptionStateBlock].insert(spec.optionTables[kOptionStateBlock].end(), bytes, bytes + 12);
        for (int pass = 0; pass < 4; ++pass)
            spec.passes.push_back({0, 0});
    }
    return spec;
}

TEST(GaussianWeights, EachChannelFollowsItsVariance)
{
    struct Case {
        const char* name;
        float variance[3];
        int32_t taps;
        int32_t width;
        bool flat;
    } cases[] = {
        {"defaults at 256", {25, 5, 0}, 7, 256, false},
        {"flat pairs", {25, 5, 0.5f}, 4, 512, true},
        {"one tap", {3, 3, 3}, 1, 64, false},
        {"taps above seven", {25, 25, 25}, 12, 256, false},
    };
    for (const Case& c : cases) {
        Math::Vector4 w[kGaussianRows];
        ComputeGaussianWeights(c.variance, c.taps, c.width, c.flat, w);
        const int32_t taps = c.taps > 7 ? 7 : c.taps;
        for (uint32_t channel = 0; channel < 4; ++channel) {
            auto at = [&](int i) { return (&w[i].x)[channel]; };
            float sum = at(0);
            for (int32_t i = 1; i <= taps; ++i)
                sum += 2 * at(i);
            EXPECT_NEAR(sum, 1.0f, 1e-6f) << c.name << " channel " << channel;
            for (uint32_t i = static_cast<uint32_t>(taps) + 1; i < kGaussianRows; ++i)
                EXPECT_EQ(at(i), 0.0f) << c.name << " row " << i;
        }
        // Channel 3 takes the widest variance.
        const float widest = std::fmax(c.variance[0], std::fmax(c.variance[1], c.variance[2]));
        const int widestChannel = widest == c.variance[0] ? 0 : widest == c.variance[1] ? 1 : 2;
        EXPECT_EQ(w[1].w, (&w[1].x)[widestChannel]) << c.name;
    }

    // At width 256 the step is one texel: the first weight before
    // normalising is exp(-0.5 x 1 / 25) against the centre's 1.
    Math::Vector4 w[kGaussianRows];
    const float variance[3] = {25, 0, 0};
    ComputeGaussianWeights(variance, 3, 256, false, w);
    EXPECT_NEAR(w[1].x / w[0].x, std::exp(-0.02f), 1e-6f);
    EXPECT_EQ(w[0].y, 1.0f) << "a variance of 0 keeps only the centre";
    EXPECT_EQ(w[1].y, 0.0f);
    const float none[3] = {0, 0, 0};
    ComputeGaussianWeights(none, 7, 256, false, w);
    for (uint32_t c = 0; c < 4; ++c) {
        EXPECT_EQ((&w[0].x)[c], 1.0f);
        EXPECT_EQ((&w[3].x)[c], 0.0f);
    }
    // Offsets: one texel apart from one texel out, or two apart from 1.5 out.
    float h[kGaussianRows][2];
    float v[kGaussianRows][2];
    ComputeGaussianOffsets(256, 128, false, h, v);
    EXPECT_FLOAT_EQ(h[2][0], 3.0f / 256);
    EXPECT_FLOAT_EQ(v[2][1], 3.0f / 128);
    EXPECT_EQ(v[2][0], 0.0f);
    ComputeGaussianOffsets(256, 128, true, h, v);
    EXPECT_FLOAT_EQ(h[1][0], 3.5f / 256);
}

TEST(GaussianBlurShader, TapCountsAreClampedWhereverTheBlockIsRead)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(BlurSpec({9, 0, 3})), nullptr);
    auto* shader = rig.Make<CGaussianBlurShader>(GetGaussianBlurParameterTable());
    EXPECT_EQ(shader->GetTapCount(), 7) << "the file's 9 would pass the eight rows";
    struct Case {
        int32_t requested;
        int32_t stored;
    } cases[] = {{0, 1}, {9, 7}, {3, 3}, {-2, 1}};
    for (const Case& c : cases) {
        shader->SetTapCount(c.requested);
        EXPECT_EQ(GetStateWord(*shader, true, 0), c.stored) << "requested " << c.requested;
    }
    // Blocks compare by clamped tap counts: 9 and 7 are the same filter.
    const int32_t nine[3] = {9, 1, 0};
    const int32_t seven[3] = {7, 2, 0};
    const int32_t blendOn[3] = {7, 1, 1};
    EXPECT_TRUE(shader->IsStateBlockEqual(nine, seven));
    EXPECT_TRUE(shader->IsStateBlockEqual(blendOn, seven)) << "blend 1 against 0";
    EXPECT_FALSE(shader->IsStateBlockEqual(seven, blendOn));
    shader->ReleaseReference();
}

TEST(GaussianBlurShader, EndOfTheFirstPassBlursAndPutsEverythingBack)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(BlurSpec({3})), nullptr);
    auto* shader = rig.Make<CGaussianBlurShader>(GetGaussianBlurParameterTable());
    CGraphicsDevice* device = rig.Device();
    CTexture* a = device->CreateRenderTarget(256, 128, 1, 0, 0, false);
    CTexture* b = device->CreateRenderTarget(256, 128, 1, 0, 0, false);
    CTexture* c = device->CreateRenderTarget(128, 64, 1, 0, 0, false);
    ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
    EXPECT_FALSE(shader->SetTargets(a, a, b)) << "the intermediate may not be the source";
    EXPECT_FALSE(shader->SetTargets(a, b, b)) << "nor the destination";
    EXPECT_FALSE(shader->BeginPass(0)) << "no source yet";
    ASSERT_TRUE(shader->SetTargets(a, b, c));
    EXPECT_EQ(a->GetReferenceCount(), 2);
    const CShaderParameterSet* set = shader->GetOwnSet();
    float half[2];
    std::memcpy(half, set->Records()[set->FindParameter("vLMOf")].value, sizeof(half));
    EXPECT_EQ(half[0], 0.5f / 128);

    // Something the caller had bound and the state it had set.
    CVertexBuffer* callers = device->CreateVertexBuffer(nullptr, 256, 0);
    device->BindVertexBuffer(0, callers, 32, 16);
    const uint32_t cull = MakeCommand(DL_SET_CULL_MODE, 3);
    device->RecordStateCommand(&cull, 1);
    const uint32_t depth = MakeCommand(DL_SET_DEPTH_TEST, 1);
    device->RecordStateCommand(&depth, 1);
    const CGraphicsDevice::S_VERTEX_STREAM_BINDING before = device->GetRecordedVertexStream(0);
    CVertexFormat* formatBefore = device->GetRecordedVertexFormat();
    const uint64_t blendBefore = device->GetBlendKey();
    const uint64_t depthBefore = device->GetDepthStencilKey();

    ASSERT_TRUE(shader->Begin());
    EXPECT_EQ(shader->BeginPasses(), 2);
    ASSERT_TRUE(shader->BeginPass(0));
    EXPECT_EQ(device->GetCullMode(), 1u) << "no culling while drawing into the source";
    shader->ApplyParameters();
    rig.recorded.Take();
    shader->EndPass();
    const std::vector<DecodedCommand> commands = rig.recorded.Take();
    int pushes = 0, pops = 0;
    std::vector<std::vector<uint32_t>> draws;
    for (const DecodedCommand& command : commands) {
        pushes += command.opcode == DL_PUSH_TARGETS ? 1 : 0;
        pops += command.opcode == DL_POP_TARGETS ? 1 : 0;
        if (command.opcode == DL_DRAW)
            draws.push_back(command.payload);
    }
    EXPECT_EQ(pushes, 2) << "intermediate and destination";
    EXPECT_EQ(pops, 3) << "the source, then both blur targets";
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0], (std::vector<uint32_t>{0, 4}));
    EXPECT_EQ(draws[1], (std::vector<uint32_t>{0, 4}));
    EXPECT_EQ(shader->GetCurrentPass(), -1);
    // The source's size set the offsets and the weights.
    std::memcpy(half, set->Records()[set->FindParameter("gbPix")].value, sizeof(half));
    EXPECT_EQ(half[0], 0.5f / 256);
    EXPECT_NEAR(shader->GetWeights()[1].x / shader->GetWeights()[0].x, std::exp(-0.02f), 1e-6f);
    // Everything the blur changed is back.
    const CGraphicsDevice::S_VERTEX_STREAM_BINDING after = device->GetRecordedVertexStream(0);
    EXPECT_EQ(after.buffer, before.buffer);
    EXPECT_EQ(after.stride, 32u);
    EXPECT_EQ(after.offset, 16u);
    EXPECT_EQ(device->GetRecordedVertexFormat(), formatBefore);
    EXPECT_EQ(device->GetBlendKey(), blendBefore);
    EXPECT_EQ(device->GetDepthStencilKey(), depthBefore);
    EXPECT_EQ(device->GetCullMode(), 3u);
    ASSERT_TRUE(shader->BeginPass(1)) << "file pass 3";
    EXPECT_EQ(shader->GetCurrentPass(), 3);
    shader->EndPass();
    shader->EndPasses();
    shader->End();
    shader->ReleaseReference();
    EXPECT_EQ(a->GetReferenceCount(), 1);
    callers->ReleaseReference();
    for (CTexture* t : {a, b, c})
        t->ReleaseReference();
}

}  // namespace

namespace {

using namespace qmgl;

TEST(GaussianBlurShaderEx, SecondBlendAndFlagFollowTheElementBoundForIdThree)
{
    shadertest::ShaderRig rig;
    testsupport::ShaderFileSpec spec;
    shadertest::NewestProfiles(spec);
    spec.passCount = 4;
    spec.programs[0] = {shadertest::ProgramDeclaring(testsupport::ShaderKind::Vertex, {{"gbOff", 8}})};
    spec.stateBlockSize = 24;
    spec.optionCounts[kOptionStateBlock] = 2;
    const int32_t blocks[2][6] = {{3, 0, 0, 0, 0, 0}, {3, 0, 0, 0, 1, 1}};
    const auto* bytes = reinterpret_cast<const uint8_t*>(blocks);
    spec.optionTables[kOptionStateBlock].assign(bytes, bytes + sizeof(blocks));
    spec.bindingLists = {{0, {{3, -1, 1, -1, "sMask"}}}};
    for (int n = 0; n < 8; ++n)
        spec.passes.push_back({0, -1, 0});
    ASSERT_NE(rig.Load(spec), nullptr);
    auto* shader = rig.Make<CGaussianBlurShaderEx>(GetGaussianBlurParameterTable());

    S_TEXTURE_SET_DESC desc{};
    desc.elementCount = 1;
    desc.specialMap = -1;
    desc.elements[0].firstBinding = 3;
    desc.elements[0].texCoordSet = 1;    // a non-zero value: blend on
    desc.elements[0].secondBinding = 2;  // second code 2: flag on
    ASSERT_TRUE(shader->Begin());
    shader->SetTextureSet(desc, nullptr, 0);
    shader->ApplyParameters();
    EXPECT_EQ(GetStateWord(*shader, true, 4), 1);
    EXPECT_EQ(GetStateWord(*shader, true, 5), 1);
    EXPECT_EQ(GetStateWord(*shader, true, 2), 0) << "the blur's own blend follows id 128, bound to nothing";
    shader->End();

    struct Case {
        const char* name;
        int32_t a[6], b[6];
        bool equal;
    } cases[] = {
        {"second blend 1 against 0", {3, 1, 0, 7, 1, 2}, {3, 5, 0, 7, 0, 1}, true},
        {"second blend 0 against 1", {3, 1, 0, 7, 0, 2}, {3, 1, 0, 7, 1, 2}, false},
        {"word 3 differs", {3, 1, 0, 7, 0, 0}, {3, 1, 0, 8, 0, 0}, false},
        {"second flag differs", {3, 1, 0, 7, 0, 0}, {3, 1, 0, 7, 0, 1}, false},
        {"taps clamped alike", {9, 0, 0, 0, 0, 0}, {7, 0, 0, 0, 0, 0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shader->IsStateBlockEqual(c.a, c.b), c.equal) << c.name;
    shader->ReleaseReference();
}

}  // namespace

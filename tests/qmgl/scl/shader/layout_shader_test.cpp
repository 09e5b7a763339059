// The layout shader on a recording device, and the renderer's adapter over it: what Begin refuses, the blur's
// render-target work per case (decoded commands), the compose of a sub-area
// blur, the screen copies of modes 4 and 5, and the constants and switches
// its setters and ApplyParameters leave in its parameter set and state block.
#include "qmgl/scl/shader/layout_shader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/shader/shader_options.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/scl/shader/layout_shader_drawer.h"
#include "qmgl/shader/shader_test_rig.h"
#include "support/recording_allocator.h"

namespace {

using namespace qmgl;
using qmgl::scl::CLayoutShader;
using testsupport::DecodedCommand;
using testsupport::ShaderKind;

constexpr int32_t kScreenW = 256;
constexpr int32_t kScreenH = 128;

// Seven passes; state blocks of the seven switches: all off, s0 on, and s0
// with s20 (colour interpolation).
testsupport::ShaderFileSpec LayoutSpec()
{
    testsupport::ShaderFileSpec spec;
    shadertest::NewestProfiles(spec);
    spec.passCount = 7;
    spec.programs[0] = {shadertest::ProgramDeclaring(ShaderKind::Vertex, {{"PerPixelH", 0}, {"PerPixelV", 0}})};
    spec.programs[1] = {shadertest::ProgramDeclaring(
        ShaderKind::Pixel, {{"WhiteColorInterpolationRGBA", 0}, {"BlackColorInterpolationRGBA", 0}, {"GaussianWeight", 10}})};
    spec.stateBlockSize = 28;
    spec.optionCounts[kOptionStateBlock] = 3;
    const int32_t blocks[3][7] = {{0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 1, 0}};
    const auto* bytes = reinterpret_cast<const uint8_t*>(blocks);
    spec.optionTables[kOptionStateBlock].assign(bytes, bytes + sizeof(blocks));
    for (int n = 0; n < 3 * 7; ++n)
        spec.passes.push_back({0, 0});
    return spec;
}

struct LayoutShaderRig {
    shadertest::ShaderRig rig;
    CLayoutShader* shader = nullptr;
    CTexture* screen = nullptr;
    CTexture* source = nullptr;
    CTexture* work = nullptr;
    CTexture* third = nullptr;

    LayoutShaderRig()
    {
        EXPECT_NE(rig.Load(LayoutSpec()), nullptr);
        shader = rig.Make<CLayoutShader>(scl::GetLayoutShaderParameterTable());
        CGraphicsDevice* device = rig.Device();
        screen = device->CreateRenderTarget(kScreenW, kScreenH, 1, 0, 0, false);
        source = device->CreateRenderTarget(128, 64, 1, 0, 0, false);
        work = device->CreateRenderTarget(128, 64, 1, 0, 0, false);
        third = device->CreateRenderTarget(kScreenW, kScreenH, 1, 0, 0, false);
        CRenderTarget* target = screen->GetRenderTarget(0);
        EXPECT_TRUE(device->PushRenderTargets(&target, 1, true, 0, 0));
        shader->SetTargetSize(kScreenW, kScreenH);
        rig.recorded.Take();
    }
    ~LayoutShaderRig()
    {
        rig.Device()->PopRenderTargets(1);
        shader->ReleaseReference();
        for (CTexture* t : {screen, source, work, third})
            t->ReleaseReference();
    }
    CGraphicsDevice* Device() { return rig.Device(); }
    const S_SHADER_PARAMETER& Record(int32_t reg) const { return shader->GetOwnSet()->Records()[reg]; }
    std::vector<float> Floats(int32_t reg, uint32_t count) const
    {
        const uint8_t* data = CShaderParameterSet::ValueData(Record(reg));
        std::vector<float> out(count);
        std::memcpy(out.data(), data, 4ull * count);
        return out;
    }
};

// The commands that show render-target work, by name.
std::vector<std::string> TargetWork(const std::vector<DecodedCommand>& commands)
{
    std::vector<std::string> out;
    for (const DecodedCommand& c : commands) {
        switch (c.opcode) {
        case DL_PUSH_TARGETS: out.push_back("push"); break;
        case DL_POP_TARGETS: out.push_back("pop"); break;
        case DL_CLEAR: out.push_back("clear " + std::to_string(c.argument & 0xFF)); break;
        case DL_BLIT: out.push_back("blit"); break;
        case DL_BEGIN_2D: out.push_back("2d"); break;
        case DL_END_2D: out.push_back("end2d"); break;
        case DL_QUAD: out.push_back("quad"); break;
        case DL_SET_2D_PIXEL_SHADER: out.push_back("target " + std::to_string(c.argument)); break;
        case DL_SET_2D_VERTEX_SHADER: out.push_back("no 2d texture"); break;
        case DL_SET_BLEND_FUNCTION: out.push_back("blend word"); break;
        default: break;
        }
    }
    return out;
}

TEST(LayoutShader, BeginNeedsTheTexturesOfItsMode)
{
    LayoutShaderRig r;
    CLayoutShader& s = *r.shader;
    struct Case {
        const char* name;
        void (*select)(CLayoutShader&);
        bool source, work, third, begins;
    } cases[] = {
        {"mode 0 needs nothing", [](CLayoutShader& x) { x.SetMode0(); }, false, false, false, true},
        {"mode 3 needs nothing", [](CLayoutShader& x) { x.SetMode3(); }, false, false, false, true},
        {"mode 1 with the source only", [](CLayoutShader& x) { x.SetMode1(0); }, true, false, false, false},
        {"mode 1 with both", [](CLayoutShader& x) { x.SetMode1(0); }, true, true, false, true},
        {"mode 4 without the third", [](CLayoutShader& x) { x.SetMode4(); }, true, true, false, false},
        {"mode 5 with the third", [](CLayoutShader& x) { x.SetMode5(); }, false, false, true, true},
        {"mode 6 without the third", [](CLayoutShader& x) { x.SetMode6(); }, false, false, false, false},
    };
    for (const Case& c : cases) {
        s.SetTextures(c.source ? r.source : nullptr, c.work ? r.work : nullptr, true);
        s.SetThirdTexture(c.third ? r.third : nullptr);
        c.select(s);
        const bool began = s.Begin();
        EXPECT_EQ(began, c.begins) << c.name;
        if (began)
            s.End();
    }
    s.SetTextures(r.source, r.work, true);
    EXPECT_EQ(r.source->GetReferenceCount(), 2) << "the shader holds one";
    s.SetTextures(nullptr, nullptr, true);
    EXPECT_EQ(r.source->GetReferenceCount(), 1);

    // Only kind 128 hands in an accessory; it is counted while held.
    s.NotifyAccessories(5, &r.third->Record(), r.third);
    EXPECT_EQ(s.GetAccessoryObject(), nullptr);
    s.NotifyAccessories(CLayoutShader::kAccessoryKind, &r.third->Record(), r.third);
    EXPECT_EQ(s.GetAccessoryObject(), r.third);
    EXPECT_EQ(r.third->GetReferenceCount(), 2);
    s.NotifyAccessories(CLayoutShader::kAccessoryKind, nullptr, nullptr);
    EXPECT_EQ(r.third->GetReferenceCount(), 1);
    // Destroy lets go of what is still held.
    s.SetTextures(r.source, r.work, true);
    s.NotifyAccessories(CLayoutShader::kAccessoryKind, nullptr, r.third);
}

TEST(LayoutShader, BlurFirstPassTargetWorkPerCase)
{
    struct Case {
        const char* name;
        bool copy;
        bool subArea;
        int32_t rect[4];
        std::vector<std::string> work;
    } cases[] = {
        {"whole target, copied", true, false, {0, 0, kScreenW, kScreenH}, {"blit", "push"}},
        {"whole target, no copy", false, false, {0, 0, kScreenW, kScreenH}, {"push"}},
        {"smaller rectangle fitted into the work texture",
         true,
         false,
         {10, 10, 100, 60},
         {"blit", "push", "2d", "target 3", "quad", "end2d", "pop", "push"}},
        {"sub-area drawn from the overlay",
         true,
         true,
         {0, 0, kScreenW, kScreenH},
         {"push", "clear 15", "2d", "target 3", "quad", "target 0", "blend word", "quad", "end2d", "pop", "push"}},
    };
    for (const Case& c : cases) {
        LayoutShaderRig r;
        CLayoutShader& s = *r.shader;
        s.SetTextures(r.source, r.work, c.copy);
        const int32_t sub[4] = {64, 32, 192, 96};
        s.SetOverlay(c.subArea, sub, r.third);
        s.SetRectangle(c.rect[0], c.rect[1], c.rect[2], c.rect[3]);
        s.SetMode1(0);
        ASSERT_TRUE(s.Begin()) << c.name;
        ASSERT_TRUE(s.BeginPass(0)) << c.name;
        const std::vector<DecodedCommand> commands = r.rig.recorded.Take();
        EXPECT_EQ(TargetWork(commands), c.work) << c.name;
        EXPECT_EQ(s.GetCurrentPass(), 1) << c.name << ": the file pass of mode 1";
        s.EndPass();
        EXPECT_EQ(s.GetMode(), 2) << c.name << ": the next pass is the vertical one";
        EXPECT_EQ(TargetWork(r.rig.recorded.Take()), std::vector<std::string>{"pop"}) << c.name;
        s.End();
    }
}

TEST(LayoutShader, SubAreaBlurComposesTheSourceBack)
{
    LayoutShaderRig r;
    CLayoutShader& s = *r.shader;
    s.SetTextures(r.source, r.work, false);
    const int32_t sub[4] = {64, 32, 192, 96};
    s.SetOverlay(true, sub, nullptr);
    int32_t rect[4];
    s.GetSourceRect(rect);
    EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), (std::vector<int32_t>{32, 16, 96, 48}))
        << "the sub-area in source pixels (128 x 64 of 256 x 128)";
    s.SetRectangle(0, 0, kScreenW, kScreenH);
    s.SetMode1(0);
    ASSERT_TRUE(s.Begin());
    ASSERT_TRUE(s.BeginPass(0));
    s.EndPass();
    r.rig.recorded.Take();
    ASSERT_TRUE(s.BeginPass(1));
    EXPECT_EQ(s.GetCurrentPass(), 2);
    EXPECT_EQ(TargetWork(r.rig.recorded.Take()), (std::vector<std::string>{"push", "blend word"}));
    s.EndPass();
    const std::vector<DecodedCommand> commands = r.rig.recorded.Take();
    EXPECT_EQ(TargetWork(commands),
              (std::vector<std::string>{"pop", "clear 63", "2d", "target 3", "blend word", "quad", "end2d"}));
    for (const DecodedCommand& c : commands) {
        if (c.opcode == DL_QUAD) {
            ASSERT_GE(c.payload.size(), 8u);
            float uv[4];
            std::memcpy(uv, &c.payload[4], sizeof(uv));
            EXPECT_FLOAT_EQ(uv[0], 32.0f / 128);
            EXPECT_FLOAT_EQ(uv[3], 48.0f / 64);
        }
        if (c.opcode == DL_SET_BLEND_FUNCTION) {
            ASSERT_FALSE(c.payload.empty());
            EXPECT_EQ(c.payload[0], CLayoutShader::kComposeBlendWord);
        }
    }
    s.End();
}

TEST(LayoutShader, ScreenCopyModesRefuseTheSecondPass)
{
    for (int mode : {4, 5}) {
        LayoutShaderRig r;
        CLayoutShader& s = *r.shader;
        s.SetThirdTexture(r.third);
        mode == 4 ? s.SetMode4() : s.SetMode5();
        s.SetRectangle(0, 0, kScreenW / 2, kScreenH / 2);
        ASSERT_TRUE(s.Begin());
        EXPECT_FALSE(s.BeginPass(1)) << "mode " << mode;
        ASSERT_TRUE(s.BeginPass(0)) << "mode " << mode;
        EXPECT_EQ(s.GetCurrentPass(), mode);
        const std::vector<DecodedCommand> commands = r.rig.recorded.Take();
        EXPECT_EQ(TargetWork(commands), std::vector<std::string>{"blit"}) << "mode " << mode;
        s.EndPass();
        s.End();
    }
}

TEST(LayoutShader, ColourConstantsAndGamma)
{
    LayoutShaderRig r;
    CLayoutShader& s = *r.shader;
    s.SetMode0();
    // Defaults: neither colour in use, w = 0 for both, s20 off.
    s.ApplyParameters();
    EXPECT_EQ(r.Floats(scl::kLayoutWhiteColour, 4)[3], 0.0f);
    EXPECT_EQ(r.Floats(scl::kLayoutBlackColour, 4)[3], 0.0f);
    EXPECT_EQ(s.GetSwitch(5), 0);
    EXPECT_FALSE(s.AreColoursDirty());

    s.SetBlackColour(0x000080);
    s.ApplyParameters();
    const std::vector<float> black = r.Floats(scl::kLayoutBlackColour, 4);
    EXPECT_NEAR(black[0], 0.251965f, 1e-6f);
    EXPECT_EQ(black[1], 0.0f);
    EXPECT_EQ(black[3], 1.0f);
    EXPECT_EQ(s.GetSwitch(5), 1) << "interpolation in use";
    // A preset clears s20; the next upload turns it on again from the cache.
    s.SetMode3();
    EXPECT_EQ(s.GetSwitch(5), 0);
    s.ApplyParameters();
    EXPECT_EQ(s.GetSwitch(5), 1);

    s.SetGamma(0.0f);
    EXPECT_EQ(s.GetGamma(), 1.0f);
    EXPECT_FALSE(s.AreColoursDirty()) << "1.0 is no change";
    s.SetGamma(2.0f);
    EXPECT_TRUE(s.AreColoursDirty());
}

TEST(LayoutShader, SwitchesFollowPresetsAndBlendModes)
{
    LayoutShaderRig r;
    CLayoutShader& s = *r.shader;
    struct Case {
        const char* name;
        void (*select)(CLayoutShader&);
        int32_t mode, s0, s4, s24;
    } cases[] = {
        {"SetMode0", [](CLayoutShader& x) { x.SetMode0(); }, 0, 1, 0, 0},
        {"SetMode0With", [](CLayoutShader& x) { x.SetMode0With(0, 1); }, 0, 0, 1, 0},
        {"SetMode1", [](CLayoutShader& x) { x.SetMode1(1); }, 1, 0, 0, 1},
        {"SetMode3", [](CLayoutShader& x) { x.SetMode3(); }, 3, 1, 0, 0},
        {"SetMode4", [](CLayoutShader& x) { x.SetMode4(); }, 4, 1, 0, 0},
        {"SetMode5", [](CLayoutShader& x) { x.SetMode5(); }, 5, 0, 0, 0},
        {"SetMode6", [](CLayoutShader& x) { x.SetMode6(); }, 6, 0, 0, 0},
    };
    for (const Case& c : cases) {
        for (uint32_t n = 2; n < 6; ++n)
            s.SetSwitch(n, 1);
        c.select(s);
        EXPECT_EQ(s.GetMode(), c.mode) << c.name;
        EXPECT_EQ(s.GetSwitch(0), c.s0) << c.name;
        EXPECT_EQ(s.GetSwitch(1), c.s4) << c.name;
        EXPECT_EQ(s.GetSwitch(6), c.s24) << c.name;
        for (uint32_t n = 2; n < 6; ++n)
            EXPECT_EQ(s.GetSwitch(n), 0) << c.name << " switch " << n;
    }

    // Texture 1 with colour mode 13 sets s8 only.
    const scl::S_LAYOUT_BLEND_MODES plain{11, 2};
    const scl::S_LAYOUT_BLEND_MODES second{3, 4};
    s.SetBlendModes(&plain, &second);
    int32_t value = 0;
    std::memcpy(&value, CShaderParameterSet::ValueData(r.Record(scl::kLayoutBlend1Colour)), 4);
    EXPECT_EQ(value, 11);
    EXPECT_EQ(s.GetSwitch(3), 1) << "s12: colour mode 10 or more";
    EXPECT_EQ(s.GetSwitch(4), 0) << "s16: texture 2 below 10";
    const scl::S_LAYOUT_BLEND_MODES replacing{13, 7};
    const scl::S_LAYOUT_BLEND_MODES other{12, 9};
    s.SetBlendModes(&replacing, &other);
    EXPECT_EQ(s.GetSwitch(2), 1);
    std::memcpy(&value, CShaderParameterSet::ValueData(r.Record(scl::kLayoutBlend2Colour)), 4);
    EXPECT_EQ(value, 3) << "texture 2 left alone";

    // Blocks compare on the seven switches.
    const int32_t a[7] = {1, 0, 0, 0, 0, 0, 0};
    const int32_t b[7] = {1, 0, 0, 0, 0, 0, 1};
    EXPECT_TRUE(s.IsStateBlockEqual(a, a));
    EXPECT_FALSE(s.IsStateBlockEqual(a, b));
}

TEST(LayoutShader, BlurConstants)
{
    LayoutShaderRig r;
    CLayoutShader& s = *r.shader;
    s.SetGaussianSigma(10.0f);
    const float* w = s.GetGaussianWeights();
    float sum = w[0];
    for (int i = 1; i < 10; ++i)
        sum += 2.0f * w[i];
    EXPECT_NEAR(sum, 1.0f, 1e-5f);
    EXPECT_EQ(r.Floats(scl::kLayoutGaussianWeight, 10)[3], w[3]) << "constant 8 reads the shader's own array";

    // A region past the target is clamped; modes 1 and 2 upload it with the steps.
    s.SetTextures(r.source, r.work, true);
    s.SetRectangle(-50, -50, kScreenW + 50, kScreenH + 50);
    s.SetBlurRegion(true);
    EXPECT_EQ(std::vector<float>(s.GetBlurRegion(), s.GetBlurRegion() + 4), (std::vector<float>{0, 0, 1, 1}));
    s.SetTexelScale(2.0f);
    s.SetMode1(0);
    s.ApplyParameters();
    EXPECT_FLOAT_EQ(r.Floats(scl::kLayoutPerPixelH, 1)[0], 2.0f / kScreenW);
    EXPECT_FLOAT_EQ(r.Floats(scl::kLayoutPerPixelV, 1)[0], 2.0f / kScreenH);
    EXPECT_EQ(r.Floats(scl::kLayoutBlurRegion, 4)[2], 1.0f);

    s.SetRadialBlur(3.0f, 0.5f);
    const std::vector<float> radial = r.Floats(scl::kLayoutRadialBlur, 3);
    EXPECT_FLOAT_EQ(radial[1], 1.0f / 6.0f);
    s.SetThirdTexture(r.third);
    s.SetFxaa(1, 2, 3, 4);
    EXPECT_FLOAT_EQ(r.Floats(scl::kLayoutPerPixelH, 1)[0], 1.0f / kScreenW);
    EXPECT_EQ(r.Floats(scl::kLayoutFxaaParams, 4)[3], 4.0f);
}

}  // namespace

// The renderer's view of the shader.
namespace {

using qmgl::scl::CLayoutShaderDrawer;

TEST(LayoutShaderDrawer, MapsModesTexturesFiltersAndRows)
{
    LayoutShaderRig r;
    testsupport::RecordingAllocator heap;
    CLayoutShaderDrawer* drawer = CLayoutShaderDrawer::Create(&heap, r.shader);
    ASSERT_NE(drawer, nullptr);
    drawer->AddReference();
    EXPECT_EQ(r.shader->GetReferenceCount(), 2);

    struct Case {
        int32_t mode;
        bool first, second;
        int32_t shaderMode, s0, s4, s24;
    } cases[] = {
        {scl::kLayoutModeQuad, true, false, 0, 1, 0, 0},  {scl::kLayoutModeQuad, false, true, 0, 0, 1, 0},
        {scl::kLayoutModeMesh, false, false, 0, 1, 0, 0}, {scl::kLayoutModeBlur, true, false, 1, 0, 0, 1},
        {scl::kLayoutModeEffect, false, false, 3, 1, 0, 0}, {scl::kLayoutModeAntialias, false, false, 4, 1, 0, 0},
        {scl::kLayoutModeRadialBlur, false, false, 5, 0, 0, 0}, {scl::kLayoutModeDepthOfField, false, false, 6, 0, 0, 0},
    };
    for (const Case& c : cases) {
        drawer->SelectMode(c.mode, c.first, c.second);
        EXPECT_EQ(r.shader->GetMode(), c.shaderMode) << "mode " << c.mode;
        EXPECT_EQ(r.shader->GetSwitch(0), c.s0) << "mode " << c.mode;
        EXPECT_EQ(r.shader->GetSwitch(1), c.s4) << "mode " << c.mode;
        EXPECT_EQ(r.shader->GetSwitch(6), c.s24) << "mode " << c.mode;
    }

    // Textures: table entries are texture objects; an index past the table binds nothing.
    const void* table[2] = {r.source, r.work};
    scl::S_LAYOUT_TEXTURE_BINDING binding;
    binding.count = 2;
    binding.tableIndex[0] = 1;
    binding.slot[0] = 0;
    binding.tableIndex[1] = 5;
    binding.slot[1] = 1;
    drawer->SetTextures(binding, table, 2);
    EXPECT_EQ(r.shader->GetResourceSlot(0), &r.work->Record());
    EXPECT_EQ(r.shader->GetResourceSlot(1), nullptr);
    // The next item names only slot 2: slots 0 and 1 keep nothing of the
    // item before (its texture may be freed by the time a later draw runs).
    binding.count = 1;
    binding.tableIndex[0] = 0;
    binding.slot[0] = 2;
    drawer->SetTextures(binding, table, 2);
    EXPECT_EQ(r.shader->GetResourceSlot(2), &r.source->Record());
    EXPECT_FALSE(r.shader->IsSlotAssigned(0));
    EXPECT_FALSE(r.shader->IsSlotAssigned(1));

    // A depth-of-field filter hands its source in before Begin and sets its depths.
    drawer->SelectMode(scl::kLayoutModeDepthOfField, false, false);
    const int32_t rect[4] = {1, 2, 3, 4};
    const float values[5] = {0.5f, 0.1f, 0.2f, 0.3f, 0.4f};
    drawer->SetFilter(3, r.third, rect, values, 5);
    EXPECT_EQ(r.shader->GetThirdTexture(), r.third);
    EXPECT_EQ(r.shader->GetRectangle()[3], 4);
    EXPECT_EQ(r.Floats(scl::kLayoutFocalDepth, 1)[0], 0.5f);
    EXPECT_EQ(r.Floats(scl::kLayoutDepthOfField, 4), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_TRUE(drawer->Begin());
    drawer->End();

    // Rows: instance i at 4 + 3i; rows past the capacity are dropped.
    const Math::Vector4 rows[3] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    drawer->WriteConstantRows(scl::kLayoutInstanceFirstRow + 3, rows, 3);
    EXPECT_EQ(drawer->GetRows()[9].z, 11.0f);
    drawer->WriteConstantRows(CLayoutShaderDrawer::kRowCount - 1, rows, 3);
    EXPECT_EQ(drawer->GetRows()[CLayoutShaderDrawer::kRowCount - 1].x, 0.0f);

    drawer->ReleaseReference();
    EXPECT_EQ(r.shader->GetReferenceCount(), 1);
    EXPECT_EQ(heap.LiveCount(), 0);
}

}  // namespace

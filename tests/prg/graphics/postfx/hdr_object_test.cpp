// The frame's HDR object: its derived vectors, the effective values, the
// switches it publishes, the package names it binds (any subset, wrong
// lengths refused), the capture request and the overlays it draws.
#include "graphics/postfx/hdr_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/postfx/cctv_filter_pass.h"
#include "graphics/display_resolution.h"
#include "graphics/postfx/post_effect_switches.h"
#include "graphics/frame/render_frame.h"
#include "graphics/renderer.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/postfx/post_effect_parameter_set.h"
#include "qmgl/postfx/postfx_instance_rig.h"
#include "support/arena_scope.h"
#include "support/device/device_creation_rig.h"
#include "support/device/display_list_decoder.h"
#include "support/file/file_image.h"
#include "support/recording_allocator.h"
#include "system/resource/post_effect_resources.h"

namespace {

using Graphics::HDRObject;
namespace PostEffect = Graphics::PostEffect;

// The object publishes its switches into the process's post-effect
// switches, which keep them: each test leaves them as the program starts.
class HdrObject : public ::testing::Test {
protected:
    void TearDown() override { PostEffect::ResetSwitches(); }
};

TEST_F(HdrObject, GoldenVectors)
{
    const Math::Vector4 v = Graphics::VignettingVector(0.4f);
    EXPECT_FLOAT_EQ(v.x, 0.4f);
    EXPECT_NEAR(v.y, 2.5f, 1e-5f);
    EXPECT_NEAR(v.z, 2.5f, 1e-5f);
    EXPECT_NEAR(v.w, 3.5355f, 1e-4f);

    const Graphics::ColorBlock neutral{{1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
    const Math::Matrix44 m = Graphics::BuildColorMatrix(neutral);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR((&m.r[r].x)[c], r == c ? 1.0f : 0.0f, 1e-6f) << r << "," << c;
    // Brightness 2 about nothing else: the colour doubles; contrast 2 about
    // 0.5 keeps 0.5 and sends 0.75 to 1 (the translation sits in column 3).
    const Graphics::ColorBlock contrast{{1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, {2, 2, 2, 1}, {1, 1, 1, 1}};
    const Math::Matrix44 k = Graphics::BuildColorMatrix(contrast);
    EXPECT_NEAR(k.r[0].x * 0.75f + k.r[0].w, 1.0f, 1e-6f);

    // The default FXAA block: N = 0.5 and sharpness 8.
    const Graphics::FxaaSettings fxaa;
    EXPECT_EQ(Graphics::FxaaN(fxaa.nIndex), 0.5f);
    EXPECT_EQ(Graphics::FxaaSharpness(fxaa.sharpnessIndex), 8.0f);
}

TEST_F(HdrObject, SavedFxaaIndicesAndOverlayBytesStayInRange)
{
    struct IndexCase {
        int32_t index;
        float n;
        float sharpness;
    };
    const IndexCase indices[] = {{-7, 0.33f, 2.0f}, {0, 0.33f, 2.0f}, {2, 2.0f, 8.0f}, {4, 8.0f, 8.0f}, {99, 8.0f, 8.0f}};
    for (const IndexCase& c : indices) {
        EXPECT_EQ(Graphics::FxaaN(c.index), c.n) << c.index;
        EXPECT_EQ(Graphics::FxaaSharpness(c.index), c.sharpness) << c.index;
    }
    struct FadeCase {
        float alpha;
        uint32_t byte;
    };
    const FadeCase fades[] = {{0.25f, 191}, {0.0f, 255}, {1.0f, 0}, {1.5f, 0}, {-2.0f, 255}};
    for (const FadeCase& c : fades) {
        EXPECT_EQ(Graphics::CrossFadeColour(c.alpha) >> 24, c.byte) << c.alpha;
        EXPECT_EQ(Graphics::CrossFadeColour(c.alpha) & 0xFFFFFFu, 0xFFFFFFu);
    }
    EXPECT_EQ(Graphics::FeedbackColour(Math::Vector4{1, 1, 1, 0.5f}), 0x80FFFFFFu);
    EXPECT_EQ(Graphics::FeedbackColour(Math::Vector4{-1, 2, 0.5f, 0}), 0x0080FF00u) << "each byte within 0-255";
}

TEST_F(HdrObject, RadialBlurAndFlashOffsetRules)
{
    struct RadialCase {
        float strength;
        float w;
        bool active;
    };
    const RadialCase radial[] = {{0.001f, 1, false}, {0.0011f, 1, true}, {0.5f, 0, false}, {0.5f, 0.1f, true}};
    for (const RadialCase& c : radial) {
        HDRObject object(nullptr);
        object.SetRadialBlur(Math::Vector4{c.strength, 0, 0, 0}, Math::Vector4{0, 0, 0, c.w});
        EXPECT_EQ(object.IsRadialBlurActive(), c.active) << c.strength << " " << c.w;
        object.BindParameters(nullptr, nullptr);
        EXPECT_EQ(PostEffect::GetRadialBlurEnabled(), c.active);
    }

    struct FlashCase {
        float rateOverride;
        float rate;
    };
    const FlashCase flashes[] = {{0.0f, 0.2f}, {-1.0f, 0.2f}, {0.7f, 0.7f}};
    for (const FlashCase& c : flashes) {
        HDRObject object(nullptr);
        object.SetExposure(1.0f, 2.0f, 3.0f);
        object.SetAdaptBaseRate(0.2f);
        object.SetBloom(4.0f, 5.0f, 6.0f);
        const float offsets[7] = {0.5f, 0.25f, 0.125f, c.rateOverride, 1.0f, 2.0f, 3.0f};
        object.SetFlashOffsets(offsets);
        object.BindParameters(nullptr, nullptr);
        const float* e = object.GetEffectiveValues();
        const float expected[7] = {1.5f, 2.25f, 3.125f, c.rate, 7.0f, 6.0f, 8.0f};
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(e[i], expected[i]) << "override " << c.rateOverride << " value " << i;
    }
    PostEffect::SetRadialBlurEnabled(0);
}

TEST_F(HdrObject, CaptureRequestIsRaisedAndNeverLowered)
{
    testsupport::ArenaScope arenas;
    struct Case {
        bool feedback;
        bool capture;
        uint8_t before;
        uint8_t after;
    };
    const Case cases[] = {{false, false, 0, 0}, {true, false, 0, 1}, {false, true, 0, 1}, {false, false, 1, 1}};
    for (const Case& c : cases) {
        Graphics::RenderFrame frame;
        frame.Reset();
        frame.finalCopy = c.before;
        HDRObject object(nullptr);
        object.SetFeedbackBlur(Math::Vector4{}, 0.0f, 1.0f, c.feedback);
        object.SetCrossFade(false, 0.0f, c.capture);
        object.BindParameters(nullptr, &frame);
        EXPECT_EQ(frame.finalCopy, c.after) << c.feedback << c.capture << int{c.before};
    }
}

// A package that declares some of the names, one with the wrong length.
std::vector<uint8_t> SubsetPackage()
{
    testsupport::QpsWriter w = postfxtest::SceneWriter();
    w.Parameter({"fExposureKey", "", 21, postfxtest::Floats({0})});
    w.Parameter({"vExposureRange", "", 21, postfxtest::Floats({0})});  // 4 bytes where 8 are bound
    w.Parameter({"vVignettingParam", "", 25, postfxtest::Floats({0, 0, 0, 0})});
    w.Parameter({"fxaaConsoleRcpFrameOpt", "", 25, postfxtest::Floats({0, 0, 0, 0})});
    w.Parameter({"fxaaConsoleProperty", "", 25, postfxtest::Floats({0, 0, 0, 0})});
    w.Parameter({"numFrameskip", "", 21, postfxtest::Floats({0})});
    w.Target({"Work", "", 3, 0});
    w.Pass({"Main", 1});
    w.EntryState(postfxtest::FunctorState("PostEffectFunctorDefault", 1));
    w.Entry(testsupport::QpsEntrySpec("Draw", 0));
    w.PixelShader(postfxtest::InstanceRig::PixelShader());
    w.VertexProgram({4, 0, postfxtest::QuadVertexShader(true, true, 0)});
    return w.Build();
}

std::vector<float> ValueOf(qmgl::CPostEffectParameterSet* set, const char* name)
{
    uint32_t size = 0, type = 0, count = 0;
    const void* value = set->GetValueByName(name, &size, &type, &count);
    std::vector<float> floats(value != nullptr ? size / 4 : 0);
    if (!floats.empty())
        std::memcpy(floats.data(), value, floats.size() * 4);
    return floats;
}

TEST_F(HdrObject, APackageWithSomeNamesGetsOnlyThoseWritten)
{
    Graphics::DisplayResolution::Create();
    postfxtest::InstanceRig rig;
    testsupport::RecordingAllocator images;
    System::PostEffectResource resource("RES:/shader/hdr.qps", &images);
    testsupport::GiveImage(&resource, &images, SubsetPackage());
    ASSERT_TRUE(resource.TrySetup(nullptr));
    qmgl::CPostEffectParameterSet* set = resource.GetParameterSet();
    ASSERT_NE(set, nullptr);

    HDRObject object(&resource);
    object.SetExposure(1.5f, 2.0f, 3.0f);
    object.SetVignetting(0.4f);
    Math::Vector4 cctv[6] = {};
    object.SetCCTV(cctv, true);
    object.SetFrameskip(3);
    object.BindParameters(nullptr, nullptr);
    EXPECT_EQ(ValueOf(set, "fExposureKey")[0], 1.5f) << "found and written in the same frame";
    EXPECT_NE(object.GetCachedPosition(22), -1) << "fExposureKey";
    EXPECT_EQ(object.GetCachedPosition(1), -1) << "texBright is not in the package";
    EXPECT_NE(object.GetCachedPosition(68), -1) << "numFrameskip";

    object.SetExposure(2.5f, 2.0f, 3.0f);
    object.BindParameters(nullptr, nullptr);
    EXPECT_EQ(ValueOf(set, "fExposureKey")[0], 2.5f) << "the next frame writes by the cached position";
    EXPECT_EQ(ValueOf(set, "vExposureRange")[0], 0.0f) << "a value of another length is not written";
    const std::vector<float> vignetting = ValueOf(set, "vVignettingParam");
    ASSERT_EQ(vignetting.size(), 4u);
    EXPECT_NEAR(vignetting[1], 2.5f, 1e-5f);
    // No FXAA input target: w = h = 1, so the frame vector is (-N, -N, N, N).
    EXPECT_EQ(ValueOf(set, "fxaaConsoleRcpFrameOpt"), (std::vector<float>{-0.5f, -0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(ValueOf(set, "fxaaConsoleProperty"), (std::vector<float>{8.0f, 0.125f, 0.05f, 1.0f}));
    int32_t frameskip = 0;
    uint32_t size = 0, type = 0, count = 0;
    std::memcpy(&frameskip, set->GetValueByName("numFrameskip", &size, &type, &count), 4);
    EXPECT_EQ(frameskip, 3) << "the CCTV object's counter";
    EXPECT_EQ(object.GetCachedPosition(1), -1) << "still missing, looked up again";

    object.SetCCTV(cctv, false);
    object.BindParameters(nullptr, nullptr);
    std::memcpy(&frameskip, set->GetValueByName("numFrameskip", &size, &type, &count), 4);
    EXPECT_EQ(frameskip, 0) << "outside CCTV mode";
}

TEST_F(HdrObject, PublishedSwitchesAndTheAfterimageFlip)
{
    testsupport::DeviceCreationRig rig;
    Graphics::Renderer renderer(nullptr, rig.window, &rig.allocator);
    ASSERT_TRUE(renderer.CanDraw());
    HDRObject object(nullptr);
    object.SetDepthOfField(true, 1, 2, 3, 4, 5, 6);
    Graphics::FxaaSettings fxaa;
    fxaa.enabled = false;
    object.SetFxaaSettings(fxaa);
    object.SetHistoryReset(true);
    const uint32_t index = PostEffect::afterimageIndex;
    object.BindParameters(&renderer, nullptr);
    EXPECT_EQ(PostEffect::afterimageIndex, index ^ 1u);
    EXPECT_EQ(PostEffect::dofEnabled, 1);
    EXPECT_EQ(PostEffect::fxaaEnabled, 0);
    EXPECT_EQ(PostEffect::GetGhostClearTarget(), renderer.GetAfterimageTarget(0));
    EXPECT_EQ(PostEffect::GetGhostBlurTarget(), renderer.GetAfterimageTarget(0));
    EXPECT_FALSE(object.GetHistoryReset());
    PostEffect::SetGhostClearTarget(nullptr);
    PostEffect::SetGhostBlurTarget(nullptr);
    PostEffect::SetDofEnabled(0);
}

struct OverlayRig {
    testsupport::ArenaScope arenas;
    testsupport::DeviceCreationRig device;
    Graphics::Renderer renderer{nullptr, device.window, &device.allocator};
    Graphics::RenderFrame frame;
    OverlayRig() { frame.Reset(); }
    std::vector<testsupport::DecodedCommand> Render(HDRObject& object)
    {
        qmgl::CGraphicsDevice* d = renderer.GetDevice();
        renderer.RestoreOutputTargets();
        const uint32_t* from = d->GetWritePosition();
        object.Render(&renderer, &frame);
        auto commands = testsupport::DecodeDisplayList(from, d->GetWritePosition());
        renderer.EndFrame();
        return commands;
    }
};

std::vector<testsupport::DecodedCommand> Only(const std::vector<testsupport::DecodedCommand>& all, uint32_t opcode)
{
    std::vector<testsupport::DecodedCommand> found;
    for (const auto& c : all)
        if (c.opcode == opcode)
            found.push_back(c);
    return found;
}

TEST_F(HdrObject, CrossFadeAndFeedbackOverlays)
{
    OverlayRig r;
    ASSERT_TRUE(r.renderer.CanDraw());
    {
        HDRObject object(nullptr);
        object.SetCrossFade(true, 0.25f, false);
        const auto quads = Only(r.Render(object), qmgl::DL_QUAD);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].payload[8] >> 24, 191u);
    }
    {
        HDRObject object(nullptr);
        object.SetCrossFade(true, 0.0f, false);
        const auto commands = r.Render(object);
        EXPECT_TRUE(Only(commands, qmgl::DL_QUAD).empty()) << "alpha 0 draws nothing";
        EXPECT_TRUE(Only(commands, qmgl::DL_BEGIN_2D).empty());
    }
    {
        HDRObject object(nullptr);
        object.SetFeedbackBlur(Math::Vector4{1, 1, 1, 0.5f}, 0.0f, 1.0f, true);
        const auto quads = Only(r.Render(object), qmgl::DL_QUAD_POINTS);
        ASSERT_EQ(quads.size(), 1u);
        float corners[8];
        std::memcpy(corners, quads[0].payload.data(), sizeof(corners));
        const qmgl::CTexture* colour = r.renderer.GetColorTarget();
        const float w = colour->Record().width, h = colour->Record().height;
        const float expected[8] = {0, 0, w, 0, 0, h, w, h};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(corners[i], expected[i]) << i;
        EXPECT_EQ(quads[0].payload[16], 0x80FFFFFFu) << "bytes 255, 255, 255, 128";
    }
    {
        HDRObject object(nullptr);
        Math::Vector4 cctv[6] = {};
        cctv[5] = Math::Vector4{1, 2, 3, 4};
        object.SetCCTV(cctv, true);
        object.SetCrossFade(true, 0.5f, false);
        object.SetFeedbackBlur(Math::Vector4{1, 1, 1, 1}, 0.0f, 1.0f, true);
        const auto commands = r.Render(object);
        EXPECT_TRUE(Only(commands, qmgl::DL_QUAD).empty()) << "CCTV mode draws no overlay";
        EXPECT_TRUE(Only(commands, qmgl::DL_QUAD_POINTS).empty());
        EXPECT_EQ(Only(commands, qmgl::DL_PUSH_TARGETS).size(), 4u) << "the filter's four passes";
        EXPECT_EQ(r.renderer.GetCctvFilterPass()->GetVector(5).w, 4.0f);
    }
}

}  // namespace

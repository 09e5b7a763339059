// The contact shadow on a stand-in device: nothing without the switch or
// casters, the casters drawn into the map even without the shader (and
// nothing composited then), and with the shader the inputs it is given and
// the source the composite samples for blur counts 0 and 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../game_shader_test_rig.h"
#include "graphics/shader/game_shader_creation.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/shader/shader_file.h"
#include "support/shader/shader_file_writer.h"
#include "graphics/model/custom_scene_coordinator.h"
#include "graphics/shader/classes/game_shader_classes.h"
#include "graphics/frame/render_frame.h"
#include "graphics/renderer.h"
#include "graphics/frame/screen_targets.h"
#include "graphics/shader/shadow_map_shader_extension.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "support/arena_scope.h"
#include "support/device/device_creation_rig.h"
#include "support/device/display_list_decoder.h"
#include "support/graphics/frame_scene_builder.h"

namespace {

using Graphics::RenderFrame;
using Graphics::Renderer;

int MarkerCount(const uint32_t* from, const uint32_t* to, const std::string& name)
{
    int n = 0;
    for (const uint32_t* p = from; p < to;) {
        if (qmgl::CommandOpcode(*p) == qmgl::DL_BEGIN_MARKER) {
            if (name == reinterpret_cast<const char*>(p + 2))
                ++n;
            p += 2 + qmgl::CommandArgument(*p);
            continue;
        }
        ++p;
    }
    return n;
}

// Main and second-pass sets of one part each, so the second coordinator
// the contact shadow submits into takes every model.
const Graphics::CustomPrimitive kContactPart[] = {{0, 0, 0, nullptr}};
Graphics::CustomPrimitiveSet BothSets(const qmgl::CModelObject*, uint8_t, uint8_t)
{
    return Graphics::CustomPrimitiveSet{kContactPart, 1};
}
int g_casterRuns = 0;
void CountRun(qmgl::CDrawContext*, const Graphics::PrimitiveEntry*, uint32_t count,
              const Graphics::CoordinatorDrawState&, bool)
{
    if (count != 0)
        ++g_casterRuns;
}

struct ContactShadowPassContactRig {
    testsupport::ArenaScope arenas;
    testsupport::DeviceCreationRig device;
    Renderer renderer{nullptr, device.window, &device.allocator};
    RenderFrame frame;
    testsupport::FrameSceneBuilder scene{&frame};

    ContactShadowPassContactRig()
    {
        EXPECT_TRUE(renderer.CanDraw());
        renderer.GetDevice()->EnableMarkers(true);
        frame.Reset();
        frame.sceneTarget = renderer.GetLdrSceneTarget();
        scene.SetMainCamera(Math::Vector4{0.0f, 0.0f, -10.0f, 1.0f}, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        Graphics::SetPrimitiveSetSource(&BothSets);
        Graphics::SetDrawItemsFunction(&CountRun);
        g_casterRuns = 0;
    }
    ~ContactShadowPassContactRig()
    {
        Graphics::SetPrimitiveSetSource(nullptr);
        Graphics::SetDrawItemsFunction(nullptr);
    }
    int Draw()
    {
        const uint32_t* from = renderer.GetDevice()->GetWritePosition();
        frame.DrawContactShadow(&renderer);
        return MarkerCount(from, renderer.GetDevice()->GetWritePosition(), "Contact Shadow");
    }
    void AddCaster()
    {
        scene.AddModel(Graphics::kContactShadowQueue, Math::Vector4{-1, -1, -1, 0}, Math::Vector4{1, 1, 1, 0});
        scene.AddModel(Graphics::kDeferredQueue, Math::Vector4{-5, -2, -5, 0}, Math::Vector4{5, -1, 5, 0});
    }
};

TEST(ContactShadow, NothingWithoutTheSwitchOrWithoutCasters)
{
    ContactShadowPassContactRig rig;
    rig.AddCaster();
    EXPECT_EQ(rig.frame.switches[Graphics::kSwitchContactShadow], 0) << "off in the game";
    EXPECT_EQ(rig.Draw(), 0);
    rig.frame.switches[Graphics::kSwitchContactShadow] = 1;
    rig.frame.modelQueues[Graphics::kContactShadowQueue].clear();
    EXPECT_EQ(rig.Draw(), 0);
    EXPECT_EQ(g_casterRuns, 0);
}

TEST(ContactShadow, WithoutTheShaderTheCastersAreDrawnAndNothingIsComposited)
{
    ContactShadowPassContactRig rig;
    rig.AddCaster();
    rig.frame.switches[Graphics::kSwitchContactShadow] = 1;
    EXPECT_EQ(rig.Draw(), 1);
    EXPECT_EQ(rig.frame.GetContactShadowCasterDraws(), 1u);
    EXPECT_GT(g_casterRuns, 0);
    EXPECT_EQ(rig.frame.GetContactShadowComposites(), 0u);
    EXPECT_FALSE(Graphics::ShadowMapSwitches::contactShadow) << "switched off again";
    EXPECT_EQ(Graphics::ShadowMapSwitches::contactValue, 0.0f);
}

TEST(ContactShadow, TheShaderGetsItsInputsAndTheCompositeSamplesTheLastBlurSource)
{
    ContactShadowPassContactRig rig;
    qmgl::CShaderAccessoryRegistryScope creators;
    // The shader is made on the renderer's own device and render context.
    testsupport::RecordingAllocator allocator;
    // Four passes: shadow, two blurs, composite.
    testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec();
    spec.passCount = 4;
    spec.passes.resize(spec.PassEntryCount(), spec.passes[0]);
    const std::vector<uint8_t> bytes = testsupport::WriteShaderFile(spec, testsupport::ShaderFileLayout::G2S0003);
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    qmgl::CShaderFile* file = qmgl::LoadShaderFile(&stream, &allocator, &allocator);
    ASSERT_NE(file, nullptr);
    const Graphics::GameShaderClass* row = Graphics::FindGameShaderClass("Graphics::ContactShadowShader");
    ASSERT_NE(row, nullptr);
    auto* shader = dynamic_cast<Graphics::ContactShadowShader*>(row->create(
        rig.renderer.GetDevice(), file, 0, nullptr, &allocator, false, false, rig.renderer.GetRenderContext()));
    ASSERT_NE(shader, nullptr);
    rig.frame.shaders[Graphics::kContactShadowShader] = shader;
    rig.AddCaster();
    rig.frame.switches[Graphics::kSwitchContactShadow] = 1;
    rig.frame.contactShadowAlpha = 0.6f;
    rig.frame.contactShadowLightDirection[1] = -1.0f;
    rig.frame.contactShadowBlurSigma = 1.0f;

    struct Case {
        int32_t blurCount;
        Graphics::ScreenTargetId source;
    };
    const Case cases[] = {{0, Graphics::kContactShadowTarget}, {2, Graphics::kContactShadowBlur0},
                          {1, Graphics::kContactShadowBlur0}};
    for (const Case& c : cases) {
        rig.frame.contactShadowBlurCount = c.blurCount;
        EXPECT_EQ(rig.Draw(), 1);
        qmgl::CTexture* expected = rig.renderer.GetTarget(c.source);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(rig.frame.GetContactShadowCompositeSource(), &expected->Record()) << c.blurCount;
    }
    // The composite tests the stage stencil bits and multiplies: decoded
    // from the last frame's commands.
    const uint32_t* from = rig.renderer.GetDevice()->GetWritePosition();
    rig.frame.DrawContactShadow(&rig.renderer);
    const std::vector<testsupport::DecodedCommand> commands =
        testsupport::DecodeDisplayList(from, rig.renderer.GetDevice()->GetWritePosition());
    // EQUAL (2), reference 0x10, read mask 0x38.
    const uint32_t stageTest = 2u | 0x10u << 8 | 0x38u << 16;
    bool stencilSeen = false;
    for (const testsupport::DecodedCommand& c : testsupport::CommandsWithOpcode(commands, qmgl::DL_SET_STENCIL_FUNCTION))
        stencilSeen |= !c.payload.empty() && c.payload[0] == stageTest;
    EXPECT_TRUE(stencilSeen);
    // Colour: source DEST_COLOR (6), dest ZERO; alpha: source DEST_ALPHA (8), dest ZERO; both ADD.
    bool multiplySeen = false;
    for (const testsupport::DecodedCommand& c : testsupport::CommandsWithOpcode(commands, qmgl::DL_SET_BLEND_FUNCTION))
        multiplySeen |= !c.payload.empty() && c.payload[0] == 0x00008600u;
    EXPECT_TRUE(multiplySeen);
    EXPECT_GE(rig.frame.GetContactShadowComposites(), 4u) << "one composite per frame";

    EXPECT_EQ(shader->shadowAlpha, 0.6f);
    EXPECT_EQ(shader->lightDirection.y, 1.0f) << "negated";
    EXPECT_NEAR(shader->blurWeights[3], 0.57046f, 1e-5f) << "sigma 1";
    qmgl::CTexture* map = rig.renderer.GetTarget(Graphics::kContactShadowDepth);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(shader->stageTextures[1], &map->Record()) << "the casters' map";
    EXPECT_FLOAT_EQ(shader->texelConstants1.z, static_cast<float>(map->Record().width));
    qmgl::CTexture* reduced = rig.renderer.GetTarget(Graphics::kDepthReduction);
    ASSERT_NE(reduced, nullptr);
    EXPECT_EQ(shader->stageTextures[0], &reduced->Record());
    rig.frame.shaders[Graphics::kContactShadowShader] = nullptr;
    shader->ReleaseReference();
}

}  // namespace

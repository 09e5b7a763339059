// The main pass on a real (stand-in) device: the G-buffer push and its
// clears, the stencil marks every list draw is made under, the order of
// the contact-shadow stencil pass, the Z pre-passes through a depth-only
// view, the forward draws and the mirror's second forward pass. The sorted
// lists' range draws are recorded through the pass's seam, with the device
// state at the moment of each draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/model/custom_scene_coordinator.h"
#include "graphics/frame/frame_items.h"
#include "graphics/model/game_model_object.h"
#include "graphics/frame/render_frame.h"
#include "graphics/frame/render_state.h"
#include "graphics/renderer.h"
#include "graphics/frame/scene_passes.h"
#include "graphics/shader/classes/screen_space_shaders.h"
#include "graphics/shader/shadow_map_shader_extension.h"
#include "graphics/shadow/tarq5_shadow_mapper.h"
#include "qmgl/collision/shape/collision_frustum.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/shader/shadow/shadow_mapper.h"
#include "support/arena_scope.h"
#include "support/device/device_creation_rig.h"
#include "support/device/display_list_decoder.h"
#include "support/graphics/frame_pass_fixtures.h"
#include "support/model/g1m_model_fixture.h"
#include "support/recording_allocator.h"

namespace {

using Graphics::RenderFrame;
using Graphics::Renderer;

// One recorded range draw with the state it was made under.
struct MainPassRangeDraw {
    const uint32_t* at;
    int32_t passKind;
    int32_t passFlag;
    bool alternate;
    bool noCulling;
    uint32_t count;
    Graphics::StencilState stencil;
    bool depthWrite;
    bool contactShadowSwitch;
    float contactValue;
};
std::vector<MainPassRangeDraw> g_draws;

void RecordRange(qmgl::CDrawContext* context, const Graphics::PrimitiveEntry*, uint32_t count,
                 const Graphics::CoordinatorDrawState& state, bool alternate)
{
    qmgl::CGraphicsDevice* device = context->GetDevice();
    g_draws.push_back({device->GetWritePosition(), state.selector, state.drawState.phase, alternate, state.noCulling,
                       count, Graphics::ReadStencilState(device), device->IsDepthWriteEnabled(),
                       Graphics::ShadowMapSwitches::contactShadow, Graphics::ShadowMapSwitches::contactValue});
}

// A depth-only view that always begins and records nothing of its own.
class OpenView final : public qmgl::CShadowMapper {
public:
    bool BeginView(qmgl::CGraphicsDevice*, uint32_t) override
    {
        ++begun;
        return true;
    }
    void EndView(qmgl::CGraphicsDevice*) override {}
    int begun = 0;
};
OpenView* g_view = nullptr;
// Hands over a reference, as a source does; none while g_view is null.
qmgl::CShadowMapper* MainPassTestView(Renderer*, RenderFrame*)
{
    if (g_view != nullptr)
        g_view->AddReference();
    return g_view;
}

// Records the stencil state its G-buffer draw is made under.
class StencilProbeTerrain final : public Graphics::FrameTerrainItem {
public:
    uint32_t GetPieceCount() const override { return 1; }
    void Prepare(const qmgl::CCamera&) override {}
    bool IsVisible() const override { return true; }
    qmgl::CTexture* GetColourTarget() const override { return nullptr; }
    void Draw(Renderer*, RenderFrame*) override {}
    void DrawGBuffer(qmgl::CGraphicsDevice* device) override
    {
        ++drawn;
        stencil = Graphics::ReadStencilState(device);
    }
    int drawn = 0;
    Graphics::StencilState stencil;
};

struct MainPassRig {
    testsupport::ArenaScope arenas;
    testsupport::DeviceCreationRig device;
    Renderer renderer{nullptr, device.window, &device.allocator};
    testsupport::RecordingAllocator allocator;
    qmgl::CG1MModel* data = nullptr;
    std::vector<Graphics::ModelObjectHandle> models;
    RenderFrame frame;
    const uint32_t* from = nullptr;
    const uint32_t* to = nullptr;

    MainPassRig()
    {
        renderer.SetPresentInterval(0);
        EXPECT_TRUE(renderer.CanDraw());
        EXPECT_TRUE(renderer.GetDevice()->EnableMarkers(true));
        frame.Reset();
        data = testsupport::LoadModelImage(testsupport::JointModelFile(1), &allocator);
        EXPECT_NE(data, nullptr);
        Graphics::SetPrimitiveSetSource(&testsupport::TwoRangeParts);
        Graphics::SetSceneRangeDrawFunction(&RecordRange);
        // No depth-only view unless a test opens one.
        Graphics::SetDepthOnlyViewSource(&MainPassTestView);
        g_draws.clear();
        // Clip space is world space; the frustum spans +-1000 and z 0-1000.
        frame.mainCamera.viewProjection = Math::IdentityMatrix();
        Math::Matrix44 cull = Math::IdentityMatrix();
        cull.r[0].x = cull.r[1].y = cull.r[2].z = 1e-3f;
        cull.r[3].z = 0.5f;
        frame.mainFrustum.SetFromMatrix(cull, false, qmgl::kFrustumDepthZeroToOne);
        frame.sceneTarget = renderer.GetLdrSceneTarget();
    }
    ~MainPassRig()
    {
        Graphics::SetPrimitiveSetSource(nullptr);
        Graphics::SetSceneRangeDrawFunction(nullptr);
        Graphics::SetDepthOnlyViewSource(nullptr);
        g_view = nullptr;
        frame.Reset();
        for (Graphics::ModelObjectHandle& handle : models)
            Graphics::DestroyModelObject(&handle);
        if (data != nullptr)
            data->ReleaseReference();
    }
    void Queue(Graphics::ModelQueueId queue)
    {
        models.push_back(Graphics::CreateModelObject(&allocator, data, nullptr, nullptr, nullptr));
        qmgl::CModelObject* model = models.back().object;
        ASSERT_NE(model, nullptr);
        Graphics::ModelBounds& bounds = *Graphics::GetModelDrawCallbacks(model)->getBounds(model);
        bounds.minimum = {-1.0f, -1.0f, 0.2f, 0.0f};
        bounds.maximum = {1.0f, 1.0f, 0.3f, 0.0f};
        frame.modelQueues[queue].push_back(model);
    }
    void Draw()
    {
        renderer.SetViewport();
        renderer.RestoreOutputTargets();
        from = renderer.GetDevice()->GetWritePosition();
        frame.DrawMainPass(&renderer);
        to = renderer.GetDevice()->GetWritePosition();
    }
    std::vector<testsupport::DecodedCommand> Commands(uint32_t opcode) const
    {
        return testsupport::CommandsWithOpcode(testsupport::DecodeDisplayList(from, to), opcode);
    }
};

std::string OpenMarkers(const uint32_t* from, const uint32_t* at)
{
    return testsupport::OpenMarkersAt(from, at);
}

std::vector<std::string> MainPassMarkers(const uint32_t* from, const uint32_t* to)
{
    return testsupport::MarkerTrail(from, to);
}

// A draw as the tests compare it: where, what and under which stencil mark.
struct DrawSummary {
    std::string where;
    int32_t passKind;
    int32_t passFlag;
    bool alternate;
    uint32_t reference;
    uint32_t writeMask;
    bool operator==(const DrawSummary& o) const
    {
        return where == o.where && passKind == o.passKind && passFlag == o.passFlag && alternate == o.alternate &&
               reference == o.reference && writeMask == o.writeMask;
    }
};
std::ostream& operator<<(std::ostream& out, const DrawSummary& d)
{
    return out << "{" << d.where << ", kind " << d.passKind << ", flag " << d.passFlag << ", alt " << d.alternate
               << ", ref 0x" << std::hex << d.reference << ", write 0x" << d.writeMask << std::dec << "}";
}

std::vector<DrawSummary> Summaries(const MainPassRig& rig)
{
    std::vector<DrawSummary> out;
    for (const MainPassRangeDraw& d : g_draws)
        out.push_back({OpenMarkers(rig.from, d.at), d.passKind, d.passFlag, d.alternate,
                       d.stencil.enable != 0 ? d.stencil.reference : 0u,
                       d.stencil.enable != 0 ? d.stencil.writeMask : 0u});
    return out;
}

const DrawSummary kCharacterGBuffer{"GBuffer/Character", 3, 0, true, 0x48, 0xF8};
const DrawSummary kStageGBuffer{"GBuffer/Stage", 4, 0, true, 0x50, 0xF8};
const DrawSummary kStageForward{"Forward Rendering/Stage", 1, 1, false, 0, 0};
const DrawSummary kCharacterForward{"Forward Rendering/Character", 1, 1, false, 0, 0};

TEST(MainPass, GBufferThenForwardWithTheStencilMarksOfEachDraw)
{
    MainPassRig rig;
    rig.Queue(Graphics::kDeferredQueue);
    rig.Queue(Graphics::kStageQueue);
    StencilProbeTerrain terrain;
    rig.frame.terrainQueue.push_back(&terrain);
    rig.Draw();

    const std::vector<testsupport::DecodedCommand> pushes = rig.Commands(qmgl::DL_PUSH_TARGETS);
    ASSERT_FALSE(pushes.empty());
    EXPECT_EQ(pushes[0].payload[0] & 0xFF, 4u) << "four colour targets";
    EXPECT_EQ(pushes[0].payload[0] >> 16 & 0xFF, 0x3Fu) << "without the gamma shader all four are cleared";

    ASSERT_EQ(terrain.drawn, 1);
    EXPECT_EQ(terrain.stencil.enable, 1);
    EXPECT_EQ(terrain.stencil.reference, 0x40u);
    EXPECT_EQ(terrain.stencil.readMask, 0xC0u);
    EXPECT_EQ(terrain.stencil.writeMask, 0xC0u);
    EXPECT_EQ(terrain.stencil.function, Graphics::kCompareAlways);
    EXPECT_EQ(terrain.stencil.onPass, Graphics::kStencilReplace);

    EXPECT_EQ(Summaries(rig),
              (std::vector<DrawSummary>{kCharacterGBuffer, kStageGBuffer, kStageForward, kCharacterForward}));
    for (const MainPassRangeDraw& d : g_draws)
        EXPECT_EQ(d.count, 1u);
    const std::vector<std::string> markers = MainPassMarkers(rig.from, rig.to);
    EXPECT_EQ(markers, (std::vector<std::string>{"<GBuffer", "<Terrain", ">", "<Character", ">", "<Stage", ">", ">",
                                                 "<Forward Rendering", "<Stage", ">", "<Character", ">", ">"}))
        << "no mirror model: no second forward pass";
    EXPECT_EQ(rig.renderer.GetDevice()->GetTargetStackTop(), 0) << "both pushes popped";
    EXPECT_FALSE(rig.renderer.GetDevice()->IsStencilEnabled()) << "the pass's states are restored";
}

// Counts its begins and never begins: no shader file stands behind it.
class CountingGammaShader final : public Graphics::ScreenConfigShader {
public:
    bool Begin() override
    {
        ++begun;
        return false;
    }
    int begun = 0;
};

TEST(MainPass, WithTheGammaShaderOnlyDepthAndStencilAreClearedAndTheBackgroundIsFilled)
{
    MainPassRig rig;
    CountingGammaShader gamma;
    rig.frame.shaders[Graphics::kGammaShader] = &gamma;
    rig.Draw();
    const std::vector<testsupport::DecodedCommand> pushes = rig.Commands(qmgl::DL_PUSH_TARGETS);
    ASSERT_FALSE(pushes.empty());
    EXPECT_EQ(pushes[0].payload[0] >> 16 & 0xFF, 0x30u);
    EXPECT_EQ(gamma.begun, 1) << "the background fill asks the shader once";
}

TEST(MainPass, ShadowedPointLightsComeFirstInTheirOwnOrder)
{
    MainPassRig rig;
    qmgl::CShadowMapper* mapper = reinterpret_cast<qmgl::CShadowMapper*>(&rig);
    for (int i = 0; i < 5; ++i) {
        Graphics::PointLightEntry light;
        light.record[0].x = static_cast<float>(i);
        light.shadowMapper = (i == 1 || i == 3) ? mapper : nullptr;
        rig.frame.pointLights.push_back(light);
    }
    rig.Draw();
    std::vector<float> order;
    for (const Graphics::PointLightEntry& light : rig.frame.pointLights)
        order.push_back(light.record[0].x);
    EXPECT_EQ(order, (std::vector<float>{1, 3, 0, 2, 4}));
}

TEST(MainPass, TheContactShadowStencilPassMovesTheStageAheadOfTheCharacters)
{
    struct Case {
        uint8_t on;
        bool casters;
        float value;
        bool stencilPass;
    };
    const Case cases[] = {
        {1, true, 0.5f, true}, {0, true, 0.5f, false}, {1, false, 0.5f, false},
        {1, true, 0.0f, false}, {1, true, -1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "switch " << int(c.on) << " casters " << c.casters << " value " << c.value);
        MainPassRig rig;
        OpenView view;
        g_view = &view;
        Graphics::SetDepthOnlyViewSource(&MainPassTestView);
        rig.Queue(Graphics::kDeferredQueue);
        rig.Queue(Graphics::kStageQueue);
        if (c.casters)
            rig.Queue(Graphics::kContactShadowQueue);
        rig.frame.switches[Graphics::kSwitchContactShadow] = c.on;
        rig.frame.contactShadowStencilValue = c.value;
        rig.Draw();

        std::vector<DrawSummary> gbuffer;
        std::vector<const MainPassRangeDraw*> stencilPass;
        for (size_t n = 0; n < g_draws.size(); ++n) {
            const DrawSummary s = Summaries(rig)[n];
            if (s.where.rfind("GBuffer/Contact Shadow Stencil Pass", 0) == 0)
                stencilPass.push_back(&g_draws[n]);
            else if (s.where.rfind("GBuffer", 0) == 0)
                gbuffer.push_back(s);
        }
        if (!c.stencilPass) {
            EXPECT_EQ(gbuffer, (std::vector<DrawSummary>{kCharacterGBuffer, kStageGBuffer}));
            EXPECT_TRUE(stencilPass.empty());
            continue;
        }
        EXPECT_EQ(gbuffer, (std::vector<DrawSummary>{kStageGBuffer, kCharacterGBuffer}));
        // The casters' main set: its first range, then its second.
        ASSERT_EQ(stencilPass.size(), 1u) << "the contact list holds second-pass sets only";
        const MainPassRangeDraw& d = *stencilPass[0];
        EXPECT_EQ(d.passKind, 0);
        EXPECT_FALSE(d.alternate);
        EXPECT_TRUE(d.noCulling);
        EXPECT_FALSE(d.depthWrite);
        EXPECT_EQ(d.stencil.enable, 1);
        EXPECT_EQ(d.stencil.writeMask, 0x07u);
        EXPECT_EQ(d.stencil.readMask, 0x07u);
        EXPECT_EQ(d.stencil.reference, 0u);
        EXPECT_EQ(d.stencil.function, Graphics::kCompareAlways);
        EXPECT_EQ(d.stencil.onStencilFail, Graphics::kStencilKeep);
        EXPECT_EQ(d.stencil.onDepthFail, Graphics::kStencilIncrementSaturate);
        EXPECT_EQ(d.stencil.onPass, Graphics::kStencilKeep);
        EXPECT_TRUE(d.contactShadowSwitch);
        EXPECT_EQ(d.contactValue, c.value);
        EXPECT_FALSE(Graphics::ShadowMapSwitches::contactShadow) << "switched off after the pass";
        EXPECT_EQ(Graphics::ShadowMapSwitches::contactValue, 0.0f);
    }
}

TEST(MainPass, ZPrePassesDrawSecondRangesThroughTheDepthOnlyView)
{
    MainPassRig rig;
    OpenView view;
    g_view = &view;
    Graphics::SetDepthOnlyViewSource(&MainPassTestView);
    rig.Queue(Graphics::kDeferredQueue);
    rig.Queue(Graphics::kStageQueue);
    rig.Draw();
    EXPECT_EQ(view.begun, 1);
    EXPECT_EQ(Summaries(rig), (std::vector<DrawSummary>{kCharacterGBuffer, kStageGBuffer,
                                                        {"Stage Z PrePass", 0, 1, false, 0x50, 0xF8},
                                                        {"Character Z PrePass", 0, 1, false, 0x48, 0xF8},
                                                        kStageForward, kCharacterForward}));
}

TEST(MainPass, TheCharactersSwitchRemovesEveryCharacterDraw)
{
    MainPassRig rig;
    OpenView view;
    g_view = &view;
    Graphics::SetDepthOnlyViewSource(&MainPassTestView);
    rig.Queue(Graphics::kDeferredQueue);
    rig.Queue(Graphics::kStageQueue);
    rig.frame.switches[Graphics::kSwitchCharacters] = 0;
    rig.Draw();
    EXPECT_EQ(Summaries(rig), (std::vector<DrawSummary>{kStageGBuffer, {"Stage Z PrePass", 0, 1, false, 0x50, 0xF8},
                                                        kStageForward}));
}

TEST(MainPass, AMirrorModelDrawsTheForwardGeometryAgainWhereTheMirrorMarked)
{
    MainPassRig rig;
    rig.Queue(Graphics::kStageQueue);
    rig.frame.mirrorModel = rig.frame.modelQueues[Graphics::kStageQueue][0];
    rig.Draw();
    const std::vector<DrawSummary> draws = Summaries(rig);
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[2].where, "Forward Rendering 2/Stage");
    EXPECT_EQ(draws[2].passKind, 1);
    const MainPassRangeDraw& d = g_draws[2];
    EXPECT_EQ(d.stencil.function, Graphics::kCompareEqual);
    EXPECT_EQ(d.stencil.reference, 0x20u);
    EXPECT_EQ(d.stencil.readMask, 0x38u);
    EXPECT_EQ(d.stencil.writeMask, 0u);
    EXPECT_FALSE(d.depthWrite);
    EXPECT_FALSE(rig.renderer.GetDevice()->IsStencilEnabled()) << "the stencil snapshot is restored";
}

}  // namespace

TEST(MainPass, TheDefaultDepthOnlyViewDrawsIntoTheMainDepthStencil)
{
    MainPassRig rig;
    Graphics::SetDepthOnlyViewSource(nullptr);  // the game's own source
    rig.Queue(Graphics::kDeferredQueue);
    rig.Queue(Graphics::kStageQueue);
    rig.Queue(Graphics::kContactShadowQueue);
    rig.frame.switches[Graphics::kSwitchContactShadow] = 1;
    rig.frame.contactShadowStencilValue = 0.5f;
    const int32_t liveBefore = Graphics::Tarq5ShadowMapper::GetLiveCount();
    rig.Draw();

    std::vector<std::string> where;
    for (const DrawSummary& s : Summaries(rig))
        where.push_back(s.where);
    EXPECT_EQ(where, (std::vector<std::string>{"GBuffer/Stage", "GBuffer/Contact Shadow Stencil Pass",
                                               "GBuffer/Character", "Stage Z PrePass", "Character Z PrePass",
                                               "Forward Rendering/Stage", "Forward Rendering/Character"}));
    ASSERT_EQ(g_draws.size(), 7u);
    const MainPassRangeDraw& stencil = g_draws[1];
    EXPECT_EQ(stencil.stencil.writeMask, 0x07u);
    EXPECT_EQ(stencil.stencil.onDepthFail, Graphics::kStencilIncrementSaturate);
    EXPECT_FALSE(stencil.depthWrite);

    // Each view pushes the depth-stencil alone and uncleared, after the
    // G-buffer's set and before the forward draws' own.
    const std::vector<testsupport::DecodedCommand> pushes = rig.Commands(qmgl::DL_PUSH_TARGETS);
    ASSERT_GE(pushes.size(), 3u);
    for (size_t i : {size_t{1}, size_t{2}}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pushes[i].payload[0] & 0xFF, 0u) << "no colour target";
        EXPECT_EQ(pushes[i].payload[0] >> 16 & 0xFF, 0u) << "nothing cleared";
    }
    EXPECT_EQ(rig.renderer.GetDevice()->GetTargetStackTop(), 0) << "every push popped";
    EXPECT_EQ(Graphics::Tarq5ShadowMapper::GetLiveCount(), liveBefore) << "both views released";
}

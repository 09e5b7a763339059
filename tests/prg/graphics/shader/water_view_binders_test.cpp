// The water binders: a plain model drawn with a water shader hands it the
// renderer's water targets and the view terms of the frame camera and of
// its reflection about the model's water height; a facial model gets no
// set-up. The references are computed here from the camera's matrices.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../game_shader_test_rig.h"
#include "graphics/frame/render_frame.h"
#include "graphics/frame/screen_targets.h"
#include "graphics/model/game_model_object.h"
#include "graphics/renderer.h"
#include "graphics/shader/classes/water_surface_shader.h"
#include "graphics/shader/shader_binders.h"
#include "graphics/shader/shader_extension.h"
#include "graphics/shader/water_shader_extension.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/target_stack_entry.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/model_object.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/shader/classes/water_functions.h"
#include "qmgl/shader/classes/water_shader.h"
#include "qmgl/shader/shader_file.h"
#include "support/arena_scope.h"
#include "support/device/device_creation_rig.h"
#include "support/model/g1m_model_fixture.h"
#include "support/recording_allocator.h"
#include "support/shader/shader_file_writer.h"

namespace {

using WaterBinderCalm = Graphics::ShaderExtension<Graphics::CTarq5Water00ShaderExtension<qmgl::CCalmWaterShader>>;
using WaterBinderSurface = Graphics::ShaderExtension<Graphics::CTarq5WaterSuf00Shader>;
constexpr const char* kWaterBinderCalmName =
    "Graphics::ShaderExtension<Graphics::CTarq5Water00ShaderExtension<qmgl::CCalmWaterShader>>";
constexpr const char* kWaterBinderSurfaceName = "Graphics::ShaderExtension<Graphics::CTarq5WaterSuf00Shader>";
using WaterBinderCalm2 = Graphics::ShaderExtension<Graphics::CTarq5Water00ShaderExtension<qmgl::CCalmWaterShader2>>;
using WaterBinderStream = Graphics::ShaderExtension<Graphics::CTarq5Water00ShaderExtension<qmgl::CStreamWaterShader>>;
constexpr const char* kWaterBinderCalm2Name =
    "Graphics::ShaderExtension<Graphics::CTarq5Water00ShaderExtension<qmgl::CCalmWaterShader2>>";
constexpr const char* kWaterBinderStreamName =
    "Graphics::ShaderExtension<Graphics::CTarq5Water00ShaderExtension<qmgl::CStreamWaterShader>>";
constexpr float kWaterBinderTop = 2.0f;

class WaterBinderExpression final : public qmgl::CExpressionResource {
public:
    void Destroy() override {}
};

// A renderer with its targets, a frame whose main camera looks down at the
// water, and a plain and a facial water model whose bound tops at 2.
struct WaterBinderRig {
    testsupport::ArenaScope arenas;
    testsupport::DeviceCreationRig device;
    Graphics::Renderer renderer{nullptr, device.window, &device.allocator};
    Graphics::RenderFrame frame;
    testsupport::RecordingAllocator allocator;
    qmgl::CG1MModel* data = nullptr;
    WaterBinderExpression expression;
    Graphics::ModelObjectHandle plain;
    Graphics::ModelObjectHandle facial;
    qmgl::CShaderAccessoryRegistryScope creators;
    testsupport::RecordingAllocator shaderAllocator;
    std::vector<uint8_t> bytes;
    qmgl::CShaderFile* file = nullptr;

    WaterBinderRig()
    {
        EXPECT_TRUE(renderer.CanDraw());
        renderer.SetViewport();
        frame.mainCamera.Setup({3.0f, 9.0f, -12.0f, 1.0f}, {1.0f, 0.5f, 4.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, 0.1f,
                               0.9f, 0.5f, 300.0f, 16.0f / 9.0f, 0.0f);
        data = testsupport::LoadModelImage(testsupport::JointModelFile(1), &allocator);
        EXPECT_NE(data, nullptr);
        expression.SetReferenceCount(1);
        plain = Graphics::CreateModelObject(&allocator, data, nullptr, nullptr, nullptr);
        facial = Graphics::CreateModelObject(&allocator, data, nullptr, &expression, nullptr);
        for (Graphics::ModelObjectHandle* handle : {&plain, &facial}) {
            EXPECT_NE(handle->object, nullptr);
            if (handle->object == nullptr)
                continue;
            Graphics::ModelBounds& bounds = *Graphics::GetModelDrawCallbacks(handle->object)->getBounds(handle->object);
            bounds.minimum = {-5.0f, 1.0f, -5.0f, 0.0f};
            bounds.maximum = {5.0f, kWaterBinderTop, 5.0f, 0.0f};
            bounds.Derive();
        }
        // The shaders are made on the renderer's own device and context.
        bytes = testsupport::WriteShaderFile(gameshadertest::StateBlocksSpec({{5, 0, 4, 0, 0}}, 5),
                                             testsupport::ShaderFileLayout::G2S0003);
        qmgl::CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        file = qmgl::LoadShaderFile(&stream, &shaderAllocator, &shaderAllocator);
        EXPECT_NE(file, nullptr);
    }
    ~WaterBinderRig()
    {
        if (file != nullptr)
            file->ReleaseReference();
        Graphics::DestroyModelObject(&plain);
        Graphics::DestroyModelObject(&facial);
        if (data != nullptr)
            data->ReleaseReference();
    }
    template <class T>
    T* Make(const char* name)
    {
        const Graphics::GameShaderClass* row = Graphics::FindGameShaderClass(name);
        if (row == nullptr || file == nullptr)
            return nullptr;
        file->AddReference();
        return dynamic_cast<T*>(row->create(renderer.GetDevice(), file, 0, nullptr, &shaderAllocator, false, false,
                                            renderer.GetRenderContext()));
    }
    template <class T>
    void Bind(T* shader, qmgl::CModelObject* model)
    {
        Graphics::GetShaderHookTable<T>()->bindObject(shader, &renderer, &frame, model);
    }
    const qmgl::S_TEXTURE* Record(Graphics::ScreenTargetId id) const { return &renderer.GetTarget(id)->Record(); }
};

// Rows 0, 1 and 3 of the transposed clip-to-texture mapping of `m`: column
// j of the mapped matrix is (0.5 x + 0.5 w, -0.5 y + 0.5 w, w) of row j.
void ExpectWaterBinderScreenRows(const Math::Matrix44& stored, const Math::Matrix44& m, const char* what)
{
    SCOPED_TRACE(what);
    const float* out = &stored.r[0].x;
    for (int j = 0; j < 4; ++j) {
        const Math::Vector4& row = m.r[j];
        EXPECT_NEAR(out[0 + j], 0.5 * row.x + 0.5 * row.w, 1e-5);
        EXPECT_NEAR(out[4 + j], -0.5 * row.y + 0.5 * row.w, 1e-5);
        EXPECT_NEAR(out[8 + j], row.w, 1e-5);
    }
}

void ExpectWaterBinderViewDepth(const Math::Vector4& v, const Math::Matrix44& p)
{
    EXPECT_EQ(v.x, -p.r[2].z);
    EXPECT_EQ(v.y, p.r[3].z);
    EXPECT_EQ(v.z, p.r[2].w);
    EXPECT_EQ(v.w, -p.r[3].w);
}

TEST(WaterViewBinder, APlainModelGetsTheWaterTargetsAndBothViews)
{
    WaterBinderRig rig;
    WaterBinderCalm* water = rig.Make<WaterBinderCalm>(kWaterBinderCalmName);
    ASSERT_NE(water, nullptr);
    water->SetScreenSize(1, 1);
    rig.Bind(water, rig.plain.object);

    const Graphics::WaterExtensionData& data = water->WaterData();
    EXPECT_EQ(data.rippleTexture, rig.Record(Graphics::kRippleTarget));
    EXPECT_EQ(data.depthTexture, rig.Record(Graphics::kSecondDepthCopy)) << "the linear depth";
    EXPECT_EQ(water->GetUserTexture(), rig.Record(Graphics::kReflectionColour));
    const qmgl::S_VIEWPORT viewport = rig.renderer.GetDevice()->GetViewport(0);
    EXPECT_GT(viewport.width, 1);
    EXPECT_EQ(data.screenWidth, viewport.width);
    EXPECT_EQ(data.screenHeight, viewport.height);
    EXPECT_EQ(data.screenToTexture[0], 1.0f);
    EXPECT_EQ(data.screenToTexture[2], 1.0f);
    ExpectWaterBinderViewDepth(data.viewDepthParam, rig.frame.mainCamera.projection);

    // The water height vector turns a view-space point back into its world height.
    const Math::Vector4 world{4.0f, -3.0f, 7.0f, 1.0f};
    const Math::Matrix44& view = rig.frame.mainCamera.view;
    double inView[4];
    for (int c = 0; c < 4; ++c) {
        const float* column = &view.r[0].x + c;
        inView[c] = world.x * column[0] + world.y * column[4] + world.z * column[8] + world.w * column[12];
    }
    const Math::Vector4& h = data.waterHeight;
    EXPECT_NEAR(inView[0] * h.x + inView[1] * h.y + inView[2] * h.z + inView[3] * h.w, world.y, 1e-4);

    ExpectWaterBinderScreenRows(water->TextureMatrix(), rig.frame.mainCamera.viewProjection, "wtW2T: the frame camera");
    qmgl::CCamera reflected;
    qmgl::ReflectCameraAtHeight(&reflected, rig.frame.mainCamera, kWaterBinderTop, 1.0f);
    ExpectWaterBinderScreenRows(water->EnvironmentMatrix(), reflected.viewProjection, "wtW2E: mirrored at the water's top");
    water->ReleaseReference();
}

TEST(WaterViewBinder, OnlyPlainModelsSetUpEitherWaterClass)
{
    WaterBinderRig rig;
    WaterBinderCalm* water = rig.Make<WaterBinderCalm>(kWaterBinderCalmName);
    ASSERT_NE(water, nullptr);
    rig.Bind(water, rig.facial.object);
    EXPECT_EQ(water->WaterData().rippleTexture, nullptr);
    EXPECT_EQ(water->WaterData().screenWidth, 0);
    water->ReleaseReference();

    WaterBinderSurface* surface = rig.Make<WaterBinderSurface>(kWaterBinderSurfaceName);
    ASSERT_NE(surface, nullptr);
    rig.Bind(surface, rig.facial.object);
    EXPECT_EQ(surface->rippleTexture, nullptr);
    rig.Bind(surface, rig.plain.object);
    EXPECT_EQ(surface->rippleTexture, rig.Record(Graphics::kRippleTarget));
    surface->ReleaseReference();
}

// The stats report's figures: each class's set-up counts under its own
// name, and a model that sets nothing up counts nowhere.
TEST(WaterViewBinder, EachWaterClassCountsItsOwnViewSetUps)
{
    WaterBinderRig rig;
    WaterBinderCalm* calm = rig.Make<WaterBinderCalm>(kWaterBinderCalmName);
    WaterBinderCalm2* calm2 = rig.Make<WaterBinderCalm2>(kWaterBinderCalm2Name);
    WaterBinderStream* stream = rig.Make<WaterBinderStream>(kWaterBinderStreamName);
    ASSERT_NE(calm, nullptr);
    ASSERT_NE(calm2, nullptr);
    ASSERT_NE(stream, nullptr);
    const Graphics::WaterViewCounts before = Graphics::GetWaterViewCounts();
    rig.Bind(calm, rig.facial.object);
    rig.Bind(calm2, rig.facial.object);
    rig.Bind(stream, rig.facial.object);
    Graphics::WaterViewCounts now = Graphics::GetWaterViewCounts();
    EXPECT_EQ(now.calm, before.calm);
    EXPECT_EQ(now.calm2, before.calm2);
    EXPECT_EQ(now.stream, before.stream);

    rig.Bind(calm, rig.plain.object);
    rig.Bind(stream, rig.plain.object);
    rig.Bind(stream, rig.plain.object);
    now = Graphics::GetWaterViewCounts();
    EXPECT_EQ(now.calm, before.calm + 1);
    EXPECT_EQ(now.calm2, before.calm2);
    EXPECT_EQ(now.stream, before.stream + 2);
    rig.Bind(calm2, rig.plain.object);
    EXPECT_EQ(Graphics::GetWaterViewCounts().calm2, before.calm2 + 1);
    for (qmgl::CShader* shader : {static_cast<qmgl::CShader*>(calm), static_cast<qmgl::CShader*>(calm2),
                                  static_cast<qmgl::CShader*>(stream)})
        shader->ReleaseReference();
}

TEST(WaterViewBinder, TheSurfaceReadsRefractionAndDepthButReflectsNothing)
{
    WaterBinderRig rig;
    WaterBinderSurface* surface = rig.Make<WaterBinderSurface>(kWaterBinderSurfaceName);
    ASSERT_NE(surface, nullptr);
    const qmgl::S_TEXTURE* stale = rig.Record(Graphics::kMirrorColour);
    surface->reflectionTexture = stale;
    const Math::Matrix44 eyeBefore = surface->GetWorldToEye();
    rig.Bind(surface, rig.plain.object);

    EXPECT_EQ(surface->rippleTexture, rig.Record(Graphics::kRippleTarget));
    EXPECT_EQ(surface->linearDepthTexture, rig.Record(Graphics::kSecondDepthCopy));
    EXPECT_EQ(surface->refractionTexture, rig.Record(Graphics::kRefractionColour));
    EXPECT_EQ(surface->reflectionTexture, nullptr);
    EXPECT_EQ(std::memcmp(&surface->GetWorldToEye(), &eyeBefore, sizeof eyeBefore), 0)
        << "without a reflection texture the eye mapping stays";

    // The texture mapping is the frame camera's, through the reset scale
    // (0.5, -0.5, 1) and offset (0.5, 0.5, 0), transposed.
    const Math::Matrix44& vp = rig.frame.mainCamera.viewProjection;
    const Math::Matrix44& w2t = surface->GetWorldToTexture();
    for (int j = 0; j < 4; ++j) {
        const Math::Vector4& row = vp.r[j];
        EXPECT_NEAR((&w2t.r[0].x)[j], 0.5 * row.x + 0.5 * row.w, 1e-5);
        EXPECT_NEAR((&w2t.r[1].x)[j], -0.5 * row.y + 0.5 * row.w, 1e-5);
        EXPECT_NEAR((&w2t.r[2].x)[j], row.z, 1e-5);
        EXPECT_NEAR((&w2t.r[3].x)[j], row.w, 1e-5);
    }
    surface->ReleaseReference();
}

}  // namespace

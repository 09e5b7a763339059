// The light areas' real shadow mappers through the submission's hook: the
// kind per light, the cascade settings, the caster box, the reversed-depth
// biases and a frame without room.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/environment/light/light_area_object.h"
#include "game/environment/light/light_area_shadow_mappers.h"
#include "game/environment/light/light_area_submit.h"
#include "graphics/frame/render_frame.h"
#include "graphics/shadow/shadow_pass.h"
#include "graphics/shadow/tarq5_shadow_mapper.h"
#include "character/environment/light_area_blend.h"
#include "qmgl/model/camera.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "support/arena_scope.h"

namespace {

using namespace Game::LightArea;

Math::Vector4 ShadowVector(qmgl::CShadowMapper* mapper)
{
    qmgl::CShaderParameterSet* set = mapper->GetSettings();
    Math::Vector4 v{};
    std::memcpy(&v, qmgl::CShaderParameterSet::ValueData(set->Records()[set->FindParameter("sbias")]), sizeof v);
    return v;
}

TEST(AreaShadowMappers, AParallelLightGetsATwoCascadeGameMapperWithItsSettings)
{
    testsupport::ArenaScope arenas;
    Graphics::RenderFrame frame;
    AreaParallelLight sun;
    sun.shadowStart = 12.0f;
    sun.boundByTexels = 1;
    sun.limitedCaster = 1;
    sun.casterCenter = Math::Vector4{1.0f, 2.0f, 3.0f, 1.0f};
    sun.casterExtents = Math::Vector4{1.0f, 0.5f, 2.0f, 0.0f};
    qmgl::CShadowMapper* made = MakeAreaShadowMapper(&frame, sun, 2.0f, false);
    auto* mapper = dynamic_cast<Graphics::Tarq5CascadeShadowMapper*>(made);
    ASSERT_NE(mapper, nullptr);
    EXPECT_EQ(mapper->GetCascadeCount(), 2u);
    EXPECT_EQ(mapper->CascadeFit().count, 2u);
    EXPECT_EQ(mapper->CascadeFit().splits[0], 12.0f);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(mapper->CascadeFit().splits[i], kFarCascadeSplit) << i;
    EXPECT_EQ(mapper->GetCascadeMask(), 0x80000003u);
    EXPECT_EQ(mapper->GetActiveCascades(), 3u);
    EXPECT_EQ(mapper->GetStartDistance(), 12.0f);
    EXPECT_TRUE(mapper->GetBoundByTexels());
    EXPECT_FALSE(mapper->GetWholeSceneCasters());
    ASSERT_TRUE(mapper->HasCasterBounds());
    // The half size grows with the area scale, the centre stays.
    EXPECT_EQ(mapper->GetCasterBoundsMax().x, 3.0f);
    EXPECT_EQ(mapper->GetCasterBoundsMin().x, -1.0f);
    EXPECT_EQ(mapper->GetCasterBoundsMax().y, 3.0f);
    EXPECT_EQ(mapper->GetCasterBoundsMin().z, -1.0f);
    EXPECT_EQ(mapper->ShadowView().lightKind, qmgl::kShadowLightParallel);

    // A start beyond the far split gives every later split the start.
    sun.shadowStart = 200000.0f;
    sun.limitedCaster = 0;
    auto* far = dynamic_cast<Graphics::Tarq5CascadeShadowMapper*>(MakeAreaShadowMapper(&frame, sun, 1.0f, false));
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->CascadeFit().splits[3], 200000.0f);
    EXPECT_TRUE(far->GetWholeSceneCasters());
    EXPECT_FALSE(far->HasCasterBounds());
}

// How far the first cascade's light view lies off its texel grid, in
// texels: 0 when the fit snapped it to whole texels of a 512-texel map.
double FirstCascadeOffGrid(Graphics::Tarq5CascadeShadowMapper* mapper)
{
    const Math::Matrix44& out = mapper->GetCascadeMatrix(0);
    const double halfWidth = 1.0 / std::sqrt(double(out.r[0].x) * out.r[0].x + double(out.r[1].x) * out.r[1].x +
                                             double(out.r[2].x) * out.r[2].x);
    const double texel = 2.0 * halfWidth / 512.0;
    double worst = 0.0;
    for (const float t : {mapper->CascadeFit().lightViews[0].r[3].x, mapper->CascadeFit().lightViews[0].r[3].y}) {
        const double cells = double(t) / texel;
        worst = std::fmax(worst, std::fabs(cells - std::round(cells)));
    }
    return worst;
}

TEST(AreaShadowMappers, ALightBoundByTexelsSnapsItsCascadesToWholeTexels)
{
    testsupport::ArenaScope arenas;
    Graphics::RenderFrame frame;
    Math::Matrix44 receivers{};
    receivers.r[0] = Math::Vector4{2.0f, 0.0f, 0.0f, 0.0f};
    receivers.r[1] = Math::Vector4{0.0f, 2.0f, 0.0f, 0.0f};
    receivers.r[2] = Math::Vector4{0.0f, 0.0f, 2.0f, 0.0f};
    receivers.r[3] = Math::Vector4{0.37f, 5.0f, 10.0f, 1.0f};
    double offGrid[2] = {};
    for (const uint8_t bound : {0, 1}) {
        AreaParallelLight sun;
        sun.shadowStart = 20.0f;
        sun.boundByTexels = bound;
        auto* mapper = dynamic_cast<Graphics::Tarq5CascadeShadowMapper*>(MakeAreaShadowMapper(&frame, sun, 1.0f, false));
        ASSERT_NE(mapper, nullptr);
        mapper->SetTargetSize(512, 512);
        qmgl::S_SHADOW_VIEW& view = mapper->ShadowView();
        view.eye = {0.21f, 5.0f, 0.0f, 1.0f};
        view.target = {0.21f, 5.0f, 10.0f, 1.0f};
        view.up = {0.0f, 1.0f, 0.0f, 0.0f};
        view.nearZ = 1.0f;
        view.farZ = 40.0f;
        view.fov = 1.0f;
        view.aspect = 1.3f;
        view.lightVector = {0.3f, -1.0f, 0.2f, 0.0f};
        ASSERT_TRUE(mapper->ResetBounds());
        Graphics::AddShadowReceiverBound(mapper, receivers);
        mapper->UpdateViews();
        offGrid[bound] = FirstCascadeOffGrid(mapper);
    }
    EXPECT_GT(offGrid[0], 0.05) << "unbound, the cascade follows the receivers wherever they lie";
    EXPECT_LT(offGrid[1], 1e-2) << "bound by texels, the cascade's light view lies on its texel grid";
}

TEST(AreaShadowMappers, APointLightGetsThePlainMapperAndAFullFrameGivesNone)
{
    testsupport::ArenaScope arenas;
    Graphics::RenderFrame frame;
    AreaPointLight lamp;
    qmgl::CShadowMapper* mapper = MakeAreaShadowMapper(&frame, lamp, 1.0f, true);
    ASSERT_NE(mapper, nullptr);
    EXPECT_EQ(dynamic_cast<Graphics::Tarq5CascadeShadowMapper*>(mapper), nullptr);
    EXPECT_EQ(mapper->ShadowView().lightKind, qmgl::kShadowLightPoint);

    // The frame's allocator has no room left: no mapper, no crash.
    System::QuickAllocator& allocator = frame.GetAllocator();
    ASSERT_NE(allocator.Allocate(static_cast<uint64_t>(allocator.GetMaxFreeBlockSize()), nullptr), nullptr);
    EXPECT_EQ(MakeAreaShadowMapper(&frame, lamp, 1.0f, true), nullptr);
    EXPECT_EQ(MakeAreaShadowMapper(&frame, AreaParallelLight{}, 1.0f, false), nullptr);
    EXPECT_EQ(MakeAreaShadowMapper(nullptr, lamp, 1.0f, true), nullptr);
}

TEST(AreaShadowMappers, ThroughTheHookAReversedMainCameraNegatesTheBiases)
{
    testsupport::ArenaScope arenas;
    InstallAreaShadowMappers();
    LightAreaObject* area = LightAreaObject::Create();
    ASSERT_NE(area, nullptr);
    AreaParallelLight sun;
    sun.color = Math::Vector4{1, 1, 1, 1};
    sun.hasColor = 1;
    sun.shadowEnabled = 1;
    sun.alphaThreshold = 0.5f;
    sun.slopeBias = 2.0f;
    sun.bias = 0.25f;
    area->parallelLights.push_back(sun);
    LightAreaBlend blend;
    blend.from = area;
    blend.target = area;
    blend.weight = 1.0f;
    for (const bool reversed : {false, true}) {
        Graphics::RenderFrame frame;
        frame.mainCamera.flags = reversed ? qmgl::kCameraReversedDepth : 0u;
        ApplyLightAreaBlend(blend, &frame, false, 0.5f);
        ASSERT_EQ(frame.parallelLights.size(), 1u);
        qmgl::CShadowMapper* mapper = frame.parallelLights[0].shadowMapper;
        ASSERT_NE(mapper, nullptr);
        EXPECT_EQ(Graphics::IsReversedDepthMapper(mapper), reversed);
        const Math::Vector4 v = ShadowVector(mapper);
        const float sign = reversed ? -1.0f : 1.0f;
        EXPECT_EQ(v.x, sign * 1.0f);
        EXPECT_EQ(v.y, sign * 0.25f);
        EXPECT_EQ(v.w, 0.5f);
    }
    SetShadowMapperMaker(nullptr);
    area->AddReference();
    area->ReleaseReference();
}

}  // namespace

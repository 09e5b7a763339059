// The receiver constants of the cascade and dual mappers: per-cascade
// texture matrices (the fixed matrix for a cascade without casters), the
// selection rows by the shader's shadow type, the UV transforms, the map
// sizes of an atlas or of one texture per cascade, the filter rows of each
// mode, the dual mapper's light matrix and receiving rows, and that
// identical receivers write nothing after the first.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/shadow/cascade_shadow_mapper.h"
#include "qmgl/shader/shadow/dual_shadow_mapper.h"
#include "qmgl/shader/render_context.h"
#include "../shader_parameter_test_rig.h"
#include "support/recording_allocator.h"

namespace {

using namespace qmgl;
using Math::Matrix44;
using Math::Vector4;

Matrix44 Scale(float s)
{
    Matrix44 m{};
    m.r[0].x = m.r[1].y = m.r[2].z = s;
    m.r[3].w = 1.0f;
    return m;
}

S_TEXTURE MapRecord(uint16_t width, uint16_t height)
{
    S_TEXTURE map{};
    map.width = width;
    map.height = height;
    map.count = 1;
    map.packed = PackTextureDescription(5, 1, 1, false);
    return map;
}

struct CascadeRig {
    shadertest::RecordedList recorded;
    testsupport::RecordingAllocator allocator;
    CRenderContext* context = nullptr;
    S_CAMERA camera{};
    S_LIGHT_VIEW view{};
    S_TEXTURE atlas = MapRecord(2048, 1024);
    CCascadeShadowMapper mapper;

    CascadeRig()
    {
        context = CRenderContext::Create(recorded.list.rig.device, &allocator);
        EXPECT_NE(context, nullptr);
        camera.rolledView = Scale(1.0f);
        camera.rolledView.r[3] = {0, 0, 5, 1};
        view.camera = &camera;
        context->SetView(&view);
        mapper.ShadowView().lightKind = kShadowLightParallel;
        mapper.ShadowView().lightVector = {0, -1, 0, 0};
        EXPECT_TRUE(mapper.SetTarget(&atlas, nullptr));
        mapper.SetCascadeViewProjection(0, Scale(0.5f));
        mapper.SetCascadeViewProjection(1, Scale(0.25f));
        mapper.SetSelection({{1, 2, 3, 4}, {5, 6, 7}, 0});
        mapper.SetLightSize(2.0f);
    }
    ~CascadeRig()
    {
        if (context != nullptr)
            context->ReleaseReference();
    }
    CShaderParameterSet& Shading() { return *context->GetSet(kSetSelectable); }
    CShaderParameterSet& Transform() { return *context->GetSet(kSetTransform); }
    Vector4 Row(int32_t index, uint32_t element = 0)
    {
        Vector4 v;
        std::memcpy(&v, CShaderParameterSet::ValueData(Shading().Records()[index]) + 16 * element, sizeof v);
        return v;
    }
    uint32_t Count(int32_t index) { return Shading().Records()[index].elementCount; }
    void Settle()
    {
        Shading().m_dirtyMask = 0;
        Transform().m_dirtyMask = 0;
    }
    void Visible(uint32_t mask)
    {
        EXPECT_TRUE(mapper.ResetBounds());
        mapper.AccumulateVisible(mask);
        mapper.UpdateLayout();
    }
};

std::vector<float> Floats(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }

TEST(CascadeReceiverParameters, TextureMatricesSelectionAndUvTransforms)
{
    CascadeRig rig;
    rig.Visible(1);  // cascade 1 has no casters
    S_SHADOW_RECEIVER_SETTINGS settings;
    settings.shadowType = 6;  // samples two cascades
    rig.mapper.WriteCascadeReceiverParameters(rig.context, &settings);
    EXPECT_EQ(Floats(rig.Row(27)), (std::vector<float>{1.0f / 2048, 1.0f / 1024, 2048, 1024}));
    const S_RENDER_CONTEXT_STORAGE& storage = rig.context->Storage();
    const Matrix44 expected0 = ShadowTextureMatrix(Scale(0.5f));
    EXPECT_EQ(std::memcmp(&storage.w2s[0], &expected0, sizeof expected0), 0);
    Matrix44 fixed{};
    fixed.r[3].w = 1.0f;
    EXPECT_EQ(std::memcmp(&storage.w2s[1], &fixed, sizeof fixed), 0) << "no receiver finds itself in cascade 1";
    // The view-space twin undoes the view's translation first.
    const Vector4 world{1, 2, 3, 1};
    const Vector4 a = Math::Vector4Transform(world, storage.w2s[0]);
    const Vector4 b = Math::Vector4Transform({1, 2, 8, 1}, storage.p2s[0]);
    EXPECT_FLOAT_EQ(a.x, b.x);
    EXPECT_FLOAT_EQ(a.y, b.y);
    EXPECT_EQ(Floats(rig.Row(31)), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(rig.Shading().m_dirtyMask & (1ull << 32), 0u) << "two sampled cascades need no second split row";
    EXPECT_EQ(rig.Count(33), 2u);
    EXPECT_EQ(Floats(rig.Row(33, 0)), Floats(rig.mapper.GetUvTransform(0)));
    EXPECT_EQ(Floats(rig.Row(33, 1)), Floats(rig.mapper.GetUvTransform(1)));

    settings.shadowType = 7;  // three cascades
    rig.mapper.WriteCascadeReceiverParameters(rig.context, &settings);
    EXPECT_EQ(Floats(rig.Row(32)), (std::vector<float>{5, 6, 7, 0}));
}

TEST(CascadeReceiverParameters, OneTexturePerCascadeSendsEachTexturesSize)
{
    CascadeRig rig;
    S_TEXTURE first = MapRecord(512, 512);
    S_TEXTURE second = MapRecord(256, 128);
    S_TEXTURE* targets[2] = {&first, &second};
    ASSERT_TRUE(rig.mapper.SetCascadeTargets(targets, nullptr, 2));
    rig.Visible(3);
    rig.Settle();
    rig.mapper.WriteCascadeReceiverParameters(rig.context, nullptr);
    EXPECT_EQ(rig.Count(39), 2u);
    EXPECT_EQ(Floats(rig.Row(39, 1)), (std::vector<float>{1.0f / 256, 1.0f / 128, 256, 128}));
    EXPECT_EQ(Floats(rig.Row(40, 0)), (std::vector<float>{-1.5f / 512, -1.5f / 512, 2.0f / 512, 2.0f / 512}));
    EXPECT_EQ(rig.Shading().m_dirtyMask & (1ull << 27 | 1ull << 28), 0u) << "no atlas size";
}

TEST(CascadeReceiverParameters, FilterModesWriteTheirRowsPerSampledCascade)
{
    struct Case {
        const char* name;
        int32_t mode;
        uint64_t rows;      // beyond the always-written ones
        uint32_t filterRows;  // element count of row 29
    } cases[] = {
        {"mode 3", 3, 0, 0},
        {"mode 5", 5, 1ull << 29 | 1ull << 24, 4},
        {"mode 8", 8, 1ull << 29 | 1ull << 23, 6},
        {"mode 9", 9, 1ull << 37 | 1ull << 38, 0},
    };
    for (const Case& c : cases) {
        CascadeRig rig;
        rig.Visible(1);
        rig.mapper.SetRange(250.0f);
        rig.mapper.WriteCascadeReceiverParameters(rig.context, nullptr);
        rig.Settle();
        S_SHADOW_RECEIVER_SETTINGS settings;
        settings.present = 1;
        settings.filterMode = c.mode;
        settings.shadowType = 6;
        rig.mapper.WriteCascadeReceiverParameters(rig.context, &settings);
        EXPECT_EQ(rig.Shading().m_dirtyMask & ~(1ull << 31 | 1ull << 33), c.rows) << c.name;
        if (c.filterRows != 0) {
            EXPECT_EQ(rig.Count(29), c.filterRows) << c.name;
        }
        if (c.mode == 8) {
            const Vector4* rows = rig.mapper.GetCascadeFilterRows();
            EXPECT_EQ(Floats(rows[5]), (std::vector<float>{0, 0, 0, 250})) << "cascade 1 has no casters";
            EXPECT_EQ(rows[4].w, 250.0f);
            EXPECT_NE(rows[4].y, 0.0f) << "cascade 0's light axis in its texture space";
        }
        if (c.mode == 9) {
            EXPECT_EQ(rig.Count(37), 4u) << "two depth rows per cascade";
        }
    }
}

TEST(CascadeReceiverParameters, IdenticalReceiversWriteOnlyOnce)
{
    for (int32_t mode : {0, 5, 8, 9}) {
        CascadeRig rig;
        rig.Visible(3);
        S_SHADOW_RECEIVER_SETTINGS settings;
        settings.present = 1;
        settings.filterMode = mode;
        settings.shadowType = 8;
        rig.mapper.WriteCascadeReceiverParameters(rig.context, &settings);
        EXPECT_NE(rig.Transform().m_dirtyMask, 0u) << mode;
        rig.Settle();
        for (int i = 1; i < 1000; ++i)
            rig.mapper.WriteCascadeReceiverParameters(rig.context, &settings);
        EXPECT_EQ(rig.Shading().m_dirtyMask, 0u) << "mode " << mode;
        EXPECT_EQ(rig.Transform().m_dirtyMask, 0u) << "mode " << mode;
    }
}

TEST(DualReceiverParameters, LightMatrixAsItIsAndTheReceivingRows)
{
    shadertest::RecordedList recorded;
    testsupport::RecordingAllocator allocator;
    CRenderContext* context = CRenderContext::Create(recorded.list.rig.device, &allocator);
    ASSERT_NE(context, nullptr);
    {
        S_CAMERA camera{};
        camera.rolledView = Scale(1.0f);
        S_LIGHT_VIEW view{};
        view.camera = &camera;
        context->SetView(&view);
        S_TEXTURE map = MapRecord(1024, 1024);
        CDualShadowMapper mapper;
        mapper.ShadowView().lightKind = kShadowLightPoint;
        ASSERT_TRUE(mapper.SetTarget(&map, nullptr));
        mapper.FaceFit().lightPosition = {1, 2, 3, 1};
        mapper.FaceFit().faceRanges[0][0] = 1.0f;
        mapper.FaceFit().faceRanges[0][1] = 11.0f;
        mapper.FaceFit().farLimits[0] = mapper.FaceFit().farLimits[1] = 100.0f;
        mapper.FaceFit().faceMask = 1;
        mapper.UpdateViews();
        mapper.WriteDualReceiverParameters(context, nullptr);
        CShaderParameterSet& shading = *context->GetSet(kSetSelectable);
        const S_RENDER_CONTEXT_STORAGE& storage = context->Storage();
        EXPECT_EQ(std::memcmp(&storage.w2s[0], &mapper.GetOutputMatrix(), sizeof(Matrix44)), 0)
            << "no texture-space step";
        const float* depth = mapper.GetFaceViews().depth;
        Vector4 rows[2];
        std::memcpy(rows, CShaderParameterSet::ValueData(shading.Records()[34]), sizeof rows);
        EXPECT_EQ(Floats(rows[0]), (std::vector<float>{depth[0], depth[1], depth[2], depth[3]}));
        EXPECT_EQ(Floats(rows[1]), (std::vector<float>{depth[4], depth[5], 0, 0}));
        EXPECT_EQ(shading.Records()[34].elementCount, 2u);
        shading.m_dirtyMask = 0;
        context->GetSet(kSetTransform)->m_dirtyMask = 0;
        mapper.WriteDualReceiverParameters(context, nullptr);
        EXPECT_EQ(shading.m_dirtyMask, 0u);
        EXPECT_EQ(context->GetSet(kSetTransform)->m_dirtyMask, 0u);
    }
    context->ReleaseReference();
}

}  // namespace

// The constants a plain shadow mapper writes for its receivers: the map
// size rows, the texture-space matrices, the rows of each filter mode, and
// that identical receivers write nothing after the first.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shadow/shadow_mapper.h"
#include "../shader_parameter_test_rig.h"
#include "support/recording_allocator.h"

namespace {

using namespace qmgl;
using Math::Matrix44;
using Math::Vector4;

// A mapper whose fitted light matrix the test chooses.
class ReceiverMapper final : public CShadowMapper {
public:
    void SetLightMatrix(const Matrix44& m) { m_outputMatrix = m; }
};

struct ReceiverRig {
    shadertest::RecordedList recorded;
    testsupport::RecordingAllocator allocator;
    CRenderContext* context = nullptr;
    S_CAMERA camera{};
    S_LIGHT_VIEW view{};
    S_TEXTURE map{};
    ReceiverMapper mapper;

    ReceiverRig()
    {
        context = CRenderContext::Create(recorded.list.rig.device, &allocator);
        EXPECT_NE(context, nullptr);
        camera.rolledView = Translation(0, 0, 5);
        view.camera = &camera;
        context->SetView(&view);
        map.width = 1024;
        map.height = 1024;
        map.count = 1;
        map.packed = PackTextureDescription(5, 1, 1, false);
        mapper.SetShadowTexture(0, &map);
        Matrix44 light = Translation(0.25f, -0.5f, 0.125f);
        light.r[0].x = 0.5f;
        light.r[1].y = 0.25f;
        mapper.SetLightMatrix(light);
        mapper.ShadowView().lightKind = kShadowLightParallel;
        mapper.ShadowView().lightVector = {0, -1, 0, 0};
        mapper.SetLightSize(2.0f);
    }
    ~ReceiverRig()
    {
        if (context != nullptr)
            context->ReleaseReference();
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    static Matrix44 Translation(float x, float y, float z)
    {
        Matrix44 m{};
        m.r[0] = {1, 0, 0, 0};
        m.r[1] = {0, 1, 0, 0};
        m.r[2] = {0, 0, 1, 0};
        m.r[3] = {x, y, z, 1};
        return m;
    }
    CShaderParameterSet& Shading() { return *context->GetSet(kSetSelectable); }
    CShaderParameterSet& Transform() { return *context->GetSet(kSetTransform); }
    Vector4 Row(int32_t index)
    {
        Vector4 v;
        std::memcpy(&v, CShaderParameterSet::ValueData(Shading().Records()[index]), sizeof v);
        return v;
    }
    void Settle()
    {
        Shading().m_dirtyMask = 0;
        Transform().m_dirtyMask = 0;
    }
};

std::vector<float> ShadowReceiverParametersFloats(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }

TEST(ShadowReceiverParameters, MapSizeRowsAndTextureSpaceMatrices)
{
    ReceiverRig rig;
    rig.mapper.WriteReceiverParameters(rig.context, nullptr);
    EXPECT_EQ(ShadowReceiverParametersFloats(rig.Row(27)), (std::vector<float>{1.0f / 1024, 1.0f / 1024, 1024, 1024}));
    EXPECT_EQ(ShadowReceiverParametersFloats(rig.Row(28)), (std::vector<float>{-1.5f / 1024, -1.5f / 1024, 2.0f / 1024, 2.0f / 1024}));
    // A world point goes to texture space: x 0.5..1 right, y flipped.
    const S_RENDER_CONTEXT_STORAGE& storage = rig.context->Storage();
    const Vector4 p{1, 2, 3, 1};
    const Vector4 t = Math::Vector4Transform(p, storage.w2s[0]);
    // clip = (0.5 + 0.25, 0.5 - 0.5, 3.125, 1): texture (0.875, 0.5)
    EXPECT_FLOAT_EQ(t.x, 0.875f);
    EXPECT_FLOAT_EQ(t.y, 0.5f);
    EXPECT_FLOAT_EQ(t.z, 3.125f);
    EXPECT_FLOAT_EQ(t.w, 1.0f);
    // The view-space matrix first undoes the view's translation by 5 on z.
    const Vector4 inView{1, 2, 8, 1};
    const Vector4 u = Math::Vector4Transform(inView, storage.p2s[0]);
    EXPECT_FLOAT_EQ(u.x, t.x);
    EXPECT_FLOAT_EQ(u.y, t.y);
    EXPECT_FLOAT_EQ(u.z, t.z);
}

TEST(ShadowReceiverParameters, EachFilterModeWritesExactlyItsRows)
{
    struct Case {
        const char* name;
        int32_t mode;
        uint8_t present;
        uint64_t rows;
    } cases[] = {
        {"settings absent", 8, 0, 0},
        {"mode 3", 3, 1, 0},
        {"mode 5: filter rows and width", 5, 1, 1ull << 29 | 1ull << 24},
        {"mode 6", 6, 1, 1ull << 29 | 1ull << 24},
        {"mode 8: rows, sample count, axis", 8, 1, 1ull << 29 | 1ull << 23 | 1ull << 24},
        {"mode 9: depth rows and light size", 9, 1, 1ull << 37 | 1ull << 38},
    };
    for (const Case& c : cases) {
        ReceiverRig rig;
        rig.mapper.WriteReceiverParameters(rig.context, nullptr);
        rig.Settle();
        rig.mapper.MarkLightDepthRowsStale();
        S_SHADOW_RECEIVER_SETTINGS settings;
        settings.present = c.present;
        settings.filterMode = c.mode;
        rig.mapper.WriteReceiverParameters(rig.context, &settings);
        EXPECT_EQ(rig.Shading().m_dirtyMask, c.rows) << c.name;
        EXPECT_EQ(rig.Transform().m_dirtyMask, 0u) << c.name;
    }
}

TEST(ShadowReceiverParameters, IdenticalReceiversWriteOnlyOnce)
{
    for (int32_t mode : {0, 5, 8, 9}) {
        ReceiverRig rig;
        S_SHADOW_RECEIVER_SETTINGS settings;
        settings.present = 1;
        settings.filterMode = mode;
        rig.mapper.MarkLightDepthRowsStale();
        rig.mapper.WriteReceiverParameters(rig.context, &settings);
        EXPECT_NE(rig.Transform().m_dirtyMask, 0u) << mode;
        rig.Settle();
        for (int i = 1; i < 1000; ++i)
            rig.mapper.WriteReceiverParameters(rig.context, &settings);
        EXPECT_EQ(rig.Shading().m_dirtyMask, 0u) << "mode " << mode;
        EXPECT_EQ(rig.Transform().m_dirtyMask, 0u) << "mode " << mode;
    }
}

TEST(ShadowReceiverParameters, FilterRowsCarryTheAxesWidthAndRange)
{
    ReceiverRig rig;
    rig.mapper.SetFilterWidth(4.0f);
    rig.mapper.SetRange(250.0f);
    rig.mapper.SetFilterSampleCount(20);
    S_SHADOW_RECEIVER_SETTINGS settings;
    settings.present = 1;
    settings.filterMode = 5;
    rig.mapper.WriteReceiverParameters(rig.context, &settings);
    const Matrix44& t = rig.context->Storage().w2s[0];
    const Vector4* rows = rig.mapper.GetFilterRows();
    for (uint32_t i = 0; i < 2; ++i) {
        const Vector4 axis = Math::Vector4Transform(rig.mapper.GetSamplingAxis(i), t);
        EXPECT_EQ(ShadowReceiverParametersFloats(rows[i]), ShadowReceiverParametersFloats(axis)) << "sampling axis " << i;
    }
    EXPECT_EQ(CShaderParameterSet::ValueData(rig.Shading().Records()[29]), reinterpret_cast<const uint8_t*>(rows))
        << "the filter-row parameter reads the mapper's rows";
    EXPECT_FLOAT_EQ(rig.Row(24).x, 0.125f);
    EXPECT_FLOAT_EQ(rig.Row(24).y, 0.125f);
    EXPECT_FLOAT_EQ(rig.Row(24).w, 1.0f);

    settings.filterMode = 8;
    rig.mapper.WriteReceiverParameters(rig.context, &settings);
    EXPECT_FLOAT_EQ(rows[2].w, 250.0f) << "the third row ends in the range";
    int32_t samples = 0;
    std::memcpy(&samples, rig.Shading().Records()[23].value, sizeof samples);
    EXPECT_EQ(samples, 20);
    const Vector4 axis = Math::Vector4Transform(rig.mapper.GetLightAxis(), t);
    EXPECT_EQ(ShadowReceiverParametersFloats(rig.Row(24)), ShadowReceiverParametersFloats(axis)) << "mode 8 sends the light axis in texture space";

    // A spot light's third row is its second depth row, with the range.
    rig.mapper.ShadowView().lightKind = kShadowLightSpot;
    rig.mapper.WriteReceiverParameters(rig.context, &settings);
    const Vector4 depth = rig.mapper.GetLightDepthRows()[1];
    EXPECT_EQ(ShadowReceiverParametersFloats(rows[2]), (std::vector<float>{depth.x, depth.y, depth.z, 250.0f}));
}

TEST(ShadowReceiverParameters, DepthRowsMeasureDepthAlongTheLight)
{
    ReceiverRig rig;
    rig.mapper.ShadowView().eye = {0, 0, 0, 1};
    S_SHADOW_RECEIVER_SETTINGS settings;
    settings.present = 1;
    settings.filterMode = 9;
    rig.mapper.MarkLightDepthRowsStale();
    rig.mapper.WriteReceiverParameters(rig.context, &settings);
    // A light shining down is looked along from 1000 above the view's eye
    // towards +y, so a point at height 5 lies 995 behind that eye.
    const Vector4 p{3, 5, 7, 1};
    const Vector4 q = Math::Vector4Transform(p, rig.context->Storage().w2s[0]);
    const Vector4* rows = rig.mapper.GetLightDepthRows();
    const float depth = q.x * rows[0].x + q.y * rows[0].y + q.z * rows[0].z + q.w * rows[0].w;
    const float w = q.x * rows[1].x + q.y * rows[1].y + q.z * rows[1].z + q.w * rows[1].w;
    EXPECT_NEAR(depth, 5.0f - 1000.0f, 1e-2f);
    EXPECT_NEAR(w, 1.0f, 1e-5f);
    float size = 0;
    std::memcpy(&size, rig.Shading().Records()[38].value, sizeof size);
    EXPECT_FLOAT_EQ(size, 2.0f * 0.003f);
}

// The slice-protocol names reach the slots a derived mapper overrides.
class SlotLog final : public CShadowMapper {
public:
    std::vector<std::string> log;
    bool SetTargetKeepViews(S_TEXTURE*, const S_TEXTURE*) override { return Note("keep"); }
    bool SetTargetSlice(S_TEXTURE*, int32_t) override { return Note("slice"); }
    bool SetTargetSliceKeepViews(S_TEXTURE*, int32_t) override { return Note("slice keep"); }
    void SetCompareSampling(bool) override { Note("compare"); }
    void FitBounds() override { Note("fit"); }
    void UpdateViews() override { Note("views"); }
    bool BeginView(CGraphicsDevice*, uint32_t) override { return Note("begin"); }
    void EndView(CGraphicsDevice*) override { Note("end"); }
    void UpdateTargetFlags() override { Note("flags"); }
    void ClearTargetMarks() override { Note("marks"); }
    void ApplyReceiverConstants(CShader*) override { Note("receiver"); }

private:
    bool Note(const char* what)
    {
        log.emplace_back(what);
        return true;
    }
};

TEST(ShadowMapperSlots, SliceProtocolNamesForwardToTheSlots)
{
    SlotLog mapper;
    EXPECT_TRUE(mapper.SetTargetPreserveSlices(nullptr, nullptr));
    EXPECT_TRUE(mapper.SetTargetLayer(nullptr, 1));
    EXPECT_TRUE(mapper.SetTargetLayerKeepSlices(nullptr, 1));
    mapper.SetDepthSampling(true);
    mapper.UpdateLightView();
    mapper.UpdateProjection();
    EXPECT_TRUE(mapper.BeginSlice(nullptr, 0));
    mapper.EndSlice(nullptr);
    mapper.SetTargetStateBit();
    mapper.ClearTargetStateBit();
    mapper.ApplyReceiverParameters(nullptr);
    EXPECT_EQ(mapper.log, (std::vector<std::string>{"keep", "slice", "slice keep", "compare", "fit", "views", "begin",
                                                    "end", "flags", "marks", "receiver"}));
}

TEST(ShadowMapperSlots, TargetStateBitFollowsDepthSampling)
{
    struct Case {
        const char* name;
        int32_t format;
        bool forceDepth;
        bool bit;
    } cases[] = {
        {"depth target", 5, false, true},
        {"colour target", 0, false, false},
        {"colour target sampled as depth", 0, true, true},
    };
    for (const Case& c : cases) {
        CShadowMapper mapper;
        S_TEXTURE target{};
        target.width = target.height = 64;
        target.count = 1;
        target.packed = PackTextureDescription(c.format, 1, 1, false);
        target.sampler1 = 0x31;
        ASSERT_TRUE(mapper.SetTarget(&target, nullptr)) << c.name;
        mapper.SetDepthSampling(c.forceDepth);
        mapper.SetTargetStateBit();
        EXPECT_EQ(target.sampler1, c.bit ? 0x39 : 0x31) << c.name;
        mapper.ClearTargetStateBit();
        EXPECT_EQ(target.sampler1, 0x31) << c.name << ": the other bits stay";
    }
}

}  // namespace

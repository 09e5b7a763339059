// The light arrays built from the view's and the additional lights for a
// shader's limits, and the count parameters beside them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "qmgl/model/camera_parameters.h"
#include "qmgl/model/light_view.h"
#include "qmgl/shader/render_context.h"
#include "shader_parameter_test_rig.h"
#include "support/recording_allocator.h"

namespace lightconstanttest {

using qmgl::CRenderContext;
using Math::Vector4;

struct LightConstantRig {
    shadertest::RecordedList recorded;
    testsupport::RecordingAllocator allocator;
    CRenderContext* context = nullptr;
    qmgl::S_CAMERA camera{};
    qmgl::S_LIGHT_VIEW view{};
    // Records of each kind: row r of light i is (kind + 1, i, r, 1).
    std::vector<Vector4> records[qmgl::kLightKinds];

    LightConstantRig()
    {
        context = CRenderContext::Create(recorded.list.rig.device, &allocator);
        EXPECT_NE(context, nullptr);
        camera.eye = Vector4{7, 8, 9, 1};
        camera.farPlane = 10.0f;
        camera.nearPlane = 1.0f;
        view.camera = &camera;
    }
    ~LightConstantRig()
    {
        if (context != nullptr)
            context->ReleaseReference();
    }
    static Vector4 Row(uint32_t kind, uint32_t light, uint32_t row, float base = 0.0f)
    {
        return Vector4{base + kind + 1, base + light, base + row, 1.0f};
    }
    void Lights(const int32_t counts[4], bool withScales = false)
    {
        const uint32_t rows[4] = {2, 4, 6, 3};
        for (uint32_t k = 0; k < 4; ++k) {
            records[k].clear();
            for (int32_t i = 0; i < counts[k]; ++i)
                for (uint32_t r = 0; r < rows[k]; ++r)
                    records[k].push_back(Row(k, static_cast<uint32_t>(i), r));
            view.counts[k] = counts[k];
            view.records[k] = records[k].empty() ? nullptr : records[k].data();
        }
        if (withScales)
            context->SetViewWithScales(&view);
        else
            context->SetView(&view);
    }
    int32_t Count(int32_t parameter)
    {
        return *reinterpret_cast<const int32_t*>(context->GetSet(qmgl::kSetSelectable)->Records()[parameter].value);
    }
    qmgl::S_LIGHT_CONSTANT_ROWS Build(std::initializer_list<uint32_t> limits)
    {
        uint32_t block[4];
        std::copy(limits.begin(), limits.end(), block);
        qmgl::S_LIGHT_CONSTANT_ROWS rows{};
        context->BuildLightRows(block, nullptr, 0, &rows);
        return rows;
    }
};

void ExpectRow(const Vector4& actual, const Vector4& expected, const char* what)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
    EXPECT_FLOAT_EQ(actual.z, expected.z) << what;
    EXPECT_FLOAT_EQ(actual.w, expected.w) << what;
}

TEST(LightConstants, LimitsTakeTheFirstViewLightsAndCountsStayWhole)
{
    LightConstantRig rig;
    const int32_t counts[4] = {3, 0, 0, 0};
    rig.Lights(counts);
    const qmgl::S_LIGHT_CONSTANT_ROWS rows = rig.Build({2, 0, 0, 0});
    EXPECT_EQ(rows.rowCounts[0], 2u);
    EXPECT_EQ(rows.rowCounts[2], 2u);
    ExpectRow(rows.dir[0], LightConstantRig::Row(0, 0, 0), "direction 0");
    ExpectRow(rows.dir[1], LightConstantRig::Row(0, 1, 0), "direction 1");
    ExpectRow(rows.col[1], LightConstantRig::Row(0, 1, 1), "colour 1");
    EXPECT_EQ(rig.Count(qmgl::kDirLitCount), 3) << "the count ignores the limit";
    EXPECT_EQ(rig.context->m_effectiveCounts[0], 2);
}

TEST(LightConstants, AdditionalLightsFollowTheViewsAndFillsPad)
{
    LightConstantRig rig;
    const int32_t counts[4] = {0, 1, 0, 0};
    rig.Lights(counts);
    std::vector<Vector4> extra;
    for (uint32_t r = 0; r < 4; ++r)
        extra.push_back(LightConstantRig::Row(1, 0, r, 100.0f));
    rig.context->SetAdditionalPointLights(1, extra.data());
    const qmgl::S_LIGHT_CONSTANT_ROWS rows = rig.Build({2, 2, 1, 0});
    ASSERT_EQ(rows.rowCounts[1], 3u);
    ExpectRow(rows.pos[0], LightConstantRig::Row(1, 0, 0), "view position");
    ExpectRow(rows.pos[1], extra[0], "additional position");
    ExpectRow(rows.pos[2], Vector4{7, 8, 9, 1}, "spot fill is the eye");
    ASSERT_EQ(rows.rowCounts[4], 3u);
    ExpectRow(rows.att[0], LightConstantRig::Row(1, 0, 3), "view attenuation");
    ExpectRow(rows.att[1], extra[3], "additional attenuation");
    ExpectRow(rows.att[2], Vector4{1, 0, 0, 0}, "attenuation fill");
    EXPECT_EQ(rows.rowCounts[0], 3u) << "litDir: D + S + H";
    ExpectRow(rows.dir[0], Vector4{0, 1, 0, 0}, "direction fill");
    EXPECT_EQ(rows.rowCounts[2], 5u) << "litCol: D + P + S + H";
    EXPECT_EQ(rows.rowCounts[5], 1u);
    EXPECT_EQ(rows.rowCounts[6], 2u) << "(2 + 2 + 1 + 3) / 4";
}

TEST(LightConstants, ScalesFillTheOcclusionRow)
{
    LightConstantRig rig;
    const int32_t counts[4] = {2, 0, 0, 0};
    const float scales[2] = {0.5f, 0.25f};
    rig.view.scales[0] = scales;
    rig.Lights(counts, true);
    qmgl::S_LIGHT_CONSTANT_ROWS rows = rig.Build({3, 1, 0, 0});
    ASSERT_EQ(rows.rowCounts[6], 1u);
    ExpectRow(rows.occ[0], Vector4{0.5f, 0.25f, 1.0f, 1.0f}, "litOcc");
    rig.Lights(counts, false);
    rows = rig.Build({3, 1, 0, 0});
    ExpectRow(rows.occ[0], Vector4{1, 1, 1, 1}, "without a scale view");
}

TEST(LightConstants, CountRuleForMainLightAndDroppedAdditionalLights)
{
    LightConstantRig rig;
    const int32_t counts[4] = {1, 0, 0, 0};
    rig.Lights(counts);
    rig.context->SetMainLight(2);
    EXPECT_EQ(rig.Count(qmgl::kPointLitCount), 0) << "no point lights: nothing to subtract";
    std::vector<Vector4> extra(4, Vector4{5, 5, 5, 5});
    rig.context->SetAdditionalDirectionalLights(2, extra.data());
    const qmgl::S_LIGHT_CONSTANT_ROWS rows = rig.Build({1, 0, 0, 0});
    EXPECT_EQ(rows.rowCounts[0], 1u);
    ExpectRow(rows.dir[0], LightConstantRig::Row(0, 0, 0), "only the view light fits");
    EXPECT_EQ(rig.Count(qmgl::kDirLitCount), 3) << "dropped lights are still counted";
    rig.context->SetAdditionalDirectionalLights(0, nullptr);
    EXPECT_EQ(rig.Count(qmgl::kDirLitCount), 1);
}

TEST(LightConstants, IdentityBuildEqualsUpdateButNormalisesDirections)
{
    LightConstantRig rig;
    const int32_t counts[4] = {2, 1, 1, 1};
    rig.Lights(counts);
    const uint32_t limits[4] = {3, 2, 2, 1};
    qmgl::S_LIGHT_CONSTANT_ROWS plain{};
    qmgl::S_LIGHT_CONSTANT_ROWS built{};
    rig.context->BuildLightRows(limits, nullptr, 0, &plain);
    Math::Matrix44 identity{};
    identity.r[0].x = identity.r[1].y = identity.r[2].z = identity.r[3].w = 1.0f;
    rig.context->BuildLightRows(limits, &identity, 1, &built);
    for (uint32_t a = 0; a < qmgl::kLightConstantArrays; ++a)
        EXPECT_EQ(plain.rowCounts[a], built.rowCounts[a]) << a;
    for (uint32_t i = 0; i < plain.rowCounts[0]; ++i) {
        const Vector4& v = plain.dir[i];
        const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        ExpectRow(built.dir[i], Vector4{v.x / length, v.y / length, v.z / length, v.w}, "normalised direction");
    }
    for (uint32_t i = 0; i < plain.rowCounts[1]; ++i)
        ExpectRow(built.pos[i], plain.pos[i], "positions");
    for (uint32_t i = 0; i < plain.rowCounts[2]; ++i)
        ExpectRow(built.col[i], plain.col[i], "colours");
}

TEST(LightConstants, OversizedLimitsAreCutToTheCapacities)
{
    LightConstantRig rig;
    const int32_t counts[4] = {15, 15, 15, 7};
    rig.Lights(counts);
    const qmgl::S_LIGHT_CONSTANT_ROWS rows = rig.Build({16, 16, 16, 16});
    for (uint32_t a = 0; a < qmgl::kLightConstantArrays; ++a)
        EXPECT_LE(rows.rowCounts[a], qmgl::kLightConstantCapacity[a]) << "array " << a;
    const uint32_t d = rows.limits[0], p = rows.limits[1], s = rows.limits[2], h = rows.limits[3];
    EXPECT_LE(d + s + h, 24u);
    EXPECT_LE(d + p + s + h, 32u);
    EXPECT_LE(d + p + s, 24u);
    EXPECT_EQ(d, 16u) << "limits that fit are kept";
    // Sending them stays inside the local rows too.
    const uint32_t limits[4] = {16, 16, 16, 16};
    rig.context->GetSet(qmgl::kSetLight)->m_useMask = ~0ull;
    rig.context->UpdateLightParameters(limits);
    Math::Matrix44 identity{};
    rig.context->BuildLightConstants(limits, identity, 1);
}

}  // namespace lightconstanttest

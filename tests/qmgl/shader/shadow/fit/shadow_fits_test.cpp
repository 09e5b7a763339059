#include "qmgl/shader/shadow/fit/shadow_fits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "qmgl/core/math/vector_ops.h"
#include "qmgl/shader/shadow/fit/shadow_view.h"
#include "support/shader/volume_oracle.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Vector4;

S_SHADOW_VIEW Camera()
{
    S_SHADOW_VIEW v;
    v.eye = {0, 5, 0, 1};
    v.target = {0, 5, 10, 1};
    v.up = {0, 1, 0, 0};
    v.nearZ = 0.5f;
    v.farZ = 40.0f;
    v.fov = 1.0f;
    v.aspect = 1.3f;
    v.viewMatrix.r[0] = {1, 0, 0, 0};
    v.viewMatrix.r[1] = {0, 1, 0, 0};
    v.viewMatrix.r[2] = {0, 0, 1, 0};
    v.viewMatrix.r[3] = {0, -5, 0, 7};
    return v;
}

std::vector<Matrix44> Casters(uint32_t seed, int count)
{
    return volumeoracle::RandomUprightBoxes(seed, count, -6.0f, 6.0f, 0.0f, 8.0f, 3.0f, 30.0f);
}

// Every visible caster point, through `out` with divide, lands in the map.
void ExpectCastersInMap(const S_SHADOW_VIEW& view, const std::vector<Matrix44>& casters, const Matrix44& out,
                        const Matrix44& lightView, const CShadowDepthParams& depth, const char* what)
{
    Matrix44 basis;
    CConvexVolume frustum;
    BuildShadowCameraBasis(view, &basis);
    BuildShadowCameraVolume(view, basis, &frustum);
    int checked = 0;
    for (const Matrix44& box : casters) {
        CConvexVolume caster;
        BuildFrustumPlanes(&caster, box);
        caster.Close();
        CVolumePointList list;
        IntersectClosedVolumes(&list, caster, frustum);
        for (uint32_t i = 0; i < list.count; ++i) {
            const Vector4 c = Math::Vector4Transform(list.points[i], out);
            const float x = c.x / c.w, y = c.y / c.w, z = c.z / c.w;
            EXPECT_LE(std::fabs(x), 1.0f + 1e-4f) << what;
            EXPECT_LE(std::fabs(y), 1.0f + 1e-4f) << what;
            EXPECT_GE(z, -1e-4f) << what;
            EXPECT_LE(z, 1.0f + 1e-4f) << what;
            // The depth parameters give back the light-view depth.
            const float zl = Math::Vector4Transform(list.points[i], lightView).z;
            EXPECT_NEAR(depth.RecoverViewDepth(z), -zl, 1e-3f * std::fmax(1.0f, std::fabs(zl))) << what;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0) << what;
}

TEST(ShadowFitsTest, ParallelFitHoldsEveryVisibleCaster)
{
    for (uint32_t seed : {1u, 2u, 3u}) {
        S_SHADOW_VIEW view = Camera();
        view.lightKind = kShadowLightParallel;
        Vector4 l{0.3f, -1.0f, 0.2f, 0.0f};
        Math::Vector3Normalize(&l, l);
        view.lightVector = l;
        const std::vector<Matrix44> casters = Casters(seed, 12);
        view.casterCount = static_cast<uint32_t>(casters.size());
        CParallelShadowFit fit;
        fit.Reset();
        Matrix44 lightView;
        ASSERT_TRUE(fit.FitBounds(&lightView, view, casters.data()));
        for (const Matrix44& box : casters)
            fit.AddCaster(lightView, box, nullptr);
        Matrix44 out = ShadowZeroMatrix();
        CShadowDepthParams depth{};
        fit.UpdateViews(&out, &lightView, &depth, &view);
        ExpectCastersInMap(view, casters, out, lightView, depth, "parallel");
    }
}

TEST(ShadowFitsTest, PointAndSpotFitsHoldEveryVisibleCaster)
{
    for (uint32_t seed : {4u, 5u}) {
        S_SHADOW_VIEW view = Camera();
        const std::vector<Matrix44> casters = Casters(seed, 10);
        view.casterCount = static_cast<uint32_t>(casters.size());
        view.lightVector = {1.0f, 30.0f, 15.0f, 1.0f};
        view.pointRangeSquared = 200.0f * 200.0f;
        view.spotRangeSquared = 200.0f * 200.0f;
        view.spotDirection = {0, -1, 0, 0};
        view.spotConeAngle = 2.6f;

        CPointShadowFit point;
        point.Reset();
        Matrix44 lightView;
        point.FitBounds(&lightView, view, casters.data());
        EXPECT_EQ(point.hasCasters, 1u);
        for (const Matrix44& box : casters)
            point.AddCaster(lightView, box, nullptr);
        Matrix44 out;
        CShadowDepthParams depth{};
        point.UpdateViews(&out, lightView, &depth);
        ExpectCastersInMap(view, casters, out, lightView, depth, "point");

        CSpotShadowFit spot;
        spot.Reset();
        spot.FitBounds(&lightView, view, casters.data());
        EXPECT_EQ(spot.hasCasters, 1u);
        for (const Matrix44& box : casters)
            spot.AddCaster(lightView, box, nullptr);
        spot.UpdateViews(&out, lightView, &depth);
        ExpectCastersInMap(view, casters, out, lightView, depth, "spot");
    }
}

TEST(ShadowFitsTest, FitsWithNothingGiveTheirFallbacks)
{
    S_SHADOW_VIEW view = Camera();
    view.lightKind = kShadowLightParallel;
    CParallelShadowFit parallel;
    parallel.Reset();
    Matrix44 lightView{};
    EXPECT_FALSE(parallel.FitBounds(&lightView, view, nullptr));
    EXPECT_EQ(parallel.fitted.min.x, kShadowEmpty);
    Matrix44 out = ShadowZeroMatrix();
    CShadowDepthParams depth{};
    parallel.UpdateViews(&out, &lightView, &depth, &view);
    Matrix44 want = view.viewMatrix;
    want.r[3].w = 2.0f * view.farZ;
    EXPECT_EQ(0, std::memcmp(&out, &want, sizeof out));
    parallel.UpdateViews(&out, &lightView, &depth, nullptr);
    const Matrix44 zero = ShadowZeroMatrix();
    EXPECT_EQ(0, std::memcmp(&out, &zero, sizeof out));

    CPointShadowFit point;
    point.Reset();
    out = view.viewMatrix;
    point.UpdateViews(&out, lightView, &depth);
    EXPECT_EQ(0, std::memcmp(&out, &zero, sizeof out));
    CSpotShadowFit spot;
    spot.Reset();
    out = view.viewMatrix;
    spot.UpdateViews(&out, lightView, &depth);
    EXPECT_EQ(0, std::memcmp(&out, &zero, sizeof out));
}

TEST(ShadowFitsTest, SpotCasterOutsideTheConeAddsNothing)
{
    S_SHADOW_VIEW view = Camera();
    view.lightVector = {0, 30, 15, 1};
    view.spotDirection = {0, -1, 0, 0};
    view.spotConeAngle = 0.5f;
    view.spotRangeSquared = 100.0f * 100.0f;
    Matrix44 box{};
    box.r[0] = {1, 0, 0, 0};
    box.r[1] = {0, 1, 0, 0};
    box.r[2] = {0, 0, 1, 0};
    box.r[3] = {40, 0, 15, 1};  // far to the side of a narrow cone
    view.casterCount = 1;
    CSpotShadowFit spot;
    spot.Reset();
    Matrix44 lightView;
    spot.FitBounds(&lightView, view, &box);
    EXPECT_EQ(spot.hasCasters, 0u);
    EXPECT_EQ(spot.fitted.tanX, 0.0f);
    EXPECT_EQ(spot.fitted.tanY, 0.0f);
}

TEST(ShadowFitsTest, UpSwitchBand)
{
    struct Case {
        float y;
        bool switched;
    } cases[] = {{0.0f, false},   {0.998f, false},    {0.9988079f, true}, {1.0f, true},
                 {-1.0f, true},   {1.0011921f, true}, {1.002f, false},    {-0.5f, false}};
    for (const Case& c : cases) {
        const Vector4 up = ShadowUpFor({0.0f, c.y, 0.0f, 0.0f});
        EXPECT_EQ(up.z, c.switched ? 1.0f : 0.0f) << c.y;
        EXPECT_EQ(up.y, c.switched ? 0.0f : 1.0f) << c.y;
    }
    // A straight-down light still gives a proper light view.
    Matrix44 view;
    BuildLookAtView(&view, {0, -1, 0, 0}, ShadowUpFor({0, -1, 0, 0}), {0, 0, 0, 1});
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(std::isfinite(view.r[i].x) && std::isfinite(view.r[i].y));
    EXPECT_NEAR(view.r[0].x * view.r[0].x + view.r[1].x * view.r[1].x + view.r[2].x * view.r[2].x, 1.0f, 1e-5f);
}

// Half width of the map in light units, from the output's first column.
float MapHalfWidth(const Matrix44& out)
{
    return 1.0f / std::sqrt(out.r[0].x * out.r[0].x + out.r[1].x * out.r[1].x + out.r[2].x * out.r[2].x);
}

TEST(ShadowFitsTest, StabilisedFitSnapsToTexelsAndHalvesTheSize)
{
    S_SHADOW_VIEW view = Camera();
    view.lightKind = kShadowLightParallel;
    view.lightVector = {0, -1, 0, 0};
    view.nearZ = 1.0f;
    view.farZ = 20.0f;
    Matrix44 box{};
    box.r[0] = {2, 0, 0, 0};
    box.r[1] = {0, 2, 0, 0};
    box.r[2] = {0, 0, 2, 0};
    box.r[3] = {0, 5, 10, 1};
    view.casterCount = 1;

    float sizes[2] = {};
    for (int step = 0; step < 2; ++step) {
        // Less than one texel of camera movement between the two frames.
        view.eye.x = 0.001f * float(step);
        view.target.x = view.eye.x;
        CParallelShadowFit fit;
        fit.Reset();
        fit.stabilise = 1;
        fit.targetWidth = 512;
        fit.targetHeight = 512;
        Matrix44 lightView;
        ASSERT_TRUE(fit.FitBounds(&lightView, view, &box));
        fit.AddCaster(lightView, box, nullptr);
        Matrix44 out{};
        CShadowDepthParams depth{};
        fit.UpdateViews(&out, &lightView, &depth, &view);
        sizes[step] = 2.0f * MapHalfWidth(out);
        const double texel = double(sizes[step]) / 512.0;
        for (float t : {lightView.r[3].x, lightView.r[3].y}) {
            const double cells = double(t) / texel;
            EXPECT_NEAR(cells, std::round(cells), 1e-2) << step;
        }
    }
    EXPECT_FLOAT_EQ(sizes[0], sizes[1]);

    // The frustum's largest diagonal, halved while twice the fitted width
    // (4 here) stays below it.
    Matrix44 basis;
    CConvexVolume f;
    BuildShadowCameraBasis(view, &basis);
    BuildShadowCameraVolume(view, basis, &f);
    auto dist = [&](int a, int b) {
        const Vector4& p = f.corners[a];
        const Vector4& q = f.corners[b];
        return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z));
    };
    const float diag = std::fmax(std::fmax(dist(5, 2), dist(3, 4)), dist(5, 3));
    float expected = diag;
    while (2.0f * 4.0f < expected)
        expected *= 0.5f;
    EXPECT_LT(expected, diag);  // the case does halve
    EXPECT_NEAR(sizes[0], expected, 1e-3f * expected);
}

}  // namespace
}  // namespace qmgl

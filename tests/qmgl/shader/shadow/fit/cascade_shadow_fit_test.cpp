#include "qmgl/shader/shadow/fit/cascade_shadow_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "qmgl/core/math/vector_ops.h"
#include "qmgl/shader/shadow/fit/shadow_view.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Vector4;

S_SHADOW_VIEW LookDownMinusZ()
{
    S_SHADOW_VIEW v;
    v.eye = {0, 0, 0, 1};
    v.target = {0, 0, -1, 1};
    v.nearZ = 0.5f;
    v.farZ = 100.0f;
    v.fov = 1.0f;
    v.lightKind = kShadowLightParallel;
    Vector4 l{0.2f, -1.0f, -0.3f, 0.0f};
    Math::Vector3Normalize(&l, l);
    v.lightVector = l;
    return v;
}

TEST(CascadeShadowFitTest, EmptySlicesAreSkippedAndTheViewIsRestored)
{
    S_SHADOW_VIEW view = LookDownMinusZ();
    Matrix44 caster{};
    caster.r[0] = {30, 0, 0, 0};
    caster.r[1] = {0, 2, 0, 0};
    caster.r[2] = {0, 0, 60, 0};
    caster.r[3] = {0, -3, -50, 1};
    view.casterCount = 1;

    CCascadeShadowFit fit;
    fit.view = &view;
    fit.count = 4;
    // Cascade 2's split is not beyond cascade 1's.
    const float splits[4] = {10.0f, 30.0f, 30.0f, 80.0f};
    std::copy(splits, splits + 4, fit.splits);
    fit.FitBounds(&caster);
    EXPECT_EQ(fit.validMask, 0b1011u);
    EXPECT_EQ(view.nearZ, 0.5f);
    EXPECT_EQ(view.farZ, 100.0f);

    // A split below the camera's near skips cascade 0.
    CCascadeShadowFit low;
    low.view = &view;
    low.count = 1;
    low.splits[0] = 0.25f;
    low.FitBounds(&caster);
    EXPECT_EQ(low.validMask, 0u);
}

TEST(CascadeShadowFitTest, SelectionPlaneSitsAtSplitZero)
{
    S_SHADOW_VIEW view = LookDownMinusZ();
    CCascadeShadowFit fit;
    fit.view = &view;
    fit.count = 4;
    const float splits[4] = {10.0f, 25.0f, 50.0f, 90.0f};
    std::copy(splits, splits + 4, fit.splits);

    // Any invertible view-projection of cascade 0.
    Matrix44 m{};
    m.r[0] = {0.1f, 0.02f, 0.01f, 0};
    m.r[1] = {-0.03f, 0.09f, 0.02f, 0};
    m.r[2] = {0.01f, -0.02f, 0.012f, 0};
    m.r[3] = {0.2f, -0.1f, 0.4f, 1};
    Matrix44 outs[4] = {m, m, m, m};
    S_CASCADE_SELECTION sel{};
    EXPECT_FLOAT_EQ(fit.BuildSelection(&sel, outs), 15.0f);
    EXPECT_FLOAT_EQ(sel.d[1], 40.0f);
    EXPECT_FLOAT_EQ(sel.d[2], 80.0f);
    EXPECT_EQ(sel.zero, 0.0f);

    // Map coordinates as a receiver computes them.
    auto mapCoords = [&m](const Vector4& p) {
        const Vector4 c = Math::Vector4Transform(p, m);
        return Vector4{0.5f * c.x + 0.5f * c.w, 0.5f * c.w - 0.5f * c.y, c.z, c.w};
    };
    auto side = [&](const Vector4& p) {
        const Vector4 q = mapCoords(p);
        return sel.s[0] * q.x + sel.s[1] * q.y + sel.s[2] * q.z + sel.s[3] * q.w;
    };
    // P = (0, 0, -1, -10): zero on the plane z = -10, the view distance past it beyond.
    for (const Vector4& p : {Vector4{0, 0, -10, 1}, Vector4{3, -2, -10, 1}, Vector4{-7, 5, -10, 1}})
        EXPECT_NEAR(side(p), 0.0f, 1e-3f);
    EXPECT_NEAR(side({1, 1, -11, 1}), 1.0f, 1e-3f);
    EXPECT_NEAR(side({1, 1, -7, 1}), -3.0f, 1e-3f);
}

}  // namespace
}  // namespace qmgl

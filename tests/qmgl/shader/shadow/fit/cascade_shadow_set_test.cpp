// The cascade record fitted per object: the choice between the warped and
// the straight fit, the view's near and far put back, the selection offsets,
// and that the selection's depth plane is the view matrix's third column for
// a camera whose z axis points forward.
#include "qmgl/shader/shadow/fit/cascade_shadow_set.h"

#include <gtest/gtest.h>

#include <cmath>

#include "qmgl/core/math/basis.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/shader/shadow/shadow_target_rules.h"
#include "qmgl/shader/shadow/fit/shadow_view.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Vector4;

Matrix44 Box(float x, float y, float z, float h)
{
    Matrix44 m{};
    m.r[0] = {h, 0, 0, 0};
    m.r[1] = {0, h, 0, 0};
    m.r[2] = {0, 0, h, 0};
    m.r[3] = {x, y, z, 1};
    return m;
}

S_SHADOW_VIEW ForwardView()
{
    S_SHADOW_VIEW view;
    view.eye = {0, 0, 0, 1};
    view.target = {0, 0, 1, 1};
    view.up = {0, 1, 0, 0};
    view.nearZ = 1.0f;
    view.farZ = 1000.0f;
    view.fov = 1.0f;
    view.aspect = 1.0f;
    view.lightKind = kShadowLightParallel;
    view.lightVector = {0, -1, 0, 0};
    return view;
}

TEST(CascadeShadowSet, ALightAcrossTheViewFitsWarpedAndKeepsTheViewsRange)
{
    S_SHADOW_VIEW view = ForwardView();
    CCascadeShadowSet set;
    set.Attach(&view);
    set.thresholdA = 0.5f;
    set.count = 4;
    const float splits[4] = {10, 30, 70, 150};
    for (int i = 0; i < 4; ++i)
        set.splits[i] = splits[i];
    set.UpdateCascadeVisibility(Box(0, 0, 20, 1));
    EXPECT_EQ(set.flagA, 1);
    EXPECT_EQ(set.sine, 1.0f);
    EXPECT_EQ(view.nearZ, 1.0f) << "the view's range comes back";
    EXPECT_EQ(view.farZ, 1000.0f);
    EXPECT_NE(set.visibleMask & 0x2u, 0u) << "an object at depth 20 reaches the cascade of 10..30";

    Matrix44 matrices[4];
    S_CASCADE_SELECTION selection;
    set.BuildCascadeMatrices(matrices, &selection);
    EXPECT_EQ(selection.d[0], 20.0f);
    EXPECT_EQ(selection.d[1], 60.0f);
    EXPECT_EQ(selection.d[2], 140.0f);
    EXPECT_EQ(selection.zero, 0.0f);

    // Light along the view: the straight fit, the sine left as it was.
    view.lightVector = {0, 0, 1, 0};
    set.UpdateCascadeVisibility(Box(0, 0, 20, 1));
    EXPECT_EQ(set.flagA, 0);
    EXPECT_EQ(set.sine, 1.0f);
    EXPECT_EQ(view.nearZ, 1.0f);
}

TEST(CascadeShadowSet, TheDepthPlaneIsTheViewMatrixThirdColumnForAForwardZView)
{
    S_SHADOW_VIEW view = ForwardView();
    view.eye = {3, 4, -2, 1};
    view.target = {5, 3, 6, 1};
    const float splits[4] = {12, 40, 90, 200};
    // Any invertible cascade 0 matrix.
    Matrix44 m{};
    m.r[0] = {0.02f, 0.001f, 0, 0};
    m.r[1] = {0, 0.03f, 0.002f, 0};
    m.r[2] = {0.004f, 0, 0.01f, 0};
    m.r[3] = {0.1f, -0.2f, 0.3f, 1};
    S_CASCADE_SELECTION fromPlane;
    BuildCascadeSelection(&fromPlane, &m, splits, &view);

    // The other formula: the view matrix's third column, split 0 taken off.
    Vector4 d{view.target.x - view.eye.x, view.target.y - view.eye.y, view.target.z - view.eye.z, 0};
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    d = {d.x / len, d.y / len, d.z / len, 0};
    Matrix44 viewMatrix;
    qmx::math::MakeLookToMatrixLH(&viewMatrix, view.eye, d, view.up);
    const float c[4] = {viewMatrix.r[0].z, viewMatrix.r[1].z, viewMatrix.r[2].z, viewMatrix.r[3].z - splits[0]};
    const Matrix44 inverse = Math::MatrixInverse(nullptr, ShadowTextureMatrix(m));
    for (int k = 0; k < 4; ++k) {
        const Vector4& row = inverse.r[k];
        const float fromColumn = row.x * c[0] + row.y * c[1] + row.z * c[2] + row.w * c[3];
        EXPECT_NEAR(fromPlane.s[k], fromColumn, 1e-3f * (1.0f + std::fabs(fromColumn))) << k;
    }
}

}  // namespace
}  // namespace qmgl

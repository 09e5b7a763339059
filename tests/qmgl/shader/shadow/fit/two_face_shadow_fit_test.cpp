#include "qmgl/shader/shadow/fit/two_face_shadow_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "qmgl/shader/shadow/fit/shadow_view.h"

namespace qmgl {
namespace {

using Math::Matrix44;

Matrix44 TwoFaceShadowFitBox(float cx, float cy, float cz, float h)
{
    Matrix44 m{};
    m.r[0] = {h, 0, 0, 0};
    m.r[1] = {0, h, 0, 0};
    m.r[2] = {0, 0, h, 0};
    m.r[3] = {cx, cy, cz, 1};
    return m;
}

TEST(TwoFaceShadowFitTest, TestFaceCases)
{
    CTwoFaceShadowFit fit;
    fit.farLimits[0] = 10.0f;
    fit.farLimits[1] = 10.0f;
    struct Case {
        const char* name;
        S_LIGHT_BOX box;
        uint32_t result;
        float nearD;
        float farD;
    } cases[] = {
        {"wholly behind (max z <= 0)", {-1, 1, -1, 1, -3, 0}, 0, 0, 0},
        {"straddling x: dx = 0", {-1, 1, 2, 3, 4, 5}, 1, std::sqrt(4.0f + 16.0f), std::sqrt(9.0f + 1.0f + 25.0f)},
        {"off to one side", {2, 3, 2, 3, 4, 5}, 1, std::sqrt(4.0f + 4.0f + 16.0f), std::sqrt(9.0f + 9.0f + 25.0f)},
        {"begins past the far limit", {-1, 1, -1, 1, 10, 12}, 0, 0, 0},
        {"x beyond the limit", {10, 11, -1, 1, 1, 2}, 0, 0, 0},
        {"near at the far limit", {6, 7, 8, 9, 0, 1}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        float n = -1.0f, f = -1.0f;
        EXPECT_EQ(fit.TestFace(c.box, 0, &n, &f), c.result) << c.name;
        if (c.result != 0) {
            EXPECT_FLOAT_EQ(n, c.nearD) << c.name;
            EXPECT_FLOAT_EQ(f, c.farD) << c.name;
        }
    }
    // Face 1 answers with its own bit.
    float n = 0.0f, f = 0.0f;
    EXPECT_EQ(fit.TestFace(cases[1].box, 1, &n, &f), 2u);
}

TEST(TwoFaceShadowFitTest, CastersFillTheirFacesAndFarExceedsTheLargestByOne)
{
    S_SHADOW_VIEW view;
    view.lightKind = kShadowLightPoint;
    view.eye = {0, 0, -20, 1};
    view.target = {0, 0, 0, 1};
    view.nearZ = 0.5f;
    view.farZ = 60.0f;
    view.fov = 1.2f;
    view.lightVector = {0, 0, 0, 1};
    view.pointRangeSquared = 30.0f * 30.0f;
    const Matrix44 casters[2] = {TwoFaceShadowFitBox(0, 0, 5, 1), TwoFaceShadowFitBox(0, 0, -6, 1)};
    view.casterCount = 2;

    CTwoFaceShadowFit fit;
    ASSERT_TRUE(fit.Reset(view));
    fit.FitBounds(view, casters);
    EXPECT_EQ(fit.halfSpaces, 3u);

    float nearOut[2] = {-1.0f, -1.0f};
    EXPECT_EQ(fit.AddCaster(casters[0], nearOut), 1u);
    EXPECT_FLOAT_EQ(nearOut[0], 4.0f);
    EXPECT_EQ(fit.AddCaster(casters[1], nearOut), 2u);
    EXPECT_FLOAT_EQ(nearOut[1], 5.0f);
    EXPECT_EQ(fit.faceMask, 3u);
    EXPECT_EQ(fit.TestReceiver(casters[1]), 2u);

    S_TWO_FACE_VIEWS views{};
    Matrix44 out{};
    fit.UpdateViews(&views, &out);
    const float largest = std::fmax(std::fmin(fit.faceRanges[0][1], fit.farLimits[0]),
                                    std::fmin(fit.faceRanges[1][1], fit.farLimits[1]));
    EXPECT_FLOAT_EQ(views.nearFar[1], largest + 1.0f);
    EXPECT_FLOAT_EQ(views.nearFar[0], 4.0f);
    EXPECT_EQ(0, std::memcmp(&out, &views.faceViewProjections[0], sizeof out));
    EXPECT_FLOAT_EQ(views.depth[4], 1.0f / (views.nearFar[1] - views.nearFar[0]));

    // A single-face add refuses other faces.
    float n = 0.0f;
    EXPECT_FALSE(fit.AddCasterToFace(casters[0], 2, &n));
    // A light of another kind does not reset.
    view.lightKind = kShadowLightSpot;
    EXPECT_FALSE(fit.Reset(view));
    EXPECT_EQ(fit.faceMask, 3u);
}

TEST(TwoFaceShadowFitTest, NoCasterInRangeLeavesTheFaceMaskEmpty)
{
    S_SHADOW_VIEW view;
    view.lightKind = kShadowLightPoint;
    view.eye = {0, 0, -20, 1};
    view.target = {0, 0, 0, 1};
    view.lightVector = {0, 0, 0, 1};
    view.pointRangeSquared = 4.0f;
    const Matrix44 far = TwoFaceShadowFitBox(0, 0, 50, 1);
    view.casterCount = 1;
    CTwoFaceShadowFit fit;
    ASSERT_TRUE(fit.Reset(view));
    fit.FitBounds(view, &far);
    float nearOut[2] = {};
    EXPECT_EQ(fit.AddCaster(far, nearOut), 0u);
    EXPECT_EQ(fit.faceMask, 0u);
    EXPECT_EQ(fit.TestReceiver(far), 0u);
}

}  // namespace
}  // namespace qmgl

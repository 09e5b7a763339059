#include "qmgl/shader/shadow/shadow_mapper.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qmgl {
namespace {

using Math::Matrix44;

Matrix44 ShadowMapperBox(float cx, float cy, float cz)
{
    Matrix44 m{};
    m.r[0] = {1, 0, 0, 0};
    m.r[1] = {0, 1, 0, 0};
    m.r[2] = {0, 0, 1, 0};
    m.r[3] = {cx, cy, cz, 1};
    return m;
}

// The plain mapper as a test drives it: no block of its own.
class PlainMapper final : public CShadowMapper {};

TEST(ShadowMapperTest, FittingSlotsFollowTheLightKind)
{
    struct Case {
        const char* name;
        int32_t kind;
    } cases[] = {{"parallel", kShadowLightParallel}, {"point", kShadowLightPoint}, {"spot", kShadowLightSpot}};
    for (const Case& c : cases) {
        PlainMapper mapper;
        S_SHADOW_VIEW& view = mapper.ShadowView();
        view.eye = {0, 2, 0, 1};
        view.target = {0, 2, 10, 1};
        view.nearZ = 0.5f;
        view.farZ = 50.0f;
        view.lightKind = c.kind;
        view.lightVector = c.kind == kShadowLightParallel ? Math::Vector4{0, -1, 0, 0} : Math::Vector4{0, 20, 10, 1};
        view.spotDirection = {0, -1, 0, 0};
        view.spotConeAngle = 2.0f;
        view.pointRangeSquared = view.spotRangeSquared = 100.0f * 100.0f;
        const Matrix44 casters[2] = {ShadowMapperBox(0, 1, 8), ShadowMapperBox(2, 1, 12)};
        view.casterCount = 2;

        ASSERT_TRUE(mapper.ResetBounds()) << c.name;
        mapper.SetCasterList(casters);
        mapper.FitBounds();
        EXPECT_EQ(mapper.GetCasterList(), nullptr) << c.name;
        S_FRAME_WORD_BUFFER frame{nullptr, 0, 0};
        EXPECT_EQ(mapper.GetCasterTest(1, &frame, 0), nullptr) << c.name;
        ShadowObjectTest test = mapper.GetCasterTest(1, &frame, 2);
        ASSERT_NE(test, nullptr) << c.name;
        for (const Matrix44& box : casters)
            EXPECT_EQ(test(&mapper, box), 1u) << c.name;
        EXPECT_LT(mapper.GetNearestDepth(0), FLT_MAX) << c.name;
        mapper.UpdateViews();
        EXPECT_EQ(mapper.GetValidMask(), 1u) << c.name;
        EXPECT_TRUE(mapper.ViewsReady()) << c.name;
        const Matrix44 zero = ShadowZeroMatrix();
        EXPECT_NE(0, std::memcmp(&mapper.GetOutputMatrix(), &zero, sizeof zero)) << c.name;
    }
    PlainMapper other;
    other.ShadowView().lightKind = 0;
    EXPECT_FALSE(other.ResetBounds());
    // Destroy of a mapper without a block leaves it to its owner.
    other.Destroy();
    EXPECT_TRUE(other.BeginView(nullptr, 0));
    EXPECT_EQ(other.GetBeginViewCount(), 1u);
}

}  // namespace
}  // namespace qmgl

#include "qmgl/shader/shadow/shadow_mapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "qmgl/core/math/matrix_ops.h"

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
        EXPECT_EQ(mapper.GetCasterTest(c.kind, &frame, 0), nullptr) << c.name;
        for (int32_t other : {kShadowLightParallel, kShadowLightPoint, kShadowLightSpot}) {
            if (other != c.kind) {
                EXPECT_EQ(mapper.GetCasterTest(other, &frame, 2), nullptr) << c.name << ": no fit of kind " << other;
            }
        }
        ShadowObjectTest test = mapper.GetCasterTest(c.kind, &frame, 2);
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

// The caster test is answered only while the fit of its kind has collected
// casters: not before a fit, not after one that found none in the camera's
// view, and not once the bounds are reset.
TEST(ShadowMapperTest, NoCasterTestWithoutCollectedCasters)
{
    PlainMapper mapper;
    S_SHADOW_VIEW& view = mapper.ShadowView();
    view.eye = {0, 2, 0, 1};
    view.target = {0, 2, 10, 1};
    view.nearZ = 0.5f;
    view.farZ = 50.0f;
    view.fov = 1.0f;
    view.aspect = 1.0f;
    view.lightKind = kShadowLightParallel;
    view.lightVector = {0, -1, 0, 0};
    S_FRAME_WORD_BUFFER frame{nullptr, 0, 0};
    ASSERT_TRUE(mapper.ResetBounds());
    EXPECT_EQ(mapper.GetCasterTest(kShadowLightParallel, &frame, 1), nullptr) << "before any fit";

    const Matrix44 behind = ShadowMapperBox(0, 1, -30);  // behind the camera, lit from above
    view.casterCount = 1;
    mapper.SetCasterList(&behind);
    mapper.FitBounds();
    EXPECT_EQ(mapper.GetCasterTest(kShadowLightParallel, &frame, 1), nullptr) << "a fit that found none";

    const Matrix44 ahead = ShadowMapperBox(0, 1, 8);
    mapper.SetCasterList(&ahead);
    mapper.FitBounds();
    EXPECT_NE(mapper.GetCasterTest(kShadowLightParallel, &frame, 1), nullptr) << "a fit with a caster in view";
    ASSERT_TRUE(mapper.ResetBounds());
    EXPECT_EQ(mapper.GetCasterTest(kShadowLightParallel, &frame, 1), nullptr) << "after the reset";
}

}  // namespace
}  // namespace qmgl

namespace qmgl {
namespace {

using Math::Vector4;

// An axis-aligned box of light space, from `lo` to `hi`, as the world box
// that `toWorld` (the inverse of the light view) carries it to.
Matrix44 LightSpaceBox(const Matrix44& toWorld, const Vector4& lo, const Vector4& hi)
{
    Matrix44 box{};
    box.r[0] = {(hi.x - lo.x) * 0.5f, 0, 0, 0};
    box.r[1] = {0, (hi.y - lo.y) * 0.5f, 0, 0};
    box.r[2] = {0, 0, (hi.z - lo.z) * 0.5f, 0};
    box.r[3] = {(hi.x + lo.x) * 0.5f, (hi.y + lo.y) * 0.5f, (hi.z + lo.z) * 0.5f, 1};
    return Math::MatrixMultiply(box, toWorld);
}

// A cube of half size h about `centre` in light space.
Matrix44 LightSpaceCube(const Matrix44& toWorld, const Vector4& centre, float h)
{
    return LightSpaceBox(toWorld, {centre.x - h, centre.y - h, centre.z - h, 1}, {centre.x + h, centre.y + h, centre.z + h, 1});
}

// A mapper of `kind` fitted (through its own FitBounds) to one receiver
// box: the camera at (0, 2, 0) looking along +z, the lights above.
struct FittedMapper {
    PlainMapper mapper;
    Matrix44 receiver;
    S_FRAME_WORD_BUFFER frame{nullptr, 0, 0};

    FittedMapper(int32_t kind, const Matrix44& receiverBox, float coneAngle = 1.0f) : receiver(receiverBox)
    {
        S_SHADOW_VIEW& view = mapper.ShadowView();
        view.eye = {0, 2, 0, 1};
        view.target = {0, 2, 10, 1};
        view.nearZ = 0.5f;
        view.farZ = 50.0f;
        view.lightKind = kind;
        view.lightVector = kind == kShadowLightParallel ? Vector4{0, -1, 0, 0} : Vector4{0, 20, 0, 1};
        view.spotDirection = {0, -1, 0, 0};
        view.spotConeAngle = coneAngle;
        view.pointRangeSquared = view.spotRangeSquared = 30.0f * 30.0f;
        view.casterCount = 1;
        mapper.ResetBounds();
        mapper.SetCasterList(&receiver);
        mapper.FitBounds();
    }
    Matrix44 ToWorld() { return Math::RigidInverse(mapper.GetLightView()); }
    // The caster test's and the receiver test's answers for one box.
    std::pair<uint32_t, uint32_t> Answers(const Matrix44& box)
    {
        const int32_t kind = mapper.ShadowView().lightKind;
        ShadowObjectTest caster = mapper.GetCasterTest(kind, &frame, 1);
        ShadowObjectTest receiverTest = mapper.GetReceiverTest(kind);
        if (caster == nullptr || receiverTest == nullptr)
            return {2, 2};
        const uint32_t seen = receiverTest(&mapper, box);
        return {caster(&mapper, box), seen};
    }
};

Matrix44 ReceiverBoxBelow(float cx, float cy, float cz)
{
    Matrix44 m = ShadowMapperBox(cx, cy, cz);
    m.r[0].x = 2.0f;
    m.r[2].z = 2.0f;
    return m;
}

struct ShadowTestCase {
    const char* name;
    Matrix44 box;
    uint32_t expected;
};

void ExpectAnswers(FittedMapper& rig, const std::vector<ShadowTestCase>& cases)
{
    for (const ShadowTestCase& c : cases) {
        const auto [caster, receiver] = rig.Answers(c.box);
        EXPECT_EQ(caster, c.expected) << c.name << " (caster)";
        EXPECT_EQ(receiver, c.expected) << c.name << " (receiver)";
    }
}

TEST(ShadowMapperTest, ParallelCastersAndReceiversMustReachTheWindow)
{
    FittedMapper rig(kShadowLightParallel, ReceiverBoxBelow(0, 0, 20));
    const CBounds w = rig.mapper.ParallelFit().fitted;
    ASSERT_LT(w.min.x, w.max.x);
    const Matrix44 toWorld = rig.mapper.ParallelFit().inverseLightView;
    const float midY = (w.min.y + w.max.y) * 0.5f;
    const auto box = [&](float x0, float x1, float y0, float y1, float z0, float z1) {
        return LightSpaceBox(toWorld, {x0, y0, z0, 1}, {x1, y1, z1, 1});
    };
    ExpectAnswers(rig, {
        {"the receiver itself", rig.receiver, 1},
        {"between the light and the window", box(w.min.x, w.max.x, w.min.y, w.max.y, w.min.z - 10, w.min.z - 5), 1},
        {"nearest depth on the window's far side", box(w.min.x, w.max.x, w.min.y, w.max.y, w.max.z, w.max.z + 2), 0},
        {"nearest depth just before the far side", box(w.min.x, w.max.x, w.min.y, w.max.y, w.max.z - 0.5f, w.max.z + 2), 1},
        {"touching the window's low x edge", box(w.min.x - 2, w.min.x, midY - 1, midY + 1, w.min.z - 4, w.min.z), 0},
        {"over the low x edge", box(w.min.x - 2, w.min.x + 0.5f, midY - 1, midY + 1, w.min.z - 4, w.min.z), 1},
        {"touching the window's high y edge", box(w.min.x, w.max.x, w.max.y, w.max.y + 2, w.min.z - 4, w.min.z), 0},
        {"beside the window", box(w.max.x + 5, w.max.x + 7, midY - 1, midY + 1, w.min.z - 4, w.min.z), 0},
    });
}

TEST(ShadowMapperTest, ARefusedCasterChangesNothing)
{
    FittedMapper rig(kShadowLightParallel, ReceiverBoxBelow(0, 0, 20));
    const CBounds w = rig.mapper.ParallelFit().fitted;
    const Matrix44 beside = LightSpaceBox(rig.mapper.ParallelFit().inverseLightView, {w.max.x + 5, w.min.y, w.min.z, 1},
                                          {w.max.x + 7, w.max.y, w.max.z, 1});
    ShadowObjectTest test = rig.mapper.GetCasterTest(kShadowLightParallel, &rig.frame, 1);
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test(&rig.mapper, beside), 0u);
    EXPECT_EQ(rig.mapper.ParallelFit().valid, 0u);
    EXPECT_EQ(rig.mapper.GetNearestDepth(0), FLT_MAX);
    rig.mapper.UpdateViews();
    EXPECT_EQ(rig.mapper.GetVisibleMask(), 0u) << "no caster: the slice is not drawn";
}

TEST(ShadowMapperTest, PointCastersAndReceiversNeedACornerWithinTheRange)
{
    FittedMapper rig(kShadowLightPoint, ReceiverBoxBelow(0, 0, 20));
    const float range = rig.mapper.PointFit().range;
    ASSERT_FLOAT_EQ(range, 30.0f);
    const Matrix44 toWorld = rig.ToWorld();
    const auto box = [&](float z0, float z1, float x = 0.0f) {
        return LightSpaceBox(toWorld, {x - 1, -1, z0, 1}, {x + 1, 1, z1, 1});
    };
    ExpectAnswers(rig, {
        {"well within", box(10, 12), 1},
        {"off to the side, within", box(5, 7, 40), 1},
        {"behind the light", box(-5, -3), 1},
        {"nearest corner just within", box(range - 0.01f, range + 3), 1},
        {"nearest corner just past", box(range + 0.01f, range + 3), 0},
        {"far past", box(2 * range, 2 * range + 2), 0},
    });
    // An accepted caster's nearest depth is its own, or the range when that is nearer.
    ShadowObjectTest test = rig.mapper.GetCasterTest(kShadowLightPoint, &rig.frame, 1);
    ASSERT_NE(test, nullptr);
    rig.mapper.ResetBounds();
    EXPECT_EQ(test(&rig.mapper, box(10, 12)), 1u);
    EXPECT_NEAR(rig.mapper.GetNearestDepth(0), 10.0f, 1e-3f);
}

TEST(ShadowMapperTest, SpotCastersAndReceiversMustMeetTheCone)
{
    FittedMapper rig(kShadowLightSpot, ReceiverBoxBelow(0, 0, 0));
    const CSpotShadowFit& fit = rig.mapper.SpotFit();
    const float t = fit.coneTangent;
    const float range = fit.range;
    ASSERT_FLOAT_EQ(range, 30.0f);
    ASSERT_GT(t, 0.0f);
    ASSERT_LE(t, std::tan(0.5f)) << "never wider than the spot";
    const Matrix44 toWorld = rig.ToWorld();
    const float h = 0.5f;
    const float r = h * std::sqrt(3.0f);  // the cube's sphere
    const auto cube = [&](float x, float z) { return LightSpaceCube(toWorld, {x, 0, z, 1}, h); };
    ExpectAnswers(rig, {
        {"on the axis", cube(0, 10), 1},
        {"just inside the side", cube(10 * t + r - 0.01f, 10), 1},
        {"just outside the side", cube(10 * t + r + 0.01f, 10), 0},
        {"the light inside its sphere", cube(0.2f, 0.2f), 1},
        {"behind the light", cube(0, -5), 0},
        {"past the range, reaching back", cube(0, range + r * 0.5f), 1},
        {"past the range and its radius", cube(0, range + r + 0.1f), 0},
    });
}

// A spot wider than a quarter turn over receivers that fill it keeps a cone
// that holds its axis.
TEST(ShadowMapperTest, AWideSpotKeepsAConeAboutItsAxis)
{
    Matrix44 wide = ShadowMapperBox(0, 0, 0);
    wide.r[0].x = 60.0f;
    wide.r[2].z = 60.0f;
    FittedMapper rig(kShadowLightSpot, wide, 2.5f);
    EXPECT_GT(rig.mapper.SpotFit().coneTangent, 0.0f);
    EXPECT_EQ(rig.Answers(LightSpaceCube(rig.ToWorld(), {0, 0, 10, 1}, 0.5f)).first, 1u);
}

TEST(ShadowMapperTest, TheReceiverTestFollowsTheKindAsked)
{
    PlainMapper mapper;
    for (int32_t kind : {kShadowLightParallel, kShadowLightPoint, kShadowLightSpot})
        EXPECT_NE(mapper.GetReceiverTest(kind), nullptr) << kind;
    EXPECT_NE(mapper.GetReceiverTest(kShadowLightParallel), mapper.GetReceiverTest(kShadowLightPoint));
    EXPECT_EQ(mapper.GetReceiverTest(0), nullptr);
    EXPECT_EQ(mapper.GetReceiverTest(4), nullptr);
}

}  // namespace
}  // namespace qmgl

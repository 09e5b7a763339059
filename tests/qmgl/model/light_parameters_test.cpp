#include "qmgl/model/light_parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "qmgl/core/math/fast_trig.h"
#include "qmgl/model/light_animation.h"
#include "support/model/spot_cone_expectations.h"

namespace {

// The row every spot record carries: angles in record order, the scale
// negative, the shaders' factor 1 at the inner edge and 0 at the outer one.
TEST(LightParameters, SpotLightConeFollowsTheSpotRecordLayout)
{
    struct Case {
        const char* name;
        float inner;
        float outer;
    };
    const float degree = 3.14159265358979f / 180.0f;
    const Case cases[] = {{"wide soft cone", 0.5f, 1.0f},
                          {"cutscene flashlight, one degree", 55.0f * degree, 56.0f * degree},
                          {"narrow beam", 10.0f * degree, 12.0f * degree}};
    for (const Case& c : cases) {
        qmgl::S_SPOT_LIGHT_CONE cone{};
        qmgl::SetSpotLightCone(&cone, c.inner, c.outer);
        const float* lanes = &cone.offset;
        const Math::Vector4 row{lanes[0], lanes[1], lanes[2], lanes[3]};
        testsupport::ExpectSpotConeRow(row, c.inner, c.outer, 1e-3, c.name);
    }
}

TEST(LightParameters, SpotLightConeWithEqualAnglesStaysFinite)
{
    qmgl::S_SPOT_LIGHT_CONE cone{};
    qmgl::SetSpotLightCone(&cone, 0.8f, 0.8f);
    EXPECT_TRUE(std::isfinite(cone.scale));
    EXPECT_TRUE(std::isfinite(cone.offset));
    EXPECT_LT(cone.scale, 0.0f) << "the sign of every other cone";
}

TEST(LightParameters, AttenuationFallsToTheValueAtTheRange)
{
    qmgl::S_LIGHT_ATTENUATION attenuation{};
    attenuation.zero = 0xFFFFFFFFu;
    qmgl::SetLightAttenuation(&attenuation, 10.0f, 0.25f);
    EXPECT_EQ(attenuation.one, 1.0f);
    EXPECT_EQ(attenuation.zero, 0u);
    EXPECT_FLOAT_EQ(attenuation.k, 0.75f / 25.0f);
    EXPECT_EQ(attenuation.rangeSquared, 100.0f);
    EXPECT_FLOAT_EQ(1.0f / (1.0f + attenuation.k * 100.0f), 0.25f);
}

TEST(LightParameters, AttenuationWithZeroRangeOrValueStaysFinite)
{
    struct Case {
        float range;
        float value;
    };
    for (const Case c : {Case{0.0f, 0.5f}, Case{10.0f, 0.0f}, Case{0.0f, 0.0f}, Case{-0.0f, 0.25f}}) {
        SCOPED_TRACE(testing::Message() << "r=" << c.range << " v=" << c.value);
        qmgl::S_LIGHT_ATTENUATION attenuation{};
        qmgl::SetLightAttenuation(&attenuation, c.range, c.value);
        EXPECT_TRUE(std::isfinite(attenuation.k));
        EXPECT_GT(attenuation.k, 1000.0f);  // falls off at once
        EXPECT_EQ(attenuation.rangeSquared, c.range * c.range);
    }
}

// Records every call so that the clamped time can be checked.
class FakeLightAnimation final : public qmgl::CLightAnimation {
public:
    struct Call {
        char kind;
        int32_t object;
        float* out;
        int32_t track;
        float t;
    };
    float GetLength() const override { return 2.5f; }
    void EvaluateDirectionTrack(int32_t o, float* out, int32_t k, float t) override { calls.push_back({'d', o, out, k, t}); }
    void EvaluateMatrixTrack(int32_t o, float* out, int32_t k, float t) override { calls.push_back({'m', o, out, k, t}); }
    void EvaluateSpotTrack(int32_t o, float* out, int32_t k, float t) override { calls.push_back({'s', o, out, k, t}); }
    std::vector<Call> calls;
};

TEST(LightParameters, ClampedEvaluatorsClampToTheLength)
{
    struct Case {
        float t;
        float expected;
    };
    const Case cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {1.25f, 1.25f}, {2.5f, 2.5f}, {9.0f, 2.5f}, {NAN, 0.0f}};
    for (const Case& c : cases) {
        FakeLightAnimation fake;
        float out[16] = {};
        qmgl::EvaluateDirectionTrackClamped(out, 3, &fake, 7, c.t);
        qmgl::EvaluateMatrixTrackClamped(out, 3, &fake, 7, c.t);
        qmgl::EvaluateSpotTrackClamped(out, 3, &fake, 7, c.t);
        ASSERT_EQ(fake.calls.size(), 3u);
        const char kinds[] = {'d', 'm', 's'};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(fake.calls[i].kind, kinds[i]);
            EXPECT_EQ(fake.calls[i].object, 3);
            EXPECT_EQ(fake.calls[i].out, out);
            EXPECT_EQ(fake.calls[i].track, 7);
            EXPECT_EQ(fake.calls[i].t, c.expected) << "t = " << c.t;
        }
    }
}

}  // namespace

#include "rtm/rtm_event_origin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "qmgl/core/math/math_constants.h"
#include "support/recording_allocator.h"
#include "support/rtm/rtm_event_writer.h"

namespace {

using Rtm::RtmOriginKey;
using Rtm::RtmOriginTrack;

void ExpectMatrixNear(const Math::Matrix44& a, const Math::Matrix44& b, float tolerance)
{
    for (int r = 0; r < 4; ++r) {
        const float* x = &a.r[r].x;
        const float* y = &b.r[r].x;
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(x[c], y[c], tolerance) << "row " << r << " column " << c;
    }
}

TEST(RtmEventOrigin, HeaderYawOf90TurnsXIntoMinusZ)
{
    Rtm::RtmEventHeader header;
    header.yaw = 90.0f;
    header.position = {1.0f, 2.0f, 3.0f};
    Math::Matrix44 expected;
    expected.r[0] = {0.0f, 0.0f, -1.0f, 0.0f};
    expected.r[1] = {0.0f, 1.0f, 0.0f, 0.0f};
    expected.r[2] = {1.0f, 0.0f, 0.0f, 0.0f};
    expected.r[3] = {1.0f, 2.0f, 3.0f, 1.0f};
    ExpectMatrixNear(Rtm::BuildEventBaseOrigin(header), expected, 1e-6f);
}

class RtmEventOriginTrackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Curve 0: value = time; curve 1: 1; curve 2: 2; curve 3: 90.
        const std::vector<uint8_t> block = testsupport::BuildRtmCurveBlock({
            testsupport::RtmCurveSpec{{{0.0f, 0.0f, 0.0f}, {100.0f, 100.0f, 100.0f}}},
            testsupport::RtmCurveSpec{{}, 1.0f},
            testsupport::RtmCurveSpec{{}, 2.0f},
            testsupport::RtmCurveSpec{{}, 90.0f},
        });
        m_block = block;
        ASSERT_TRUE(m_curves.Load(m_block.data(), m_block.size()));
        m_base = Math::IdentityMatrix();
        m_base.r[3] = {10.0f, 0.0f, 0.0f, 1.0f};
    }

    static RtmOriginKey Key(uint16_t start, uint16_t end, uint16_t xCurve, uint16_t yawCurve = 0xFFFF)
    {
        RtmOriginKey key;
        key.start = start;
        key.end = end;
        key.curves = {xCurve, 0xFFFF, 0xFFFF, yawCurve, 0xFFFF, 0xFFFF};
        return key;
    }

    Math::Matrix44 At(const std::vector<RtmOriginTrack>& tracks, float frame, float step) const
    {
        return Rtm::EvaluateEventOrigin(m_base, tracks, &m_curves, frame, step);
    }

    testsupport::RecordingAllocator m_allocator;
    Rtm::RtmCurveTable m_curves{&m_allocator};
    std::vector<uint8_t> m_block;
    Math::Matrix44 m_base;
};

TEST_F(RtmEventOriginTrackTest, KeyIsSampledUntilItsEndAndThenLetsGo)
{
    const std::vector<RtmOriginTrack> tracks{{Key(10, 30, 0)}};
    struct Case {
        float frame;
        float step;
        float x;  // the translation's x: base 10 plus the sampled offset
    };
    const Case cases[] = {
        {-0.5f, 0.5f, 10.0f},  // before the key
        {9.5f, 0.5f, 10.0f},   // the step that reaches the start samples t = 0
        {15.0f, 0.5f, 15.5f},  // min(15.5, 30) - 10
        {29.5f, 0.5f, 30.0f},  // still applies at its end
        {30.0f, 0.5f, 10.0f},  // past the end: the base again
        {25.0f, 10.0f, 30.0f}, // a long step over the end samples the end
    };
    for (const Case& c : cases)
        EXPECT_NEAR(At(tracks, c.frame, c.step).r[3].x, c.x, 1e-4f) << c.frame << " + " << c.step;
}

TEST_F(RtmEventOriginTrackTest, LaterStartWinsAndMissingCurvesGiveZero)
{
    // The later start wins across tracks, whichever comes first.
    const std::vector<RtmOriginTrack> tracks{{Key(5, 100, 2)}, {Key(0, 100, 1)}};
    EXPECT_NEAR(At(tracks, 10.0f, 0.5f).r[3].x, 12.0f, 1e-5f);
    const std::vector<RtmOriginTrack> tie{{Key(5, 100, 1), Key(5, 100, 2)}};
    EXPECT_NEAR(At(tie, 10.0f, 0.5f).r[3].x, 12.0f, 1e-5f) << "the later of equal starts";
    const std::vector<RtmOriginTrack> missing{{Key(0, 100, 40)}};
    EXPECT_NEAR(At(missing, 10.0f, 0.5f).r[3].x, 10.0f, 1e-6f);
}

// The key's angles rotate every row of the base, its translation too, and
// the offsets are added afterwards.
TEST_F(RtmEventOriginTrackTest, AnglesRotateTheBaseThenOffsetsMoveIt)
{
    const std::vector<RtmOriginTrack> tracks{{Key(0, 100, 1, 3)}};
    const Math::Matrix44 origin = At(tracks, 10.0f, 0.5f);
    EXPECT_NEAR(origin.r[0].z, -1.0f, 1e-6f);
    EXPECT_NEAR(origin.r[3].x, 1.0f, 1e-5f);    // 10 turned onto -z, then +1
    EXPECT_NEAR(origin.r[3].z, -10.0f, 1e-5f);
}

}  // namespace

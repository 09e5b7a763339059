#include "rtm/rtm_value_curve_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "support/recording_allocator.h"
#include "support/rtm/rtm_event_writer.h"

namespace {

using Rtm::RtmValueCurveSet;
using testsupport::RtmCurveSpec;

RtmCurveSpec Curve(std::vector<testsupport::RtmCurveKeySpec> keys, float defaultValue = 0.0f, float minimum = -100.0f,
                   float maximum = 100.0f)
{
    RtmCurveSpec curve;
    curve.keys = std::move(keys);
    curve.defaultValue = defaultValue;
    curve.minimum = minimum;
    curve.maximum = maximum;
    return curve;
}

RtmCurveSpec StoredCount(float count, std::vector<testsupport::RtmCurveKeySpec> keys)
{
    RtmCurveSpec curve = Curve(std::move(keys), 7.0f);
    curve.countOverride = true;
    curve.storedCount = count;
    return curve;
}

class RtmValueCurveSetTest : public ::testing::Test {
protected:
    bool Load(const std::vector<uint8_t>& block)
    {
        m_block = block;
        return m_set.Load(m_block.empty() ? nullptr : m_block.data(), m_block.size());
    }

    testsupport::RecordingAllocator m_allocator;
    RtmValueCurveSet m_set{&m_allocator};
    std::vector<uint8_t> m_block;
};

TEST_F(RtmValueCurveSetTest, EvaluatesKeysDefaultsAndClamps)
{
    ASSERT_TRUE(Load(testsupport::BuildRtmCurveBlock({
        Curve({}, 5.0f, 0.0f, 3.0f),
        Curve({{0.0f, 10.0f, 99.0f}, {10.0f, 20.0f, 98.0f}, {20.0f, 30.0f, 40.0f}}),
        Curve({{0.0f, 1.0f, 1.0f}}, 0.0f, 5.0f, 2.0f),
    })));
    ASSERT_EQ(m_set.Count(), 3u);
    struct Case {
        uint32_t curve;
        float t;
        float expected;
    };
    const Case cases[] = {
        {0, 0.0f, 3.0f},           // no keys: the default, clamped
        {1, -1.0f, 10.0f},         // before the first key: its value
        {1, 0.0f, 10.0f},          // at a key's time: that key's value
        {1, 5.0f, 15.0f},          // between keys
        {1, 10.0f, 20.0f},         // at a middle key's time
        {1, 20.0f, 40.0f},         // at the last key: its after-last value
        {1, 25.0f, 40.0f},         // after the last key
        {2, 0.0f, 5.0f},           // minimum above maximum: the minimum
        {3, 0.0f, 0.0f},           // index at the count
        {0xFFFFFFFFu, 0.0f, 0.0f}  // far past it, unclamped
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(m_set.Evaluate(c.curve, c.t), c.expected) << "curve " << c.curve << " at " << c.t;
}

TEST_F(RtmValueCurveSetTest, EmptyBlockGivesAnEmptySetAndReleaseFreesEverything)
{
    EXPECT_TRUE(Load({}));
    EXPECT_EQ(m_set.Count(), 0u);
    EXPECT_EQ(m_set.Evaluate(0, 1.0f), 0.0f);

    ASSERT_TRUE(Load(testsupport::BuildRtmCurveBlock({Curve({{0.0f, 1.0f, 1.0f}}), Curve({})})));
    EXPECT_GT(m_allocator.LiveCount(), 0);
    m_set.Release();
    EXPECT_EQ(m_set.Count(), 0u);
    EXPECT_EQ(m_allocator.LiveCount(), 0);
}

// The stored float count is clamped to the keys the row holds instead of
// being trusted (NaN, negative and huge counts read past the row before).
TEST_F(RtmValueCurveSetTest, StoredKeyCountIsClampedToTheRow)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE(Load(testsupport::BuildRtmCurveBlock({
        StoredCount(nan, {{0.0f, 1.0f, 2.0f}}),
        StoredCount(-3.0f, {{0.0f, 1.0f, 2.0f}}),
        StoredCount(1.0e30f, {{0.0f, 1.0f, 2.0f}}),
        StoredCount(std::numeric_limits<float>::infinity(), {}),
        StoredCount(1.9f, {{0.0f, 1.0f, 2.0f}, {4.0f, 3.0f, 4.0f}}),
    })));
    EXPECT_EQ(m_set.Curve(0)->keyCount, 0u);
    EXPECT_FLOAT_EQ(m_set.Evaluate(0, 0.0f), 7.0f);
    EXPECT_EQ(m_set.Curve(1)->keyCount, 0u);
    EXPECT_EQ(m_set.Curve(2)->keyCount, 1u);
    EXPECT_FLOAT_EQ(m_set.Evaluate(2, 5.0f), 2.0f);
    EXPECT_EQ(m_set.Curve(3)->keyCount, 0u);
    EXPECT_EQ(m_set.Curve(4)->keyCount, 1u);  // truncated, not rounded
}

TEST_F(RtmValueCurveSetTest, BrokenBlocksLeaveTheSetEmpty)
{
    const std::vector<uint8_t> good = testsupport::BuildRtmCurveBlock({Curve({{0.0f, 1.0f, 1.0f}}), Curve({})});
    // A row shorter than its header.
    std::vector<uint8_t> shortRow = testsupport::BuildRtmTable({std::vector<uint8_t>(31, 0)}).bytes;
    // A row outside the block.
    testsupport::RtmTableFile outside = testsupport::BuildRtmTable({testsupport::BuildRtmCurveRow(Curve({}))});
    outside.Patch32(outside.offsetWords[0], 0x1000);
    // A count whose table does not fit.
    std::vector<uint8_t> countOnly = {2, 0, 0, 0, 16, 0, 0, 0};
    for (const std::vector<uint8_t>* block : {&shortRow, &outside.bytes, &countOnly}) {
        ASSERT_TRUE(Load(good));
        EXPECT_FALSE(Load(*block));
        EXPECT_EQ(m_set.Count(), 0u);
        EXPECT_EQ(m_allocator.LiveCount(), 0);
    }
    // A block cut anywhere loads nothing partial and leaks nothing.
    for (size_t size = 0; size < good.size(); ++size) {
        const bool loaded = Load(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size)));
        EXPECT_EQ(loaded, size < 4) << size;  // under 4 bytes the count reads 0
        m_set.Release();
        EXPECT_EQ(m_allocator.LiveCount(), 0);
    }
}

TEST_F(RtmValueCurveSetTest, FailedAllocationLeavesTheSetEmpty)
{
    const std::vector<uint8_t> block = testsupport::BuildRtmCurveBlock({Curve({{0.0f, 1.0f, 1.0f}}), Curve({{0.0f, 1.0f, 1.0f}})});
    for (int32_t passes = 0; passes < 3; ++passes) {
        m_allocator.FailAfter(passes, 1);
        EXPECT_FALSE(Load(block)) << passes;
        EXPECT_EQ(m_set.Count(), 0u);
        EXPECT_EQ(m_allocator.LiveCount(), 0);
    }
}

}  // namespace

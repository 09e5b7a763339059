#include "qmgl/cloth/solver/cloth_solver_parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using qmgl::ClothParameterBlock;
using qmgl::ClothSolverParameters;

template <typename T>
void Put(std::vector<uint8_t>& bytes, size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

template <typename T>
T Get(const uint8_t* bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes + offset, sizeof(T));
    return value;
}

// A stored block of `size` (its header word) holding `payload` bytes.
std::vector<uint8_t> Block(uint32_t size, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> bytes(8 + payload.size());
    Put(bytes, 0, size);
    std::memcpy(bytes.data() + 8, payload.data(), payload.size());
    return bytes;
}

TEST(ClothSolverParameters, EveryPayloadFieldReachesItsRecordField)
{
    std::vector<uint8_t> payload(280, 0);
    for (size_t i = 0; i < 192; ++i)
        payload[i] = static_cast<uint8_t>(i * 7 + 3);
    Put<int32_t>(payload, 192, 42);
    for (int k = 0; k < 4; ++k)
        Put(payload, 196 + 4 * k, 10.0f + static_cast<float>(k));
    Put(payload, 212, 0.5f);
    Put(payload, 216, 6.0f);
    Put(payload, 220, 16.0f);
    Put<int32_t>(payload, 224, 7);   // third option flag: nonzero -> 1
    Put<int32_t>(payload, 228, 0);   // fourth: 0
    for (int k = 0; k < 4; ++k)
        Put(payload, 232 + 4 * k, 0.1f * static_cast<float>(k + 1));
    Put(payload, 248, 0.75f);
    Put(payload, 252, 3.0f);
    Put<int32_t>(payload, 256, 0);   // second option flag: 0
    Put(payload, 260, 0.25f);
    for (int k = 0; k < 3; ++k)
        Put(payload, 264 + 4 * k, 0.01f * static_cast<float>(k + 1));
    Put(payload, 276, 0.9f);
    const std::vector<uint8_t> bytes = Block(288, payload);
    ClothParameterBlock block;
    ASSERT_TRUE(qmgl::ReadClothParameterBlock(bytes.data(), bytes.size(), &block));
    ClothSolverParameters r;
    qmgl::ClothParametersFromBlock(block, &r);

    EXPECT_EQ(std::memcmp(&r, payload.data(), 192), 0);
    EXPECT_EQ(r.reserved192, 42);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(r.angleLimits[k], 10.0f + static_cast<float>(k));
    EXPECT_EQ(r.angleLimitScale, 0.5f);
    EXPECT_EQ(r.reserved224, 6.0f);
    EXPECT_EQ(r.reserved232[0], 16.0f);
    EXPECT_EQ(r.optionFlags[0], 1);  // no payload field reaches it
    EXPECT_EQ(r.optionFlags[1], 0);
    EXPECT_EQ(r.optionFlags[2], 1);
    EXPECT_EQ(r.optionFlags[3], 0);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(r.weightCurve[k], 0.1f * static_cast<float>(k + 1));
    EXPECT_EQ(r.weightCurveBlend, 0.75f);
    EXPECT_EQ(r.reserved244, 3.0f);
    EXPECT_EQ(r.reserved268, 0.25f);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(r.chainRanges[k], 0.01f * static_cast<float>(k + 1));
    EXPECT_EQ(r.chainRanges[3], 0.9f);
    // Untouched by any payload field: their own defaults.
    EXPECT_EQ(r.maxSubsteps, 0);
    EXPECT_EQ(r.windGridStrength, 1.0f);
    EXPECT_EQ(r.reserved232[1], 2.5f);
    EXPECT_EQ(r.reserved232[2], 70.0f);

    // An all-default file record gives the record's defaults, but for the
    // third and fourth option flags, whose file defaults are 0.
    ClothParameterBlock defaults;
    defaults.SetDefaults();
    ClothSolverParameters fromDefaults;
    qmgl::ClothParametersFromBlock(defaults, &fromDefaults);
    ClothSolverParameters expected;
    expected.SetDefaults();
    expected.optionFlags[2] = expected.optionFlags[3] = 0;
    EXPECT_EQ(std::memcmp(&fromDefaults, &expected, sizeof(expected)), 0);
}

TEST(ClothSolverParameters, SizeWordsChooseTheCopyAndTheDataBoundsIt)
{
    const std::vector<uint8_t> payload(280, 0x11);
    struct Case {
        uint32_t size;
        uint64_t available;  // bytes of cloth data from the block's start
        size_t copied;
    };
    for (const Case c : {Case{100, 288, 92}, Case{300, 288, 280}, Case{4, 288, 280}, Case{288, 288, 280},
                         Case{8, 288, 0}, Case{300, 58, 50}, Case{100, 40, 32}}) {
        SCOPED_TRACE(c.size);
        const std::vector<uint8_t> bytes = Block(c.size, payload);
        ClothParameterBlock block;
        ASSERT_TRUE(qmgl::ReadClothParameterBlock(bytes.data(), c.available, &block));
        ClothParameterBlock defaults;
        defaults.SetDefaults();
        for (size_t i = 0; i < 280; ++i)
            ASSERT_EQ(block.payload[i], i < c.copied ? 0x11 : defaults.payload[i]) << i;
    }
    ClothParameterBlock block;
    EXPECT_FALSE(qmgl::ReadClothParameterBlock(payload.data(), 7, &block));
    EXPECT_EQ(Get<float>(block.payload, 212), 1.0f);
}

TEST(ClothSolverParameters, AngleLimitsAndWeightCurves)
{
    const float open[4] = {180.0f, 180.0f, 180.00001f, 179.99999f};
    const float shut[4] = {180.0f, 180.0f, 179.0f, 180.0f};
    EXPECT_TRUE(qmgl::ClothAngleLimitsOpen(open));
    EXPECT_FALSE(qmgl::ClothAngleLimitsOpen(shut));
    const float pi = 3.14159265f;
    EXPECT_NEAR(qmgl::ClothFrameAngleLimit(90.0f, 0.5f, 0.0f), pi / 2, 1e-6f);
    EXPECT_NEAR(qmgl::ClothFrameAngleLimit(90.0f, 0.5f, 1.0f), pi / 4, 1e-6f);
    EXPECT_NEAR(qmgl::ClothFrameAngleLimit(270.0f, 3.0f, 0.5f), pi, 1e-6f);  // both clamped to 180
    EXPECT_NEAR(qmgl::ClothFrameAngleLimit(-5.0f, 1.0f, 0.5f), 0.0f, 1e-6f);

    qmgl::ClothWeightCurve identity;
    identity.Build(0.0f, 0.0f, 1.0f, 1.0f);
    for (int i = 0; i <= 1000; ++i) {
        const float w = static_cast<float>(i) / 1000.0f;
        EXPECT_NEAR(identity.Map(w), w, 2e-6f) << w;
    }
    qmgl::ClothWeightCurve steep;
    steep.Build(0.0f, 1.0f, 0.0f, 1.0f);  // rises fast, then flattens
    EXPECT_EQ(steep.Map(0.0f), 0.0f);
    EXPECT_EQ(steep.Map(1.0f), 1.0f);
    EXPECT_EQ(steep.Map(1e-6f), 1e-6f);
    EXPECT_GT(steep.Map(0.2f), 0.4f);
    float last = 0.0f;
    for (int i = 1; i < 100; ++i) {
        const float mapped = steep.Map(static_cast<float>(i) / 100.0f);
        EXPECT_GE(mapped, last);
        last = mapped;
    }
    qmgl::ClothWeightCurve clamped;
    clamped.Build(-3.0f, 5.0f, 2.0f, -1.0f);  // control points clamped to [0, 1]
    qmgl::ClothWeightCurve same;
    same.Build(0.0f, 1.0f, 1.0f, 0.0f);
    EXPECT_EQ(std::memcmp(&clamped, &same, sizeof(same)), 0);
}

}  // namespace

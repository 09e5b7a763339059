// The GPU records of the clustered lists, word by word: the effect light
// writers from sources whose every value differs, the variant B records
// from numbered description words, the position records and the decal
// bounding records of both projections.
#include "qmgl/shader/accessory/cluster_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "qmgl/core/math/fast_trig.h"

namespace {

using namespace qmgl;

float F(const std::vector<uint8_t>& bytes, uint32_t word)
{
    float value = 0.0f;
    std::memcpy(&value, bytes.data() + 4 * word, 4);
    return value;
}

uint32_t RecordWord(const std::vector<uint8_t>& bytes, uint32_t word)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + 4 * word, 4);
    return value;
}

// Matrix element (row, column) = 100 + 4 row + column.
void NumberMatrix(float* m)
{
    for (int i = 0; i < 16; ++i)
        m[i] = 100.0f + static_cast<float>(i);
}

void ExpectMatrixColumns(const std::vector<uint8_t>& out, uint32_t base)
{
    for (uint32_t column = 0; column < 3; ++column)
        for (uint32_t row = 0; row < 4; ++row)
            EXPECT_EQ(F(out, base + column * 4 + row), 100.0f + static_cast<float>(row * 4 + column))
                << "column " << column << " row " << row;
}

TEST(ClusterRecords, EffectLightAIsWrittenFieldByFieldAtItsIndex)
{
    S_EFFECT_LIGHT_A light{};
    NumberMatrix(light.matrix);
    for (int i = 0; i < 4; ++i) {
        light.first[i] = 200.0f + static_cast<float>(i);
        light.second[i] = 300.0f + static_cast<float>(i);
    }
    light.value = -7;
    light.values[0] = 401.0f, light.values[1] = 402.0f, light.values[2] = 403.0f;
    light.coneAngles[0] = 0.5f, light.coneAngles[1] = 1.25f;
    light.scalar = 0.75f;
    light.flags = 0xFFFFFFF1u;  // only bit 0 counts
    std::vector<uint8_t> out(2 * kClusterAttributeRecordBytes, 0xCD);
    PackEffectLightA(out.data(), 1, light);
    for (uint32_t i = 0; i < 28; ++i)
        EXPECT_EQ(out[i * 4], 0xCD) << "record 0 untouched";
    const uint32_t b = 28;
    ExpectMatrixColumns(out, b);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(F(out, b + 12 + i), 200.0f + static_cast<float>(i));
        EXPECT_EQ(F(out, b + 16 + i), 300.0f + static_cast<float>(i));
    }
    EXPECT_EQ(static_cast<int32_t>(RecordWord(out, b + 20)), -7);
    EXPECT_EQ(F(out, b + 21), 401.0f);
    EXPECT_EQ(F(out, b + 23), 403.0f);
    EXPECT_EQ(F(out, b + 24), FastCos(0.5f));
    EXPECT_EQ(F(out, b + 25), FastCos(1.25f));
    EXPECT_EQ(F(out, b + 26), 0.75f);
    EXPECT_EQ(RecordWord(out, b + 27), kLightRecordFlagA);
    light.flags = 2;
    PackEffectLightA(out.data(), 0, light);
    EXPECT_EQ(RecordWord(out, 27), 0u) << "bit 0 clear: no flag";
}

TEST(ClusterRecords, EffectLightBIsWrittenFieldByFieldWithItsFlagWord)
{
    S_EFFECT_LIGHT_B light{};
    NumberMatrix(light.matrix);
    for (int i = 0; i < 4; ++i)
        light.vector[i] = 200.0f + static_cast<float>(i);
    light.kind = 0x1F;
    light.firstValue = 11, light.first[0] = 12, light.first[1] = 13, light.first[2] = 14;
    light.secondValue = 21, light.second[0] = 22, light.second[1] = 23;
    light.thirdValue = 31, light.third[0] = 32, light.third[1] = 33, light.third[2] = 34;
    light.coneAngles[0] = 0.25f, light.coneAngles[1] = 2.0f;
    light.scalar = 0.125f;
    light.flags = 3;
    light.secondFlags = 1;
    std::vector<uint8_t> out(kClusterWideAttributeRecordBytes, 0xCD);
    PackEffectLightB(out.data(), 0, light);
    ExpectMatrixColumns(out, 0);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(F(out, 12 + i), 200.0f + static_cast<float>(i));
    const uint32_t ints[3] = {16, 20, 24};
    const int32_t intValues[3] = {11, 21, 31};
    for (int g = 0; g < 3; ++g)
        EXPECT_EQ(static_cast<int32_t>(RecordWord(out, ints[g])), intValues[g]) << g;
    EXPECT_EQ(F(out, 17), 12.0f);
    EXPECT_EQ(F(out, 19), 14.0f);
    EXPECT_EQ(F(out, 21), 22.0f);
    EXPECT_EQ(F(out, 22), 23.0f);
    EXPECT_EQ(RecordWord(out, 23), 0u);
    EXPECT_EQ(F(out, 25), 32.0f);
    EXPECT_EQ(F(out, 27), 34.0f);
    EXPECT_EQ(F(out, 28), FastCos(0.25f));
    EXPECT_EQ(F(out, 29), FastCos(2.0f));
    EXPECT_EQ(F(out, 30), 0.125f);
    // Kind 0x1F keeps four bits: 0xF0; both flags' bit 0 at 8 and 9.
    EXPECT_EQ(RecordWord(out, 31), 0xF0u | 0x100u | 0x200u);
    light.flags = 2;
    light.secondFlags = 0;
    light.kind = 0x23;
    PackEffectLightB(out.data(), 0, light);
    EXPECT_EQ(RecordWord(out, 31), 0x30u);
}

TEST(ClusterRecords, ZeroConeAnglesGiveCosinesOfExactlyOne)
{
    S_EFFECT_LIGHT_A a{};
    S_EFFECT_LIGHT_B b{};
    std::vector<uint8_t> out(kClusterWideAttributeRecordBytes);
    PackEffectLightA(out.data(), 0, a);
    EXPECT_EQ(F(out, 24), 1.0f);
    EXPECT_EQ(F(out, 25), 1.0f);
    PackEffectLightB(out.data(), 0, b);
    EXPECT_EQ(F(out, 28), 1.0f);
    EXPECT_EQ(F(out, 29), 1.0f);
}

TEST(ClusterRecords, BalancePairs)
{
    struct Case {
        float v;
        float a, b;
    } cases[] = {{0.5f, 1.0f, 0.0f}, {0.75f, 1.0f, -0.5f}, {0.25f, 0.5f, 0.5f}, {0.500005f, 1.0f, 0.0f},
                 {1.0f, 1.0f, -1.0f}, {0.0f, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        float pair[2];
        BalancePair(c.v, pair);
        EXPECT_FLOAT_EQ(pair[0], c.a) << c.v;
        EXPECT_FLOAT_EQ(pair[1], c.b) << c.v;
    }
}

// Description word i holds 1000 + i as a float, but for the angles
// (radians) and the integers the tests name.
std::vector<uint32_t> NumberedWords(uint32_t count)
{
    std::vector<uint32_t> words(count);
    for (uint32_t i = 0; i < count; ++i) {
        const float value = 1000.0f + static_cast<float>(i);
        std::memcpy(&words[i], &value, 4);
    }
    return words;
}

void SetFloat(std::vector<uint32_t>& words, uint32_t i, float value)
{
    std::memcpy(&words[i], &value, 4);
}

TEST(ClusterRecords, VariantBRecordsOfBothSizes)
{
    auto d = NumberedWords(32);
    SetFloat(d, 27, 0.5f);
    SetFloat(d, 28, 1.0f);
    SetFloat(d, 30, 0.75f);
    std::vector<uint8_t> out(kClusterAttributeRecordBytes);
    PackAttributeRecord112B(out.data(), 0, d.data());
    const uint32_t expected112[] = {0, 2, 4, 6, 8, 10, 12, 14, 1, 24};
    for (uint32_t i = 0; i < 10; ++i)
        EXPECT_EQ(RecordWord(out, i), d[expected112[i]]) << "word " << i;
    EXPECT_FLOAT_EQ(F(out, 10), 1.0f);
    EXPECT_FLOAT_EQ(F(out, 11), -0.5f);
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(RecordWord(out, 12 + i), d[16 + i]) << "word " << 12 + i;
    EXPECT_EQ(F(out, 20), 1.0f);
    EXPECT_EQ(RecordWord(out, 21), d[25]);
    EXPECT_EQ(F(out, 22), 1.0f);
    EXPECT_EQ(RecordWord(out, 23), d[26]);
    EXPECT_EQ(F(out, 24), FastCos(0.5f));
    EXPECT_EQ(F(out, 25), FastCos(1.0f));
    EXPECT_EQ(RecordWord(out, 26), d[29]);
    EXPECT_EQ(RecordWord(out, 27), 1u);

    auto e = NumberedWords(35);
    e[20] = 0x2Bu;  // kind: four bits kept
    SetFloat(e, 31, 0.0f);
    SetFloat(e, 32, 2.0f);
    SetFloat(e, 34, 0.25f);
    std::vector<uint8_t> wide(kClusterWideAttributeRecordBytes);
    PackAttributeRecord128B(wide.data(), 0, e.data());
    const int32_t expected128[32] = {0,  2,  4,  6,  8,  10, 12, 14, 1,  28, -1, -1, 16, 17, 18, 19,
                                     21, 22, 23, 24, 25, 26, 27, -1, -1, 29, -1, 30, -1, -1, 33, -1};
    for (uint32_t i = 0; i < 32; ++i) {
        if (expected128[i] >= 0) {
            EXPECT_EQ(RecordWord(wide, i), e[static_cast<uint32_t>(expected128[i])]) << "word " << i;
        }
    }
    EXPECT_FLOAT_EQ(F(wide, 10), 0.5f);
    EXPECT_FLOAT_EQ(F(wide, 11), 0.5f);
    EXPECT_EQ(RecordWord(wide, 23), 0u);
    EXPECT_EQ(F(wide, 24), 1.0f);
    EXPECT_EQ(F(wide, 26), 1.0f);
    EXPECT_EQ(F(wide, 28), 1.0f);
    EXPECT_EQ(F(wide, 29), FastCos(2.0f));
    EXPECT_EQ(RecordWord(wide, 31), 0xB0u | 1u);
}

TEST(ClusterRecords, PositionRecordsKeepTheirWordsAndZeroTheRest)
{
    const auto d = NumberedWords(9);
    std::vector<uint8_t> out(2 * kClusterPositionRecordBytes, 0xCD);
    PackPositionRecordA(out.data(), 0, d.data());
    PackPositionRecordB(out.data(), 1, d.data());
    for (uint32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(RecordWord(out, i), i < 7 ? d[i] : 0u) << "A word " << i;
        const uint32_t b = i < 7 ? d[i] : (i == 8 || i == 9 ? d[i - 1] : 0u);
        EXPECT_EQ(RecordWord(out, 16 + i), b) << "B word " << i;
    }
}

TEST(ClusterRecords, DecalBoundsOfBothProjections)
{
    const Math::Vector4 position{10, 0, 0, 1};
    const Math::Vector4 size{2, 4, 6, 0};
    const Math::Quaternion none{0, 0, 0, 1};
    std::vector<uint8_t> out(2 * kDecalBoundsRecordBytes);
    ASSERT_TRUE(PackDecalBoundsRotated(out.data(), 0, kDecalProjectionBox, position, size, none));
    ASSERT_TRUE(PackDecalBoundsRotated(out.data(), 1, kDecalProjectionSphere, position, size, none));
    const float box[12] = {1, 0, 0, 10, 0, 2, 0, 0, 0, 0, 3, 0};
    const float sphere[12] = {10, 0, 0, 3.7416575f, 1, 0, 0, 1.5f, 0, 2, 0, 0};
    for (uint32_t i = 0; i < 12; ++i) {
        EXPECT_FLOAT_EQ(F(out, i), box[i]) << "box word " << i;
        EXPECT_FLOAT_EQ(F(out, 12 + i), sphere[i]) << "sphere word " << i;
    }
    std::vector<uint8_t> untouched(kDecalBoundsRecordBytes, 0xCD);
    EXPECT_FALSE(PackDecalBoundsRotated(untouched.data(), 0, 2, position, size, none));
    EXPECT_EQ(untouched, std::vector<uint8_t>(kDecalBoundsRecordBytes, 0xCD));
    // A quarter turn about Z: rows (0, 1, 0), (-1, 0, 0), (0, 0, 1), scaled by the half sizes.
    const float s = std::sqrt(0.5f);
    ASSERT_TRUE(PackDecalBoundsRotated(out.data(), 0, kDecalProjectionBox, position, size, {0, 0, s, s}));
    EXPECT_NEAR(F(out, 1), 1.0f, 1e-6f);
    EXPECT_NEAR(F(out, 4), -2.0f, 1e-6f);
    EXPECT_NEAR(F(out, 10), 3.0f, 1e-6f);
}

}  // namespace

// The descrambling and checksum stages: positions, strides, keys, and that
// a chunked run equals a run over the same bytes in one piece.
#include "qmx/file/file_stages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace qmx::file;

TEST(FileStagesTest, ChecksumIsTheMsbFirstCrc)
{
    const std::string check = "123456789";
    const auto* bytes = reinterpret_cast<const uint8_t*>(check.data());
    S_CHECKSUM_STAGE stage;
    ASSERT_TRUE(SetUpChecksum(&stage, 0x04C11DB7, 0xFFFFFFFF, false, 1));
    RunChecksum(&stage, bytes, check.size(), 0);
    EXPECT_EQ(stage.value, 0x0376E6E7u);
    EXPECT_EQ(stage.state, kStageDone);

    // Cut anywhere, the pieces give the same checksum.
    for (size_t cut = 0; cut <= check.size(); ++cut) {
        ASSERT_TRUE(SetUpChecksum(&stage, 0x04C11DB7, 0xFFFFFFFF, false, 1));
        RunChecksum(&stage, bytes, cut, 0);
        RunChecksum(&stage, bytes + cut, check.size() - cut, cut);
        EXPECT_EQ(stage.value, 0x0376E6E7u) << cut;
    }

    // With the text at positions 1-9, a stride of 3 reads positions 3, 6 and 9:
    // "3", "6", "9"; reflecting the
    // input equals feeding bit-reversed bytes.
    ASSERT_TRUE(SetUpChecksum(&stage, 0x04C11DB7, 0, false, 3));
    RunChecksum(&stage, bytes, check.size(), 1);
    S_CHECKSUM_STAGE picked;
    ASSERT_TRUE(SetUpChecksum(&picked, 0x04C11DB7, 0, false, 1));
    RunChecksum(&picked, reinterpret_cast<const uint8_t*>("369"), 3, 0);
    EXPECT_EQ(stage.value, picked.value);

    const uint8_t forward[] = {0x01, 0x80, 0xF0};
    const uint8_t reversed[] = {0x80, 0x01, 0x0F};
    ASSERT_TRUE(SetUpChecksum(&stage, 0x1EDC6F41, 0x1234, true, 1));
    ASSERT_TRUE(SetUpChecksum(&picked, 0x1EDC6F41, 0x1234, false, 1));
    RunChecksum(&stage, forward, 3, 0);
    RunChecksum(&picked, reversed, 3, 0);
    EXPECT_EQ(stage.value, picked.value);
}

TEST(FileStagesTest, DescrambleTreatsStridePositionsAndIsItsOwnInverse)
{
    const uint8_t key[] = {0x10, 0x20, 0x30};
    S_DESCRAMBLE_STAGE stage;
    ASSERT_TRUE(SetUpDescramble(&stage, key, 3, 2));
    // Positions 5..12: treated are 6, 8, 10, 12 with keys key[0], key[2], key[1], key[0].
    const uint8_t source[] = {0x55, 0x55, 0x55, 0x00, 0x55, 0x20, 0x55, 0x10};
    uint8_t out[8] = {};
    RunDescramble(&stage, out, source, 8, 5);
    const uint8_t expected[] = {0x55, 0x55 ^ 0x10, 0x55, 0x00, 0x55, 0x20, 0x55, 0x10};
    EXPECT_EQ(std::memcmp(out, expected, 8), 0);

    std::vector<uint8_t> data(1000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7 + 1);
    ASSERT_TRUE(SetUpDescramble(&stage, key, 3, 1, 0x00AB00CD));
    EXPECT_EQ(stage.secondKeyLength, 2);
    EXPECT_EQ(stage.secondKey[0], 0xAB);
    EXPECT_EQ(stage.secondKey[1], 0xCD);
    std::vector<uint8_t> twice = data;
    RunDescramble(&stage, twice.data(), twice.data(), 600, 17);
    EXPECT_NE(twice, data);
    // In other pieces, and in place, the second run restores the data.
    RunDescramble(&stage, twice.data(), twice.data(), 250, 17);
    RunDescramble(&stage, twice.data() + 250, twice.data() + 250, 350, 17 + 250);
    EXPECT_EQ(twice, data);
}

TEST(FileStagesTest, SetUpRefusesWhatWouldDivideByZero)
{
    const uint8_t key[] = {1};
    S_DESCRAMBLE_STAGE descramble;
    EXPECT_FALSE(SetUpDescramble(&descramble, key, 1, 0));
    EXPECT_FALSE(SetUpDescramble(&descramble, key, 0, 1));
    EXPECT_FALSE(SetUpDescramble(&descramble, nullptr, 1, 1));
    EXPECT_EQ(descramble.state, kStageOff);
    // A second-key word of 0 has no bytes: the second key stays off.
    ASSERT_TRUE(SetUpDescramble(&descramble, key, 1, 1, 0));
    EXPECT_EQ(descramble.secondKeyOn, 0);
    S_CHECKSUM_STAGE checksum;
    EXPECT_FALSE(SetUpChecksum(&checksum, 1, 0, false, 0));
    EXPECT_EQ(checksum.state, kStageOff);

    // Stages that are off leave the bytes alone.
    uint8_t bytes[] = {9, 9};
    S_DESCRAMBLE_STAGE off;
    RunDescramble(&off, bytes, bytes, 2, 0);
    EXPECT_EQ(bytes[0], 9);
}

}  // namespace

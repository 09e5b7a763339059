#include "qmgl/core/file/stream/byte_array_input_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/byte_writer.h"

namespace {

using qmgl::CByteArrayInputStream;

std::vector<uint8_t> Ten()
{
    return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
}

TEST(ByteArrayInputStreamTest, ReadsStopAtTheEndAndTheFailureSticks)
{
    const std::vector<uint8_t> bytes = Ten();
    CByteArrayInputStream stream;
    ASSERT_TRUE(stream.Open(bytes.data(), 0, bytes.size()));
    EXPECT_EQ(stream.Seek(8), 8u);
    uint8_t out[8];
    std::memset(out, 0xEE, sizeof(out));
    EXPECT_EQ(stream.Read(out, 1, 5), 2u);  // to out + 1
    EXPECT_EQ(out[0], 0xEE);
    EXPECT_EQ(out[1], 8);
    EXPECT_EQ(out[2], 9);
    EXPECT_EQ(out[3], 0xEE);
    EXPECT_TRUE(stream.HasFailed());
    uint8_t byte = 0;
    EXPECT_FALSE(stream.ReadByte(&byte));
    EXPECT_EQ(stream.Skip(1), 0u);
    // Even after moving back, a failed stream reads nothing more.
    EXPECT_EQ(stream.Seek(0), 0u);
    EXPECT_EQ(stream.Read(out, 0, 1), 0u);
    EXPECT_EQ(stream.ReadU32(), 0u);
    EXPECT_EQ(stream.ReadBytes(1), nullptr);
    // A new Open starts clean.
    ASSERT_TRUE(stream.Open(bytes.data(), 0, bytes.size()));
    EXPECT_FALSE(stream.HasFailed());
    EXPECT_EQ(stream.Skip(9), 9u);
    EXPECT_TRUE(stream.ReadByte(&byte));
    EXPECT_EQ(byte, 9);
    EXPECT_FALSE(stream.HasFailed());  // reading exactly to the end is no failure
    EXPECT_EQ(stream.Read(out, 0, 0), 0u);
    EXPECT_FALSE(stream.HasFailed());
}

TEST(ByteArrayInputStreamTest, SeekPastTheEndClampsAndFails)
{
    const std::vector<uint8_t> bytes = Ten();
    CByteArrayInputStream stream;
    ASSERT_TRUE(stream.Open(bytes.data(), 0, bytes.size()));
    EXPECT_EQ(stream.Seek(10), 10u);
    EXPECT_FALSE(stream.HasFailed());
    EXPECT_EQ(stream.Seek(100), 10u);
    EXPECT_EQ(stream.GetPosition(), 10u);
    EXPECT_TRUE(stream.HasFailed());
}

TEST(ByteArrayInputStreamTest, OpenTakesAnOffsetAndCloseKeepsTheBuffer)
{
    std::vector<uint8_t> bytes(32);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(100 + i);
    CByteArrayInputStream stream;
    EXPECT_FALSE(stream.Open(nullptr, 0, 4));
    ASSERT_TRUE(stream.Open(bytes.data(), 16, 4));
    EXPECT_EQ(stream.ReadU8(), 116);
    EXPECT_FALSE(stream.Open(nullptr, 0, 4));  // left as it was
    EXPECT_EQ(stream.GetPosition(), 1u);
    EXPECT_EQ(stream.GetRemaining(), 3u);
    stream.Close();
    EXPECT_EQ(stream.GetSize(), 0u);
    EXPECT_EQ(bytes[16], 116);
    uint8_t byte = 0;
    EXPECT_FALSE(stream.ReadByte(&byte));
    ASSERT_TRUE(stream.Open(bytes.data(), 30, 2));
    EXPECT_EQ(stream.ReadU16(), 0x8382u);  // 130, then 131 as the high byte
}

TEST(ByteArrayInputStreamTest, TypedReadsAreLittleEndianAndCheckedOnceAtTheEnd)
{
    testsupport::ByteWriter writer;
    writer.U8(0xAB).U16(0x1234).U32(0xDEADBEEF).U64(0x0102030405060708ull).F32(1.5f).F64(-2.25).I32(-7);
    const std::vector<uint8_t>& bytes = writer.Bytes();
    CByteArrayInputStream stream;
    ASSERT_TRUE(stream.Open(bytes.data(), 0, bytes.size()));
    EXPECT_EQ(stream.ReadU8(), 0xAB);
    EXPECT_EQ(stream.ReadU16(), 0x1234);
    EXPECT_EQ(stream.ReadU32(), 0xDEADBEEFu);
    EXPECT_EQ(stream.ReadU64(), 0x0102030405060708ull);
    EXPECT_EQ(stream.ReadF32(), 1.5f);
    EXPECT_EQ(stream.ReadF64(), -2.25);
    EXPECT_EQ(stream.ReadI32(), -7);
    EXPECT_FALSE(stream.HasFailed());

    // A header cut one byte short: the fields read after the cut are 0 and
    // one look at HasFailed tells the reader.
    ASSERT_TRUE(stream.Open(bytes.data(), 0, 6));
    EXPECT_EQ(stream.ReadU8(), 0xAB);
    EXPECT_EQ(stream.ReadU16(), 0x1234);
    EXPECT_EQ(stream.ReadU32(), 0u);
    EXPECT_EQ(stream.ReadU8(), 0u);  // the byte that is there is not handed out any more
    EXPECT_TRUE(stream.HasFailed());
    EXPECT_EQ(stream.GetPosition(), 3u);
}

// A stream with only ReadByte: the base's Read and Skip go byte by byte.
class CountingStream : public qmgl::CInputStream {
public:
    explicit CountingStream(int bytes) : m_left(bytes) {}
    bool ReadByte(uint8_t* byte) override
    {
        if (m_left == 0)
            return false;
        *byte = static_cast<uint8_t>(m_left--);
        return true;
    }

private:
    int m_left;
};

TEST(InputStreamTest, DefaultReadAndSkipStopAtTheFirstFailure)
{
    CountingStream stream(5);
    uint8_t out[8] = {};
    EXPECT_EQ(stream.Skip(2), 2u);
    EXPECT_EQ(stream.Read(out, 2, 8), 3u);
    EXPECT_EQ(out[2], 3);
    EXPECT_EQ(out[4], 1);
    EXPECT_EQ(stream.Skip(1), 0u);
}

}  // namespace

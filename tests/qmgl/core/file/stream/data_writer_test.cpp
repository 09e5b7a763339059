// The data writer's byte orders, read back through the bounded input stream,
// and its text writes.
#include "qmgl/core/file/stream/data_writer.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::CByteArrayInputStream;
using qmgl::CDataWriter;

// A writer into memory that can be told to refuse bytes past a limit.
class MemoryWriter final : public CDataWriter {
public:
    explicit MemoryWriter(qmgl::IMemoryAllocator* allocator) : CDataWriter(allocator) {}
    bool WriteByte(uint8_t byte) override
    {
        if (bytes.size() >= limit)
            return false;
        bytes.push_back(byte);
        return true;
    }
    std::vector<uint8_t> bytes;
    size_t limit = 1024;
};

TEST(DataWriter, TypedValuesFollowTheByteOrderAndReadBack)
{
    struct Case {
        const char* name;
        bool bigEndian;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {"little-endian", false, {0x34, 0x12, 0x00, 0x00, 0x80, 0x3F, 0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"big-endian", true, {0x12, 0x34, 0x3F, 0x80, 0x00, 0x00, 0x12, 0x34, 0x56, 0x78, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        MemoryWriter writer(nullptr);
        writer.SetBigEndian(c.bigEndian);
        EXPECT_EQ(writer.IsBigEndian(), c.bigEndian) << c.name;
        const uint16_t half = 0x1234;
        const float one = 1.0f;
        const uint32_t word = 0x12345678u;
        const int32_t minusOne = -1;
        EXPECT_TRUE(writer.WriteU16(&half)) << c.name;
        EXPECT_TRUE(writer.WriteF32(&one)) << c.name;
        EXPECT_TRUE(writer.WriteU32(&word)) << c.name;
        EXPECT_TRUE(writer.WriteI32(&minusOne)) << c.name;
        EXPECT_EQ(writer.bytes, c.expected) << c.name;

        if (!c.bigEndian) {
            // The engine's own reader takes the little-endian form back unchanged.
            CByteArrayInputStream stream;
            ASSERT_TRUE(stream.Open(writer.bytes.data(), 0, writer.bytes.size()));
            EXPECT_EQ(stream.ReadU16(), half);
            EXPECT_EQ(stream.ReadF32(), one);
            EXPECT_EQ(stream.ReadU32(), word);
            EXPECT_EQ(stream.ReadI32(), minusOne);
            EXPECT_FALSE(stream.HasFailed());
        } else {
            // Byte-reversed, the big-endian form reads as the same values.
            CByteArrayInputStream stream;
            ASSERT_TRUE(stream.Open(writer.bytes.data(), 0, writer.bytes.size()));
            EXPECT_EQ(__builtin_bswap16(stream.ReadU16()), half);
            EXPECT_EQ(__builtin_bswap32(stream.ReadU32()), 0x3F800000u);
            EXPECT_EQ(__builtin_bswap32(stream.ReadU32()), word);
            EXPECT_FALSE(stream.HasFailed());
        }
    }
}

TEST(DataWriter, TextGoesOutWithoutTerminatorOrLength)
{
    MemoryWriter writer(nullptr);
    EXPECT_TRUE(writer.WriteCString(nullptr));
    EXPECT_TRUE(writer.bytes.empty()) << "a null text writes nothing";
    EXPECT_TRUE(writer.WriteCString("ab"));
    EXPECT_TRUE(writer.WriteString(std::string("c\0d", 3)));
    const uint8_t byte = 0x7F;
    EXPECT_TRUE(writer.WriteCount1(&byte));
    writer.SetBigEndian(true);
    EXPECT_TRUE(writer.WriteCString("ef")) << "text ignores the byte order";
    EXPECT_EQ(writer.bytes, (std::vector<uint8_t>{'a', 'b', 'c', 0, 'd', 0x7F, 'e', 'f'}));
}

TEST(DataWriter, RefusedBytesAreReportedAndDestroyGivesTheBlockBack)
{
    testsupport::RecordingAllocator allocator;
    void* block = allocator.AllocateAligned(sizeof(MemoryWriter), 16, &qmgl::kDefaultTag);
    auto* writer = new (block) MemoryWriter(&allocator);
    writer->limit = 3;
    const uint32_t word = 1;
    EXPECT_FALSE(writer->WriteU32(&word)) << "the sink took three of four bytes";
    EXPECT_EQ(writer->bytes.size(), 3u);
    EXPECT_EQ(writer->GetAllocator(), &allocator);
    writer->Destroy();
    EXPECT_EQ(allocator.LiveCount(), 0);
}

}  // namespace

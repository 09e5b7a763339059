#include "qmgl/effect/value_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "support/byte_writer.h"
#include "support/effect/effect_data_writer.h"
#include "support/recording_allocator.h"
#include "support/seed_corpus.h"

namespace {

using testsupport::ValueRecordSpec;

std::vector<uint8_t> Counting(size_t size, uint8_t first)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(first + i);
    return bytes;
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Kind 5 with blocks of 64 (bit 1) and 16 (bit 2) bytes.
std::vector<uint8_t> PairFollowing()
{
    testsupport::ByteWriter header;
    header.I32(5).U32(0x2 | 0x4).U64(0).U64(0).U64(0);
    return Concat(Concat(header.Take(), Counting(64, 100)), Counting(16, 200));
}

// Kind 6 of type 3 with 20 bytes of payload.
std::vector<uint8_t> SourceFollowing()
{
    testsupport::ByteWriter header;
    header.I32(6).U16(20).U16(3).U64(0).I32(77).Fill(12);
    return Concat(header.Take(), Counting(20, 50));
}

std::vector<ValueRecordSpec> Records()
{
    return {{1, 2, Counting(16, 0)}, {2, 3, Counting(64, 16)}, {3, 1, {}}, {4, 5, PairFollowing()},
            {5, 6, SourceFollowing()}};
}

// Bytes the block needs for Records(): header, slots, then 16-aligned
// payloads 16 + 64 + (32 + 64 + 16) + (32 + 32 for the 20 bytes).
constexpr uint32_t kNeeded = 16 + 5 * 16 + 16 + 64 + 32 + 64 + 16 + 32 + 32;

const uint8_t* PointerAt(const uint8_t* at)
{
    const uint8_t* pointer = nullptr;
    std::memcpy(&pointer, at, sizeof(pointer));
    return pointer;
}

uint8_t* ValueTableLoad(const std::vector<uint8_t>& bytes, qmgl::IMemoryAllocator* allocator, size_t cut = 0)
{
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size() - cut);
    return qmgl::LoadValueTable(&stream, allocator);
}

TEST(ValueTable, RecordsGoToSlotsAndPayloadsAfterThemAligned)
{
    testsupport::RecordingAllocator allocator;
    const std::vector<uint8_t> bytes = testsupport::BuildValueTable(kNeeded, Records());
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    uint8_t* block = qmgl::LoadValueTable(&stream, &allocator);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(stream.GetRemaining(), 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    uint32_t words[4];
    std::memcpy(words, block, 16);
    EXPECT_EQ(words[0], kNeeded);
    EXPECT_EQ(words[1], 0u);
    EXPECT_EQ(words[2], 0u);
    EXPECT_EQ(words[3], 5u);

    const uint8_t* slots = block + 16;
    const uint8_t* payloads = slots + 5 * 16;
    EXPECT_EQ(PointerAt(slots + 8), payloads);
    EXPECT_EQ(payloads[15], 15);
    EXPECT_EQ(PointerAt(slots + 16 + 8), payloads + 16);
    EXPECT_EQ(payloads[16 + 63], 16 + 63);
    EXPECT_EQ(PointerAt(slots + 32 + 8), nullptr) << "kind 1 has no payload";
    const uint8_t* pair = PointerAt(slots + 48 + 8);
    ASSERT_EQ(pair, payloads + 80);
    EXPECT_EQ(PointerAt(pair + 8), pair + 32);
    EXPECT_EQ(PointerAt(pair + 8)[63], 100 + 63);
    EXPECT_EQ(PointerAt(pair + 16), pair + 96);
    EXPECT_EQ(PointerAt(pair + 16)[0], 200);
    const uint8_t* source = PointerAt(slots + 64 + 8);
    ASSERT_EQ(source, payloads + 192);
    EXPECT_EQ(PointerAt(source + 8), source + 32);
    EXPECT_EQ(PointerAt(source + 8)[19], 50 + 19);
    EXPECT_EQ(PointerAt(source + 8) + 20, block + kNeeded - 12) << "the last payload ends inside the block";
    allocator.Free(block);
}

TEST(ValueTable, RefusesRecordsAndPayloadsBeyondTheBlockHavingKeptNothing)
{
    testsupport::RecordingAllocator allocator;
    const std::vector<ValueRecordSpec> records = Records();
    std::vector<ValueRecordSpec> huge{{1, 6, {}}};
    testsupport::ByteWriter header;
    header.I32(6).U16(0xFFFF).U16(4).U64(0).Fill(16);
    huge[0].following = Concat(header.Take(), Counting(64, 0));
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t cut;
    } cases[] = {
        {"block one byte short of the last payload", testsupport::BuildValueTable(kNeeded - 13, records), 0},
        {"block smaller than its slots", testsupport::BuildValueTable(16 + 4 * 16, records), 0},
        {"count whose slots overflow 32 bits", [] {
             testsupport::ByteWriter out;
             out.U32(4096).U32(0x10000000);
             return out.Take();
         }(), 0},
        {"size field beyond any value table", testsupport::BuildValueTable(0xFFFFFFF0, records), 0},
        {"kind 6 size beyond the block", testsupport::BuildValueTable(4096, huge), 0},
        {"stream cut inside the last payload", testsupport::BuildValueTable(kNeeded, records), 1},
        {"stream cut inside a record", testsupport::BuildValueTable(kNeeded, {{1, 0, {}}}), 3},
        {"stream cut inside the head", testsupport::BuildValueTable(kNeeded, {}), 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ValueTableLoad(c.bytes, &allocator, c.cut), nullptr) << c.name;
        EXPECT_EQ(allocator.LiveCount(), 0) << c.name;
    }
    allocator.FailNext(1);
    EXPECT_EQ(ValueTableLoad(testsupport::BuildValueTable(kNeeded, records), &allocator), nullptr);
}

TEST(ValueTable, SeedsAreWhatTheWriterMakes)
{
    testsupport::CheckOrWriteSeedCorpus(
        "value_table", {{"every_kind", testsupport::BuildValueTable(kNeeded, Records())},
                        {"empty", testsupport::BuildValueTable(16, {})},
                        {"payload_past_the_block", testsupport::BuildValueTable(kNeeded - 13, Records())}});
}

}  // namespace

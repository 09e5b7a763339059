#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/movie/movie_stream.h"
#include "support/movie/movie_header_writer.h"
#include "support/recording_allocator.h"

namespace {

using testsupport::MovieHeaderSpec;
using testsupport::WriteMovieContainer;

struct Input {
    explicit Input(const std::vector<uint8_t>& bytes) : m_bytes(bytes)
    {
        m_stream.Open(m_bytes.empty() ? reinterpret_cast<const uint8_t*>("") : m_bytes.data(), 0,
                      m_bytes.size());
    }
    qmgl::CByteArrayInputStream* Get() { return &m_stream; }

    std::vector<uint8_t> m_bytes;
    qmgl::CByteArrayInputStream m_stream;
};

TEST(MovieStreamTest, TheGameHeaderGivesOneWholeFileEntryAndTheWidePath)
{
    testsupport::RecordingAllocator allocator;
    Input input(testsupport::WriteGameMovieHeader());
    ASSERT_EQ(input.m_bytes.size(), 32u);
    qmgl::CMovieStream* stream =
        qmgl::CMovieStream::CreateWithPath(input.Get(), "RES:/movie/EV0103.wmv", &allocator);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetReferenceCount(), 1);
    EXPECT_FALSE(stream->IsInMemory());
    EXPECT_EQ(stream->GetHeader().reserved, 10u);
    ASSERT_EQ(stream->GetEntryCount(), 1u);
    qmgl::S_MOVIE_STREAM_ENTRY entry{7, 7};
    ASSERT_TRUE(stream->GetEntry(0, &entry));
    EXPECT_EQ(entry.offset, 0u);
    EXPECT_EQ(entry.size, 0u);
    EXPECT_FALSE(stream->GetEntry(1, &entry));
    ASSERT_NE(stream->GetPath(), nullptr);
    EXPECT_EQ(std::u16string(stream->GetPath()), u"RES:/movie/EV0103.wmv");
    stream->ReleaseReference();
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(MovieStreamTest, NoTableLeavesTheDataAreaRightBehindTheHeader)
{
    testsupport::RecordingAllocator allocator;
    MovieHeaderSpec spec;
    spec.data = {1, 2, 3, 4, 5};
    Input input(WriteMovieContainer(spec));
    qmgl::CMovieStream* stream = qmgl::CMovieStream::Load(input.Get(), &allocator);
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->IsInMemory());
    EXPECT_EQ(stream->GetEntryCount(), 0u);
    ASSERT_EQ(stream->GetDataSize(), 5u);
    EXPECT_EQ(std::memcmp(stream->GetData(), spec.data.data(), 5), 0);
    stream->ReleaseReference();
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(MovieStreamTest, LoadReadsEntriesAndDataAfterAPaddedTable)
{
    testsupport::RecordingAllocator allocator;
    MovieHeaderSpec spec;
    spec.tableOffset = 40;
    spec.entries = {{0, 3}, {3, 5}};
    spec.data = {9, 8, 7, 6, 5, 4, 3, 2};
    Input input(WriteMovieContainer(spec));
    qmgl::CMovieStream* stream = qmgl::CMovieStream::Load(input.Get(), &allocator);
    ASSERT_NE(stream, nullptr);
    qmgl::S_MOVIE_STREAM_ENTRY entry{};
    ASSERT_TRUE(stream->GetEntry(1, &entry));
    EXPECT_EQ(entry.offset, 3u);
    EXPECT_EQ(entry.size, 5u);
    ASSERT_EQ(stream->GetDataSize(), 8u);
    EXPECT_EQ(static_cast<const uint8_t*>(stream->GetData())[3], 6);
    stream->ReleaseReference();
}

TEST(MovieStreamTest, CreateWithDataPointsAtTheCallersBuffer)
{
    testsupport::RecordingAllocator allocator;
    MovieHeaderSpec spec;
    spec.entries = {{0, 4}};
    Input input(WriteMovieContainer(spec));
    const uint8_t movie[4] = {1, 2, 3, 4};
    qmgl::CMovieStream* stream = qmgl::CMovieStream::CreateWithData(input.Get(), movie, &allocator);
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->IsInMemory());
    EXPECT_EQ(stream->GetData(), movie);
    EXPECT_EQ(stream->GetPath(), nullptr);
    stream->ReleaseReference();
    EXPECT_EQ(allocator.LiveCount(), 0);
}

// Every bad container is refused by Load and leaves nothing allocated.
TEST(MovieStreamTest, BadContainersAreRefusedWithoutLeaks)
{
    struct Case {
        const char* name;
        MovieHeaderSpec spec;
        int64_t cut;  // bytes dropped from the end; 0 keeps all
    };
    auto make = [](auto edit) {
        MovieHeaderSpec spec;
        spec.entries = {{0, 4}};
        spec.data = {1, 2, 3, 4};
        edit(spec);
        return spec;
    };
    const Case cases[] = {
        {"version 0001", make([](MovieHeaderSpec& s) { s.version = "0001"; }), 0},
        {"wrong magic", make([](MovieHeaderSpec& s) { s.magic = "SV2G"; }), 0},
        {"shorter than the header", make([](MovieHeaderSpec&) {}), 40 - 23},
        {"table cut short", make([](MovieHeaderSpec&) {}), 4 + 6},
        {"data cut short", make([](MovieHeaderSpec&) {}), 2},
        {"total size below the table end", make([](MovieHeaderSpec& s) { s.totalSize = 28; }), 0},
        {"table offset below 24", make([](MovieHeaderSpec& s) { s.tableOffset = 16; }), 0},
        {"entry count beyond the container",
         make([](MovieHeaderSpec& s) { s.entryCount = 0x7FFFFFFF; }), 0},
        {"data area beyond the input", make([](MovieHeaderSpec& s) { s.totalSize = 4000; }), 0},
        {"entry beyond the data area",
         make([](MovieHeaderSpec& s) { s.entries = {{2, 3}}; }), 0},
        {"entry offset wraps",
         make([](MovieHeaderSpec& s) { s.entries = {{0xFFFFFFFF, 2}}; }), 0},
    };
    for (const Case& c : cases) {
        testsupport::RecordingAllocator allocator;
        std::vector<uint8_t> bytes = WriteMovieContainer(c.spec);
        bytes.resize(bytes.size() - static_cast<size_t>(c.cut));
        Input input(bytes);
        EXPECT_EQ(qmgl::CMovieStream::Load(input.Get(), &allocator), nullptr) << c.name;
        EXPECT_EQ(allocator.LiveCount(), 0) << c.name;
    }
}

TEST(MovieStreamTest, ACallerSizeIsNotBoundByTheHeaderButTheTableIs)
{
    testsupport::RecordingAllocator allocator;
    // The game's header says 32 bytes in all, yet the path needs more: the
    // caller's data area is its own.
    Input input(testsupport::WriteGameMovieHeader());
    const std::string longPath(200, 'a');
    qmgl::CMovieStream* stream =
        qmgl::CMovieStream::CreateWithPath(input.Get(), longPath.c_str(), &allocator);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(std::u16string(stream->GetPath()).size(), 200u);
    stream->ReleaseReference();

    MovieHeaderSpec spec;
    spec.entries = {{0, 0}};
    spec.totalSize = 31;
    Input bad(WriteMovieContainer(spec));
    EXPECT_EQ(qmgl::CMovieStream::CreateWithPath(bad.Get(), "x", &allocator), nullptr);
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(MovieStreamTest, AFailedAllocationGivesNull)
{
    testsupport::RecordingAllocator allocator;
    allocator.FailNext(1);
    Input input(testsupport::WriteGameMovieHeader());
    EXPECT_EQ(qmgl::CMovieStream::CreateWithPath(input.Get(), "a", &allocator), nullptr);
}

}  // namespace

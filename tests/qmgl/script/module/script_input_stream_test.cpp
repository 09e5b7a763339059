#include "qmgl/script/module/script_input_stream.h"

#include <gtest/gtest.h>

#include <cstring>

#include "qmgl/script/script_allocator.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::CScriptInputStream;
using qmgl::CScriptMemoryInputStream;
using qmgl::S_SCRIPT_STREAM_RECORD;
using testsupport::RecordingAllocator;

const uint8_t kBytes[] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};

TEST(ScriptMemoryInputStream, ReadsAndSkipsUntilTheEndAndAShortOneConsumesNothing)
{
    RecordingAllocator allocator;
    CScriptMemoryInputStream* stream =
        CScriptMemoryInputStream::Create(S_SCRIPT_STREAM_RECORD{&allocator, kBytes, sizeof(kBytes)});
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(allocator.LiveCount(), 2) << "the stream and its body";
    EXPECT_EQ(allocator.GetUsedSizeOfCategory(30), allocator.GetUsedSize());
    ASSERT_NE(stream->GetBuffer(), nullptr);
    EXPECT_EQ(stream->GetBuffer()->GetData(), kBytes);
    EXPECT_EQ(stream->GetBuffer()->GetSize(), sizeof(kBytes));

    uint16_t word = 0;
    ASSERT_TRUE(stream->ReadU16(&word));
    EXPECT_EQ(word, 0x2211) << "little-endian image on a little-endian target";
    EXPECT_EQ(stream->GetLastReadSize(), 2u);
    ASSERT_TRUE(stream->Skip(1));
    uint32_t dword = 0;
    ASSERT_TRUE(stream->ReadU32(&dword));
    EXPECT_EQ(dword, 0x77665544u);
    EXPECT_EQ(stream->GetRemaining(), 0u);
    EXPECT_EQ(stream->GetPosition(), sizeof(kBytes));

    ASSERT_TRUE(stream->Skip(0));
    EXPECT_EQ(stream->GetLastReadSize(), 0u);
    uint8_t byte = 0xAB;
    EXPECT_FALSE(stream->ReadU8(&byte));
    EXPECT_EQ(byte, 0xAB);
    CScriptInputStream::Destroy(stream);
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(ScriptMemoryInputStream, AShortReadOrSkipLeavesPositionAndCursorAlone)
{
    RecordingAllocator allocator;
    CScriptMemoryInputStream* stream =
        CScriptMemoryInputStream::Create(S_SCRIPT_STREAM_RECORD{&allocator, kBytes, sizeof(kBytes)});
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(stream->Skip(3));
    uint8_t out[8];
    std::memset(out, 0xEE, sizeof(out));
    EXPECT_FALSE(stream->Read(out, 5));
    EXPECT_FALSE(stream->Skip(5));
    EXPECT_EQ(out[0], 0xEE) << "nothing copied";
    EXPECT_EQ(stream->GetPosition(), 3u);
    EXPECT_EQ(stream->GetLastReadSize(), 3u);
    ASSERT_TRUE(stream->Read(out, 4)) << "exactly what remains";
    EXPECT_EQ(out[0], 0x44);
    EXPECT_EQ(out[3], 0x77);
    EXPECT_EQ(stream->GetRemaining(), 0u);
    CScriptInputStream::Destroy(stream);
}

TEST(ScriptMemoryInputStream, AnEmptyStreamFailsEveryRead)
{
    RecordingAllocator allocator;
    for (const void* data : {static_cast<const void*>(kBytes), static_cast<const void*>(nullptr)}) {
        CScriptMemoryInputStream* stream =
            CScriptMemoryInputStream::Create(S_SCRIPT_STREAM_RECORD{&allocator, data, 0});
        ASSERT_NE(stream, nullptr);
        uint8_t byte = 0;
        EXPECT_FALSE(stream->ReadU8(&byte));
        EXPECT_FALSE(stream->Skip(1));
        EXPECT_TRUE(stream->Skip(0));
        EXPECT_EQ(stream->GetRemaining(), 0u);
        CScriptInputStream::Destroy(stream);
    }
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(ScriptMemoryInputStream, CreationFailuresLeaveNothingAndTheDefaultTakesTheScriptAllocator)
{
    RecordingAllocator allocator;
    for (int passes = 0; passes < 2; ++passes) {
        allocator.FailAfter(passes, 1);
        EXPECT_EQ(CScriptMemoryInputStream::Create(S_SCRIPT_STREAM_RECORD{&allocator, kBytes, 1}), nullptr);
        EXPECT_EQ(allocator.LiveCount(), 0) << passes;
    }
    allocator.FailNext(0);

    qmgl::IMemoryAllocator* installed = &allocator;
    qmgl::SetScriptAllocator(installed);
    CScriptMemoryInputStream* stream = CScriptMemoryInputStream::Create(S_SCRIPT_STREAM_RECORD::Default(kBytes, 2));
    qmgl::ResetScriptAllocator();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetAllocator(), &allocator);
    EXPECT_FALSE(CScriptMemoryInputStream::Initialize(stream, S_SCRIPT_STREAM_RECORD{&allocator, kBytes, 2}))
        << "a stream that has a body";
    CScriptInputStream::Destroy(stream);
    EXPECT_EQ(allocator.LiveCount(), 0);
}

}  // namespace

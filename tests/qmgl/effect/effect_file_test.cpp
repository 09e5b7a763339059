#include "qmgl/effect/effect_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/effect/effect_tags.h"
#include "support/effect/effect_data_writer.h"
#include "support/effect/fake_effect_handle.h"
#include "support/effect/fake_effect_object.h"
#include "support/recording_allocator.h"

namespace {

using testsupport::EffectFileSpec;
using testsupport::EffectInstanceSpec;
using testsupport::EffectObjectSpec;

std::vector<uint8_t> EffectFileHeader(uint32_t size, uint32_t flags, uint32_t count, const char* version = "0025")
{
    testsupport::ByteWriter out;
    out.Magic("G1FX").Magic(version).U32(size).U32(flags).U32(count);
    return out.Take();
}

qmgl::CEffectFile* Load(const std::vector<uint8_t>& bytes, qmgl::IMemoryAllocator* allocator, size_t cut = 0)
{
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size() - cut);
    return qmgl::LoadEffectFile(&stream, allocator);
}

EffectFileSpec TwoInstances()
{
    EffectFileSpec file;
    for (uint32_t tag : {1, 2}) {
        EffectInstanceSpec instance;
        instance.timing.duration = static_cast<float>(tag);
        EffectObjectSpec object;
        object.tag = tag;
        object.payload = {1, 2, 3};
        instance.objects.push_back(object);
        file.instances.push_back(instance);
    }
    file.flags = qmgl::kEffectFileFlagTrailer;
    file.trailer = true;
    return file;
}

TEST(EffectFile, TwentyByteFileWithSizeTwentyLoadsAsItsHeader)
{
    testsupport::RecordingAllocator allocator;
    const std::vector<uint8_t> bytes = EffectFileHeader(20, 0, 3);
    qmgl::CEffectFile* file = Load(bytes, &allocator);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetReferenceCount(), 1);
    EXPECT_EQ(file->GetInstanceCount(), 3u);
    EXPECT_EQ(std::memcmp(file->GetImage(), bytes.data(), 20), 0);
    EXPECT_EQ(file->GetImage(), reinterpret_cast<const uint8_t*>(file) + 32);
    EXPECT_EQ(allocator.GetAllocationSize(file), 52);
    EXPECT_EQ(allocator.GetAllocationTag(file)->category, qmgl::kTagCategoryEffect);
    EXPECT_EQ(file->ReleaseReference(), 0u);
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(EffectFile, RefusesBadHeadersShortBodiesAndImpossibleSizesHavingKeptNothing)
{
    testsupport::RecordingAllocator allocator;
    std::vector<uint8_t> file = testsupport::BuildEffectFile(TwoInstances());
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t cut;
    };
    std::vector<uint8_t> longer = EffectFileHeader(40, 0, 1);
    longer.resize(39);
    const Case cases[] = {
        {"short header", EffectFileHeader(20, 0, 1), 1},
        {"wrong version", EffectFileHeader(20, 0, 1, "0024"), 0},
        {"wrong magic", [] { auto b = EffectFileHeader(20, 0, 1); b[0] = 'x'; return b; }(), 0},
        {"size below the header", EffectFileHeader(19, 0, 1), 0},
        {"size 0", EffectFileHeader(0, 0, 1), 0},
        {"size beyond any effect file", EffectFileHeader(0xFFFFFFF0, 0, 1), 0},
        {"body shorter than the size", longer, 0},
        {"whole file cut by one byte", file, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Load(c.bytes, &allocator, c.cut), nullptr) << c.name;
        EXPECT_EQ(allocator.LiveCount(), 0) << c.name;
    }
    allocator.FailNext(1);
    EXPECT_EQ(Load(file, &allocator), nullptr);
    // A longer stream leaves the rest unread.
    file.resize(file.size() + 7, 0xEE);
    qmgl::CByteArrayInputStream stream;
    stream.Open(file.data(), 0, file.size());
    qmgl::CEffectFile* loaded = qmgl::LoadEffectFile(&stream, &allocator);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(stream.GetRemaining(), 7u);
    loaded->ReleaseReference();
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(EffectFile, HeaderTestReadsEightBytesOnly)
{
    const std::vector<uint8_t> bytes = EffectFileHeader(0, 0xFFFFFFFF, 0);
    // Only the first 8 bytes exist as far as the test is concerned.
    std::vector<uint8_t> eight(bytes.begin(), bytes.begin() + 8);
    EXPECT_TRUE(qmgl::IsEffectFileHeader(eight.data()));
    EXPECT_FALSE(qmgl::IsEffectFileHeader(EffectFileHeader(20, 0, 1, "0026").data()));

    qmgl::CEffectFile imageless(nullptr, nullptr);
    EXPECT_EQ(imageless.GetInstanceCount(), 0u);
    EXPECT_EQ(imageless.GetImageSize(), 0u);
}

TEST(EffectFile, LayoutCheckRefusesCountsAndOffsetsOutsideTheFile)
{
    std::vector<uint8_t> good = testsupport::BuildEffectFile(TwoInstances());
    ASSERT_TRUE(qmgl::CheckEffectFileLayout(good.data(), good.size()));
    EXPECT_FALSE(qmgl::CheckEffectFileLayout(good.data(), good.size() - 1)) << "size beyond the image";
    auto patched = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"count 0", patched(16, 0)},
        {"count whose table passes the size", patched(16, 0x40000000)},
        {"offset inside the offset table", patched(20, 24)},
        {"offset at the size", patched(24, static_cast<uint32_t>(good.size()))},
        {"offset far beyond", patched(24, 0xFFFFFFFF)},
        {"size below the table", patched(8, 27)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(qmgl::CheckEffectFileLayout(c.bytes.data(), c.bytes.size())) << c.name;
    EXPECT_FALSE(qmgl::CheckEffectFileLayout(nullptr, 100));
    EXPECT_FALSE(qmgl::CheckEffectFileLayout(good.data(), 19));
}

TEST(EffectFile, HandlesFromTheImageAndTheStreamReadTheSameInstancesAndTrailer)
{
    testsupport::FakeEmitterSetScope fake;
    testsupport::RecordingAllocator allocator;
    const std::vector<uint8_t> bytes = testsupport::BuildEffectFile(TwoInstances());
    qmgl::CEffectFile* file = Load(bytes, &allocator);
    ASSERT_NE(file, nullptr);
    testsupport::FakeEffectHandle* fromImage =
        testsupport::FakeEffectHandle::FromImage(file->GetImage(), file->GetImageSize(), &allocator, nullptr);
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    testsupport::FakeEffectHandle* fromStream = testsupport::FakeEffectHandle::FromStream(&stream, &allocator, nullptr);
    ASSERT_NE(fromImage, nullptr);
    ASSERT_NE(fromStream, nullptr);
    for (testsupport::FakeEffectHandle* handle : {fromImage, fromStream}) {
        ASSERT_EQ(handle->Count(), 2u);
        for (uint32_t i = 0; i < 2; ++i) {
            EXPECT_EQ(handle->Instance(i).Timing().duration, static_cast<float>(i + 1));
            auto* object = static_cast<testsupport::FakeEffectObject*>(handle->Instance(i).GetObject(0));
            EXPECT_EQ(object->tag, i + 1);
            EXPECT_EQ(object->payload, (std::vector<uint8_t>{1, 2, 3}));
        }
        ASSERT_TRUE(handle->hasTrailer);
        float last;
        std::memcpy(&last, handle->trailer + 28, 4);
        EXPECT_EQ(last, 8.0f);
    }
    // A handle built from another copies its instances.
    testsupport::FakeEffectHandle* copy = testsupport::FakeEffectHandle::FromTemplate(*fromImage, &allocator, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<testsupport::FakeEffectObject*>(copy->Instance(1).GetObject(0))->tag, 2u);

    testsupport::FakeEffectObject::Log().clear();
    fromImage->Release();
    // Release order: every draw context first, then per instance the emitter
    // unbind, the detach, the shape request and the objects.
    EXPECT_EQ(testsupport::FakeEffectObject::Log(),
              (std::vector<std::string>{"1:BindDrawContext(null)", "2:BindDrawContext(null)", "1:HandleMessage",
                                        "1:AttachToSystem(null)", "1:HandleMessage", "1:Destroy", "2:HandleMessage",
                                        "2:AttachToSystem(null)", "2:HandleMessage", "2:Destroy"}));
    fromStream->Release();
    copy->Release();
    file->ReleaseReference();
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(EffectFile, HandleBuildersRefuseDamagedFilesAndReleaseWhatTheyMade)
{
    testsupport::FakeEmitterSetScope fake;
    testsupport::RecordingAllocator allocator;
    const std::vector<uint8_t> good = testsupport::BuildEffectFile(TwoInstances());
    auto patched = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    const uint32_t second = [&] {
        uint32_t offset;
        std::memcpy(&offset, good.data() + 24, 4);
        return offset;
    }();
    std::vector<uint8_t> noTrailer = good;
    noTrailer.resize(good.size() - 32);
    const uint32_t shortSize = static_cast<uint32_t>(noTrailer.size());
    std::memcpy(noTrailer.data() + 8, &shortSize, 4);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"count 0", patched(16, 0)},
        {"first offset inside the table", patched(20, 20)},
        {"first offset beyond the size", patched(20, 0x7FFFFFFF)},
        // The second instance's object count claims more than the file holds.
        {"object count beyond the file", patched(second + 80, 200)},
        {"trailer flag without a trailer", noTrailer},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(testsupport::FakeEffectHandle::FromImage(c.bytes.data(), c.bytes.size(), &allocator, nullptr),
                  nullptr)
            << c.name;
        EXPECT_EQ(allocator.LiveCount(), 0) << c.name;
        qmgl::CByteArrayInputStream stream;
        stream.Open(c.bytes.data(), 0, c.bytes.size());
        EXPECT_EQ(testsupport::FakeEffectHandle::FromStream(&stream, &allocator, nullptr), nullptr) << c.name;
        EXPECT_EQ(allocator.LiveCount(), 0) << c.name;
    }
}

}  // namespace

#include "qmgl/sound/sound_stream_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "host/os/file/file.h"
#include "host/os/file/virtual_drive.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/file_system.h"
#include "qmgl/core/resource.h"
#include "qmgl/sound/sound_file_calls.h"
#include "support/temp_directory.h"

namespace qmgl {
namespace {

using namespace qmsl;

// A resource that embeds a resource stream file, as the sound stream
// resource does; Destroy records that it ran and closes the file.
class StreamOwner final : public CSafeResource {
public:
    StreamOwner() : file(this) {}
    void Destroy() override
    {
        destroyed.store(true);
        file.Close(nullptr);
    }
    CSoundResourceStreamFile file;
    std::atomic<bool> destroyed{false};
};

class SoundStreamFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        contextBlock.resize(1u << 20);
        S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = kFileSystemHddThread;
        params.fileSystem.fileCount = 8;
        params.fileSystem.mountCount = 1;
        context = CEngineContext::Create(contextBlock.data(), contextBlock.size(), &params);
        ASSERT_NE(context, nullptr);
        char folder[4096] = {};
        ASSERT_TRUE(host::os::HostToVirtualPath(temp.Path().c_str(), folder, sizeof(folder)));
        ASSERT_EQ(context->GetFileSystem()->Mount(folder, "RES:"), 0);
        temp.Write("a.bin", "0123456789abcdef");
    }
    void TearDown() override
    {
        if (context != nullptr)
            CSafeResource::Release(context);
    }
    CFileSystem* Fs() { return context->GetFileSystem(); }

    testsupport::TempDirectory temp;
    std::vector<uint8_t> contextBlock;
    CEngineContext* context = nullptr;
};

TEST(SoundStreamFileErrors, FileSystemResultsMapToWindowsErrors)
{
    struct Case {
        int32_t result;
        uint32_t error;
    };
    const Case cases[] = {{0, 0}, {-34, 183}, {-26, 2}, {-24, 18}, {-5, 4}, {-1, 160},
                          {-16, 1359}, {-99, 1359}};
    for (const Case& c : cases)
        EXPECT_EQ(SoundFileErrorNumber(c.result), c.error) << c.result;
}

TEST(SoundStreamFileErrors, WithoutAFileSystemNothingOpens)
{
    CSoundStreamFile file;
    EXPECT_EQ(file.Open("RES:a.bin", nullptr), kStrFileNoFileSystem);
    EXPECT_EQ(file.OpenWide(u"RES:a.bin", nullptr), kStrFileNotSupported);
    EXPECT_EQ(file.GetStatus(), kStrFileStatusNone);
    EXPECT_EQ(file.SetRequestClass(0, 0), kStrFileUnsupportedControl);
    const uint8_t data[4] = {1, 2, 3, 4};
    ASSERT_EQ(file.OpenMemory(data, sizeof(data), nullptr), kStrFileOk);
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.SetRequestClass(3, 0), kStrFileOk);  // a memory file takes any class
    uint8_t out[4] = {};
    EXPECT_EQ(file.Read(out, 4, 0, nullptr), kStrFileOk);
    EXPECT_EQ(file.Read(out, 1, 4, nullptr), kStrFileBadArgument);
}

TEST_F(SoundStreamFileTest, OpensReadsAndMapsFailures)
{
    CSoundStreamFile file;
    uint32_t error = 99;
    ASSERT_EQ(file.Open("RES:a.bin", &error), kStrFileOk);
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(file.GetSize(), 16u);
    EXPECT_EQ(file.GetMediaKind(), kMediaFixed);
    EXPECT_EQ(file.GetStatus(), kStrFileStatusIdle);
    char buffer[6] = {};
    EXPECT_EQ(file.Read(buffer, 6, 10, nullptr), kStrFileOk);
    EXPECT_EQ(std::string(buffer, 6), "abcdef");
    EXPECT_EQ(file.Read(buffer, 6, 11, nullptr), kStrFileReadFailed);  // short
    EXPECT_EQ(file.OpenMemory(buffer, 1, nullptr), kStrFileAlreadyOpen);
    EXPECT_EQ(file.Close(nullptr), kStrFileOk);
    EXPECT_FALSE(file.IsOpen());

    EXPECT_EQ(file.Open("RES:missing.bin", &error), kStrFileOpenFailed);
    EXPECT_EQ(error, 2u);
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(SoundStreamFileTest, SubFileReadsItsRangeOfTheParent)
{
    CSoundStreamFile parent;
    ASSERT_EQ(parent.Open("RES:a.bin", nullptr), kStrFileOk);
    CSoundStreamFile sub;
    ASSERT_EQ(sub.OpenSubFile(parent.GetAsyncHandle(), 4, 6, 1, 2, nullptr), kStrFileOk);
    EXPECT_EQ(sub.GetSize(), 6u);
    EXPECT_EQ(sub.GetMediaKind(), kMediaFixed);
    char buffer[6] = {};
    EXPECT_EQ(sub.Read(buffer, 6, 0, nullptr), kStrFileOk);
    EXPECT_EQ(std::string(buffer, 6), "456789");
    EXPECT_EQ(sub.Read(buffer, 1, 6, nullptr), kStrFileReadFailed);  // outside the range
    CSoundStreamFile bad;
    uint32_t error = 0;
    EXPECT_EQ(bad.OpenSubFile(12345, 0, 1, 1, 2, &error), kStrFileOpenFailed);
    EXPECT_EQ(error, 1359u);
    sub.Close(nullptr);
    parent.Close(nullptr);
}

TEST_F(SoundStreamFileTest, RequestClassCodesSelectTheFileSystemClasses)
{
    CSoundStreamFile file;
    ASSERT_EQ(file.Open("RES:a.bin", nullptr), kStrFileOk);
    const int32_t classes[] = {0, 4, 5, 6, 7};
    for (int32_t code = 0; code < 5; ++code) {
        EXPECT_EQ(file.SetRequestClass(code, 0), kStrFileOk) << code;
        EXPECT_EQ(Fs()->GetPriority(file.GetAsyncHandle()), classes[code]) << code;
    }
    EXPECT_EQ(file.SetRequestClass(5, 0), kStrFileBadArgument);
    EXPECT_EQ(file.SetRequestClass(-1, 0), kStrFileBadArgument);
    file.Close(nullptr);
}

TEST_F(SoundStreamFileTest, HandleStatesTranslate)
{
    uint64_t handle = 0;
    ASSERT_EQ(Fs()->Open("RES:a.bin", 1, 5, &handle, nullptr, false), 0);
    // A ready handle is idle; a handle number that is not live reports so.
    EXPECT_EQ(SoundFileGetHandleStatus(Fs(), handle), kSoundHandleIdle);
    int32_t result = 77;
    EXPECT_EQ(SoundFileGetHandleState(Fs(), handle, &result), kSoundHandleIdle);
    EXPECT_EQ(result, 77);
    EXPECT_EQ(SoundFileGetHandleStatus(Fs(), handle + 1), kSoundHandleNotLive);
    EXPECT_EQ(SoundFileAcknowledgeHandle(Fs(), handle), 0);
    EXPECT_EQ(SoundFileSetHandleClass(Fs(), handle, 6), 0);
    EXPECT_EQ(Fs()->GetPriority(handle), 6);
    EXPECT_EQ(SoundFileCloseHandle(Fs(), handle), 0);
    EXPECT_EQ(SoundFileGetHandleStatus(Fs(), handle), kSoundHandleNotLive);

    // A stream file on a dead handle reports no state rather than busy.
    CSoundStreamFile file;
    ASSERT_EQ(file.Open("RES:a.bin", nullptr), kStrFileOk);
    const uint64_t held = file.GetAsyncHandle();
    ASSERT_EQ(Fs()->CloseAndWait(held), 0);
    EXPECT_EQ(file.GetStatus(), kStrFileStatusNone);
}

// A read that fails leaves the handle in its failed state until the failure
// is acknowledged.
TEST_F(SoundStreamFileTest, FailedRequestIsUncollectedUntilAcknowledged)
{
    CSoundStreamFile file;
    ASSERT_EQ(file.Open("RES:a.bin", nullptr), kStrFileOk);
    const uint64_t handle = file.GetAsyncHandle();
    ASSERT_EQ(host::os::TruncateFile(temp.At("a.bin").c_str(), 4), 0u);
    char buffer[4] = {};
    EXPECT_EQ(file.Read(buffer, 4, 8, nullptr), kStrFileReadFailed);
    int32_t result = 0;
    EXPECT_EQ(SoundFileGetHandleState(Fs(), handle, &result), kSoundHandleUncollected);
    EXPECT_LT(result, 0);
    EXPECT_EQ(SoundFileGetHandleStatus(Fs(), handle), kSoundHandleEndedWithError);
    EXPECT_EQ(file.GetStatus(), kStrFileStatusFailed);
    EXPECT_EQ(SoundFileAcknowledgeHandle(Fs(), handle), 0);
    EXPECT_EQ(SoundFileGetHandleStatus(Fs(), handle), kSoundHandleIdle);
    file.Close(nullptr);
}

TEST_F(SoundStreamFileTest, AdoptedHandlesAreDetachedNotClosed)
{
    uint64_t handle = 0;
    ASSERT_EQ(Fs()->Open("RES:a.bin", 1, 5, &handle, nullptr, false), 0);
    CSoundStreamFile file;
    EXPECT_EQ(file.AdoptHandle(0), kStrFileBadArgument);
    ASSERT_EQ(file.AdoptHandle(handle), kStrFileOk);
    EXPECT_EQ(file.GetSize(), 16u);
    EXPECT_EQ(file.AdoptHandle(handle), kStrFileBadArgument);  // one is held
    EXPECT_EQ(file.DetachHandle(), handle);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(SoundFileGetHandleStatus(Fs(), handle), kSoundHandleIdle);  // still open
    CSoundStreamFile opened;
    ASSERT_EQ(opened.Open("RES:a.bin", nullptr), kStrFileOk);
    EXPECT_EQ(opened.DetachHandle(), 0u);  // not adopted: stays
    EXPECT_TRUE(opened.IsOpen());
    opened.Close(nullptr);
    Fs()->CloseAndWait(handle);
}

// The owner's last outside reference goes while the read is on the drive
// thread; the read's own use keeps the owner until the read ends.
StreamOwner* g_owner = nullptr;
std::atomic<bool> g_destroyedDuringRead{true};

void DropOwnerDuringRead(int64_t, uint64_t, uint64_t)
{
    if (g_owner == nullptr)
        return;
    StreamOwner* owner = g_owner;
    g_owner = nullptr;
    CSafeResource::Release(owner);
    g_destroyedDuringRead.store(owner->destroyed.load());
}

TEST_F(SoundStreamFileTest, ResourceFileKeepsItsOwnerWhileReading)
{
    StreamOwner owner;
    owner.SetReferenceCount(1);
    ASSERT_EQ(owner.file.Open("RES:a.bin", nullptr), kStrFileOk);
    g_owner = &owner;
    const host::os::FileReadHook old = host::os::SetFileReadHook(&DropOwnerDuringRead);
    char buffer[4] = {};
    EXPECT_EQ(owner.file.Read(buffer, 4, 0, nullptr), kStrFileOk);
    host::os::SetFileReadHook(old);
    EXPECT_FALSE(g_destroyedDuringRead.load());
    EXPECT_TRUE(owner.destroyed.load());  // the read's end let it go
    EXPECT_EQ(std::string(buffer, 4), "0123");
}

}  // namespace
}  // namespace qmgl

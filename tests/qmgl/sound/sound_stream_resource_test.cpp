// Sound stream resources whose streams are read through the engine file
// system: opened by path, or through a handle the caller opened.
#include "qmgl/sound/sound_stream_resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/audio/device_system.h"
#include "host/os/file/virtual_drive.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/file/file_system.h"
#include "qmgl/sound/sound_device_resource.h"
#include "qmgl/sound/sound_file_calls.h"
#include "support/sound/audio_writer.h"
#include "support/recording_allocator.h"
#include "support/temp_directory.h"

namespace qmgl {
namespace {

class SoundStreamResourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::audio::ResetAudioSystem();
        host::audio::SetManualPasses(true);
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
        container = testsupport::StreamContainer({'s', 't', 'r', 'e', 'a', 'm', '!', '!'});
        temp.Write("voice.l1g", std::string(container.begin(), container.end()));
        device = CSoundDeviceResource::CreateSoundDevice(0, QmslSoundDeviceDesc{}, &allocator);
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override
    {
        if (device != nullptr)
            CSafeResource::Release(device);
        EXPECT_EQ(allocator.LiveCount(), 0);
        if (context != nullptr)
            CSafeResource::Release(context);
    }
    CFileSystem* Fs() { return context->GetFileSystem(); }
    // The container's bytes as the input stream the resource reads its
    // header from.
    bool OpenInput(CByteArrayInputStream* in)
    {
        return in->Open(container.data(), 0, container.size());
    }
    std::string ReadStream(CSoundStreamResource* r)
    {
        char bytes[8] = {};
        EXPECT_EQ(r->File()->Read(bytes, 8, 28, nullptr), qmsl::kStrFileOk);
        return std::string(bytes, 8);
    }

    testsupport::TempDirectory temp;
    testsupport::RecordingAllocator allocator;
    std::vector<uint8_t> contextBlock;
    CEngineContext* context = nullptr;
    CSoundDeviceResource* device = nullptr;
    std::vector<uint8_t> container;
};

TEST_F(SoundStreamResourceTest, PathKeepsTheHeaderAndReadsTheStreamFromTheFile)
{
    int owner = 0;
    for (void* openContext : {static_cast<void*>(nullptr), static_cast<void*>(&owner)}) {
        CByteArrayInputStream in;
        ASSERT_TRUE(OpenInput(&in));
        CSoundStreamResource* r =
            CSoundStreamResource::CreateStreamFromPath(device, &in, "RES:voice.l1g", openContext,
                                                       &allocator);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->KeptBytes(), 28u);
        EXPECT_EQ(r->Header()[20], 1u);
        EXPECT_TRUE(r->File()->IsOpen());
        EXPECT_FALSE(r->File()->IsMemory());
        EXPECT_EQ(r->File()->GetSize(), container.size());
        EXPECT_EQ(ReadStream(r), "stream!!");
        CSafeResource::Release(r);
    }
    CByteArrayInputStream in;
    ASSERT_TRUE(OpenInput(&in));
    EXPECT_EQ(CSoundStreamResource::CreateStreamFromPath(device, &in, "RES:missing.l1g", nullptr,
                                                         &allocator),
              nullptr);
    ASSERT_TRUE(OpenInput(&in));
    EXPECT_EQ(CSoundStreamResource::CreateStreamFromPath(device, &in, nullptr, nullptr,
                                                         &allocator),
              nullptr);
    EXPECT_EQ(allocator.LiveCount(), 1);  // the device alone
}

TEST_F(SoundStreamResourceTest, AdoptedHandleIsUsedButLeftOpen)
{
    uint64_t handle = 0;
    ASSERT_EQ(Fs()->Open("RES:voice.l1g", 1, 5, &handle, nullptr, false), 0);
    CByteArrayInputStream in;
    ASSERT_TRUE(OpenInput(&in));
    CSoundStreamResource* r =
        CSoundStreamResource::CreateStreamFromHandle(device, &in, handle, &allocator);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->KeptBytes(), 28u);
    EXPECT_EQ(r->File()->GetAsyncHandle(), handle);
    EXPECT_EQ(ReadStream(r), "stream!!");
    CSafeResource::Release(r);
    EXPECT_EQ(SoundFileGetHandleStatus(Fs(), handle), kSoundHandleIdle);  // still open
    Fs()->CloseAndWait(handle);

    // Handle 0: the whole container is kept and read from the copy.
    ASSERT_TRUE(OpenInput(&in));
    r = CSoundStreamResource::CreateStreamFromHandle(device, &in, 0, &allocator);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->KeptBytes(), container.size());
    EXPECT_TRUE(r->File()->IsMemory());
    EXPECT_EQ(ReadStream(r), "stream!!");
    CSafeResource::Release(r);
}

}  // namespace
}  // namespace qmgl

// Stream sets: the 32-byte header read by loader 1, handed to the stream-set
// manager, parsed into the engine stream set on its pass, and destroyed
// there once the library has let go. The manager runs in manual mode, so
// each pass is one RunPass call.
#include "sound/bgm/streamset_resource_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qmgl/sound/sound_stream_resource.h"
#include "sound/bgm/streamset_data_resource.h"
#include "../sound_rig.h"
#include "support/seed_corpus.h"

namespace soundtest {
namespace {

using Sound::StreamsetDataResource;
using Sound::StreamsetResourceManager;

std::vector<uint8_t> StreamBytes()
{
    return {'m', 'u', 's', 'i', 'c', '!', '!', '!', 1, 2, 3, 4, 5, 6, 7, 8};
}

class StreamsetTest : public SoundFixture {
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        Sound::InitializeSoundSystem();
        device = SoundSys()->GetDevice();
        ASSERT_NE(device, nullptr);
        manager = StreamsetResourceManager::Create(context, StreamsetResourceManager::Mode::kManual);
        ASSERT_NE(manager, nullptr);
        handleBaseline = System::get_file_handle_allocator()->GetAllocationCount();
        setBaseline = System::get_streamset_allocator()->GetAllocationCount();
    }
    void TearDown() override
    {
        StreamsetResourceManager::Destroy();
        SoundFixture::TearDown();
    }

    void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        temp.Write(name, std::string(bytes.begin(), bytes.end()));
    }
    // A stream set of `name`, its header read and handed to the manager.
    StreamsetDataResource* Load(const std::string& name)
    {
        auto* r = System::NewResource<StreamsetDataResource>(("RES:/" + name).c_str(), device);
        EXPECT_NE(r, nullptr);
        EXPECT_TRUE(second->Queue(r));
        LoadAll();
        return r;
    }
    StreamsetDataResource* LoadGood(const std::string& name)
    {
        WriteFile(name, testsupport::StreamContainer(StreamBytes()));
        return Load(name);
    }
    uint64_t LiveHandles() { return System::get_file_handle_allocator()->GetAllocationCount() - handleBaseline; }
    uint64_t LiveSets() { return System::get_streamset_allocator()->GetAllocationCount() - setBaseline; }

    qmgl::CSoundDeviceResource* device = nullptr;
    StreamsetResourceManager* manager = nullptr;
    uint64_t handleBaseline = 0;
    uint64_t setBaseline = 0;
};

TEST_F(StreamsetTest, LoadedHeaderIsParsedOnThePassAndReleasedLater)
{
    StreamsetDataResource* r = LoadGood("a.g1l");
    EXPECT_EQ(manager->CountSetups(), 1);
    EXPECT_EQ(r->GetStreamSet(), nullptr);  // nothing is built on the loader's side
    manager->RunPass();
    ASSERT_NE(r->GetStreamSet(), nullptr);
    EXPECT_EQ(manager->CountSetups(), 0);
    EXPECT_EQ(r->image, nullptr);  // the header copy went with the parse
    EXPECT_EQ(r->GetStreamSet()->KeptBytes(), 28u);
    char bytes[8] = {};
    EXPECT_EQ(r->GetStreamSet()->File()->Read(bytes, 8, 28, nullptr), qmsl::kStrFileOk);
    EXPECT_EQ(std::string(bytes, 8), "music!!!");
    EXPECT_EQ(LiveSets(), 1u);

    Release(r);
    EXPECT_EQ(manager->CountDestroys(), 1);
    EXPECT_EQ(LiveHandles(), 1u);  // the last release only queued it
    manager->RunPass();
    EXPECT_EQ(manager->CountDestroys(), 0);
    EXPECT_EQ(LiveHandles(), 0u);
    EXPECT_EQ(LiveSets(), 0u);
}

TEST_F(StreamsetTest, SetStillHeldByTheLibraryIsDestroyedOnlyAfterItLetsGo)
{
    StreamsetDataResource* r = LoadGood("a.g1l");
    manager->RunPass();
    qmgl::CSoundStreamResource* set = r->GetStreamSet();
    ASSERT_NE(set, nullptr);
    qmgl::CSafeResource::AddRef(set);  // the library plays from it
    Release(r);
    for (int pass = 0; pass < 3; ++pass)
        manager->RunPass();
    EXPECT_EQ(manager->CountDestroys(), 1);
    EXPECT_EQ(LiveHandles(), 1u);
    qmgl::CSafeResource::Release(set);  // count 1: only the resource holds it
    manager->RunPass();
    EXPECT_EQ(manager->CountDestroys(), 0);
    EXPECT_EQ(LiveHandles(), 0u);
    EXPECT_EQ(LiveSets(), 0u);
}

TEST_F(StreamsetTest, PassWithAPendingDestroyRunsNoParse)
{
    StreamsetDataResource* old = LoadGood("old.g1l");
    manager->RunPass();
    qmgl::CSoundStreamResource* held = old->GetStreamSet();
    ASSERT_NE(held, nullptr);
    qmgl::CSafeResource::AddRef(held);
    Release(old);  // a fade-out still playing
    StreamsetDataResource* next = LoadGood("next.g1l");
    const uint64_t parses = manager->GetParseCount();
    manager->RunPass();
    manager->RunPass();
    EXPECT_EQ(manager->GetParseCount(), parses);
    EXPECT_EQ(next->GetStreamSet(), nullptr);
    qmgl::CSafeResource::Release(held);
    manager->RunPass();  // destroys the old one; still no parse in this pass
    EXPECT_EQ(manager->CountDestroys(), 0);
    EXPECT_EQ(manager->GetParseCount(), parses);
    manager->RunPass();
    EXPECT_NE(next->GetStreamSet(), nullptr);
    Release(next);
    manager->RunPass();
}

TEST_F(StreamsetTest, BadHeadersAreRetriedAndOverlongHeadersRefused)
{
    WriteFile("bad.g1l", testsupport::StreamContainer(StreamBytes(), 28, "XL1G"));
    StreamsetDataResource* bad = Load("bad.g1l");
    for (int pass = 1; pass <= 3; ++pass) {
        manager->RunPass();
        EXPECT_EQ(manager->GetParseCount(), static_cast<uint64_t>(pass));
        EXPECT_EQ(manager->CountSetups(), 1);
        EXPECT_NE(bad->image, nullptr);  // kept for the next attempt
    }
    EXPECT_EQ(bad->GetStreamSet(), nullptr);
    Release(bad);
    manager->RunPass();  // the queue's reference keeps it alive
    EXPECT_EQ(manager->CountSetups(), 1);

    // A header that fills the 32 bytes is used; one beyond them is refused
    // once: it leaves the queue, not ready, its bytes freed.
    WriteFile("full.g1l", testsupport::StreamContainer(StreamBytes(), 32));
    WriteFile("long.g1l", testsupport::StreamContainer(StreamBytes(), 40));
    StreamsetDataResource* full = Load("full.g1l");
    StreamsetDataResource* longer = Load("long.g1l");
    manager->RunPass();
    EXPECT_NE(full->GetStreamSet(), nullptr);
    EXPECT_EQ(longer->GetStreamSet(), nullptr);
    EXPECT_EQ(longer->image, nullptr);
    EXPECT_EQ(manager->CountSetups(), 1);  // the bad one alone
    EXPECT_EQ(manager->SetupAt(0), bad);
    manager->RunPass();
    EXPECT_EQ(longer->GetStreamSet(), nullptr);
    Release(full);
    Release(longer);
    manager->RunPass();
}

TEST_F(StreamsetTest, HeaderLengthIsClampedToTheBytesHeld)
{
    struct Case {
        const char* name;
        uint32_t total;
        uint32_t header;
        uint64_t held;
        uint64_t expected;
    };
    const Case cases[] = {
        {"total beyond the bytes held", 0x7FFFFFFF, 28, 32, 32},
        {"small container", 30, 28, 32, 30},
        {"header fills the read", 64, 32, 32, 32},
        {"header beyond the read", 64, 33, 32, 0},
        {"header beyond a short image", 64, 28, 20, 0},
        {"no size words", 64, 28, 15, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(32, 0);
        for (int i = 0; i < 4; ++i) {
            bytes[8 + i] = static_cast<uint8_t>(c.total >> (8 * i));
            bytes[12 + i] = static_cast<uint8_t>(c.header >> (8 * i));
        }
        EXPECT_EQ(Sound::StreamsetHeaderLength(bytes.data(), c.held), c.expected) << c.name;
    }
    EXPECT_EQ(Sound::StreamsetHeaderLength(nullptr, 32), 0u);
}

TEST_F(StreamsetTest, SetupQueuedDuringAPassLandsBehindTheOnesProcessed)
{
    WriteFile("bad.g1l", testsupport::StreamContainer(StreamBytes(), 28, "XL1G"));
    StreamsetDataResource* first = Load("bad.g1l");
    StreamsetDataResource* second = Load("bad.g1l");
    WriteFile("late.g1l", testsupport::StreamContainer(StreamBytes()));
    auto* late = System::NewResource<StreamsetDataResource>("RES:/late.g1l", device);
    struct Hook {
        StreamsetResourceManager* manager;
        StreamsetDataResource* late;
    } hook{manager, late};
    manager->SetPassHook([](void* argument) {
        auto* h = static_cast<Hook*>(argument);
        h->manager->QueueSetup(h->late);
    }, &hook);
    manager->RunPass();
    manager->SetPassHook(nullptr, nullptr);
    ASSERT_EQ(manager->CountSetups(), 3);
    EXPECT_EQ(manager->SetupAt(0), first);
    EXPECT_EQ(manager->SetupAt(1), second);
    EXPECT_EQ(manager->SetupAt(2), late);
    Release(first);
    Release(second);
    Release(late);
}

TEST_F(StreamsetTest, ShutdownDestroysQueuedSetupsUnparsed)
{
    StreamsetDataResource* a = LoadGood("a.g1l");
    StreamsetDataResource* b = LoadGood("b.g1l");
    Release(a);
    Release(b);  // only the queue holds them
    EXPECT_EQ(LiveHandles(), 2u);
    StreamsetResourceManager::Destroy();
    EXPECT_EQ(StreamsetResourceManager::GetInstance(), nullptr);
    EXPECT_EQ(LiveHandles(), 0u);
    EXPECT_EQ(LiveSets(), 0u);  // nothing was parsed
}

TEST_F(StreamsetTest, ShutdownGivesUpOnASetTheLibraryKeeps)
{
    StreamsetDataResource* r = LoadGood("a.g1l");
    manager->RunPass();
    qmgl::CSoundStreamResource* set = r->GetStreamSet();
    ASSERT_NE(set, nullptr);
    qmgl::CSafeResource::AddRef(set);
    Release(r);
    StreamsetResourceManager::Destroy();  // returns, leaving the set
    EXPECT_EQ(LiveHandles(), 1u);
    // Without a manager a last release destroys at once.
    qmgl::CSafeResource::Release(set);
    r->DestroyInPlace();
    EXPECT_EQ(LiveHandles(), 0u);
    StreamsetDataResource* late = System::NewResource<StreamsetDataResource>("RES:/a.g1l", device);
    Release(late);
    EXPECT_EQ(LiveHandles(), 0u);
    EXPECT_EQ(LiveSets(), 0u);
}

TEST_F(StreamsetTest, ThreadBuildsAQueuedStreamSet)
{
    StreamsetResourceManager::Destroy();
    manager = StreamsetResourceManager::Create(context);
    ASSERT_NE(manager, nullptr);
    StreamsetDataResource* r = LoadGood("a.g1l");
    // Shutdown joins the thread; until then the set may or may not be
    // built, after it the resource is destroyed either way.
    Release(r);
    StreamsetResourceManager::Destroy();
    EXPECT_EQ(LiveHandles(), 0u);
    EXPECT_EQ(LiveSets(), 0u);
}

TEST_F(StreamsetTest, SeedCorpus)
{
    testsupport::CheckOrWriteSeedCorpus(
        "streamset_header",
        {{"plain", testsupport::StreamContainer(StreamBytes())},
         {"full_header", testsupport::StreamContainer(StreamBytes(), 32)},
         {"long_header", testsupport::StreamContainer(StreamBytes(), 40)},
         {"bad_magic", testsupport::StreamContainer(StreamBytes(), 28, "XL1G")}});
}

}  // namespace
}  // namespace soundtest

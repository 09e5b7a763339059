#include "system/resource/resource_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "../loader_fixture.h"
#include "host/os/debug_output.h"
#include "support/recording_allocator.h"
#include "system/resource/file/file_backed_resource.h"

namespace {

using qmtest::LoaderFixture;
using qmtest::RawResource;
using qmtest::SchedulerGate;

class ResourceLoaderTest : public LoaderFixture {
protected:
    // Releases the references and runs the data side until they are gone.
    void Drop(std::initializer_list<qmgl::CSafeResource*> resources)
    {
        for (qmgl::CSafeResource* resource : resources)
            Release(resource);
        while (queue->CountDataDestroys() != 0)
            queue->ProcessData();
    }
};

TEST_F(ResourceLoaderTest, FilesArriveWholeOrTheResourceFails)
{
    const std::vector<uint8_t> bytes = Pattern(200000, 5);  // beyond one staging buffer
    temp.Write("stage/a.bin", bytes);
    temp.Write("empty.bin", std::vector<uint8_t>{});
    const std::string tooLong = "RES:/" + std::string(System::kFileDataPathLength, 'p');
    struct Case {
        const char* what;
        std::string path;
        bool ranged;
        uint64_t offset;
        uint64_t size;
        bool nulTerminate;
        bool loaded;
    };
    const Case cases[] = {
        {"whole file", "RES:/stage/a.bin", false, 0, 0, false, true},
        {"with terminator", "RES:/stage/a.bin", false, 0, 0, true, true},
        {"range from an offset", "RES:/stage/a.bin", true, 1000, 150000, false, true},
        {"range to the last byte", "RES:/stage/a.bin", true, 199990, 10, true, true},
        {"empty file", "RES:/empty.bin", false, 0, 0, false, true},
        {"missing file", "RES:/stage/none.bin", false, 0, 0, false, false},
        {"missing file with range", "RES:/stage/none.bin", true, 0, 32, false, false},
        {"range past the end", "RES:/stage/a.bin", true, 199990, 11, false, false},
        {"offset past the end", "RES:/stage/a.bin", true, 300000, 4, false, false},
        {"path too long", tooLong, false, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        RawResource* resource = MakeRaw("RES:/unused");
        ASSERT_NE(resource, nullptr);
        if (c.ranged)
            resource->Initialize(c.path.c_str(), c.offset, c.size);
        else
            resource->Initialize(c.path.c_str());
        resource->nulTerminate = c.nulTerminate;
        ASSERT_TRUE(first->Queue(resource)) << c.what;
        LoadAll();

        EXPECT_TRUE(resource->IsSetUp()) << c.what;
        EXPECT_EQ(resource->IsFailed(), !c.loaded) << c.what;
        EXPECT_EQ(resource->fileHandle, nullptr) << c.what;
        if (c.loaded) {
            const bool empty = c.path == "RES:/empty.bin";
            const uint64_t size = c.ranged ? c.size : empty ? 0 : bytes.size();
            ASSERT_EQ(resource->GetDataSize(), size) << c.what;
            ASSERT_NE(resource->GetData(), nullptr) << c.what;
            EXPECT_EQ(std::memcmp(resource->GetData(), bytes.data() + c.offset, size), 0) << c.what;
            if (c.nulTerminate) {
                EXPECT_EQ(resource->GetData()[size], 0) << c.what;
            }
            EXPECT_EQ(resource->imageAllocator, System::get_file_buffer_allocator()) << c.what;
        } else {
            EXPECT_EQ(resource->GetData(), nullptr) << c.what;
            EXPECT_EQ(resource->image, nullptr) << c.what;
        }
        Drop({resource});
    }
}

std::mutex g_reportLock;
std::string g_report;

void CaptureReport(const char* text)
{
    const std::lock_guard<std::mutex> locked(g_reportLock);
    g_report += text;
}

// The scheduler thread ends each load: its line says what arrived, or why
// nothing did, once per load.
TEST_F(ResourceLoaderTest, EachLoadSaysWhatArrivedOrWhyNot)
{
    temp.Write("boot/a.bin", Pattern(300, 2));
    struct Case {
        const char* what;
        const char* path;
        bool ranged;
        uint64_t offset;
        uint64_t size;
        const char* line;
    };
    const Case cases[] = {
        {"whole file", "RES:/boot/a.bin", false, 0, 0, "load: RES:/boot/a.bin (300 bytes)\n"},
        {"range", "RES:/boot/a.bin", true, 100, 50, "load: RES:/boot/a.bin (50 bytes at 100)\n"},
        {"missing file", "RES:/boot/report_none.bin", false, 0, 0,
         "load failed: RES:/boot/report_none.bin (not found)\n"},
        {"range past the end", "RES:/boot/a.bin", true, 290, 20,
         "load failed: RES:/boot/a.bin (shorter than asked)\n"},
    };
    for (const Case& c : cases) {
        RawResource* resource = MakeRaw("RES:/unused");
        ASSERT_NE(resource, nullptr);
        if (c.ranged)
            resource->Initialize(c.path, c.offset, c.size);
        else
            resource->Initialize(c.path);
        g_report.clear();
        const host::os::DebugOutputHook saved = host::os::SetDebugOutputHook(&CaptureReport);
        ASSERT_TRUE(first->Queue(resource)) << c.what;
        LoadAll();
        host::os::SetDebugOutputHook(saved);
        {
            const std::lock_guard<std::mutex> locked(g_reportLock);
            EXPECT_EQ(g_report, c.line) << c.what;
        }
        Drop({resource});
    }
}

TEST_F(ResourceLoaderTest, ImageComesFromTheChosenAllocator)
{
    temp.Write("a.bin", Pattern(64));
    testsupport::RecordingAllocator own;
    struct Case {
        const char* what;
        bool ownAllocator;
        bool smallBuffer;
        qmgl::IMemoryAllocator* expected;
    };
    const Case cases[] = {
        {"large buffers", false, false, System::get_file_buffer_allocator()},
        {"small buffers", false, true, System::get_file_buffer_alt_allocator()},
        {"own allocator", true, false, &own},
        {"own allocator wins", true, true, &own},
    };
    for (const Case& c : cases) {
        auto* resource = System::NewResource<RawResource>("RES:/a.bin", &own);
        ASSERT_NE(resource, nullptr);
        resource->ownAllocator = c.ownAllocator;
        resource->alignment = 256;
        ASSERT_TRUE(first->Queue(resource, c.smallBuffer));
        LoadAll();
        ASSERT_NE(resource->GetData(), nullptr) << c.what;
        EXPECT_EQ(resource->imageAllocator, c.expected) << c.what;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(resource->image) % 256, 0u) << c.what;
        Drop({resource});
    }
    // The default alignment still puts the image on a cache line.
    auto* plain = System::NewResource<RawResource>("RES:/a.bin", &own);
    ASSERT_NE(plain, nullptr);
    ASSERT_TRUE(first->Queue(plain));
    LoadAll();
    ASSERT_NE(plain->GetData(), nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(plain->image) % 64, 0u);
    Drop({plain});
    EXPECT_EQ(own.LiveCount(), 0);
}

TEST_F(ResourceLoaderTest, OneStartPerStepAndTheSecondLoaderGoesFirst)
{
    temp.Write("a.bin", Pattern(16));
    RawResource* a = MakeRaw("RES:/a.bin");
    RawResource* b = MakeRaw("RES:/a.bin");
    RawResource* s = MakeRaw("RES:/a.bin");
    ASSERT_TRUE(first->Queue(a));
    ASSERT_TRUE(first->Queue(b));
    ASSERT_TRUE(second->Queue(s));
    {
        SchedulerGate gate(second->GetScheduler());
        EXPECT_TRUE(first->Step(second));
        EXPECT_EQ(second->GetPendingCount(), 0);
        EXPECT_EQ(second->GetInFlightCount(), 1);
        EXPECT_EQ(first->GetPendingCount(), 2);
        // While the second loader's job is in flight the first starts nothing.
        EXPECT_TRUE(first->Step(second));
        EXPECT_TRUE(first->Step(second));
        EXPECT_EQ(first->GetPendingCount(), 2);
        EXPECT_EQ(first->GetInFlightCount(), 0);
    }
    second->GetScheduler()->Flush();
    EXPECT_EQ(second->GetInFlightCount(), 0);
    {
        SchedulerGate gate(first->GetScheduler());
        EXPECT_TRUE(first->Step(second));
        EXPECT_EQ(first->GetPendingCount(), 1);
        // The first loader starts its next job while the previous is in flight.
        EXPECT_TRUE(first->Step(second));
        EXPECT_EQ(first->GetPendingCount(), 0);
        EXPECT_EQ(first->GetInFlightCount(), 2);
        EXPECT_FALSE(first->Step(second));
    }
    Drain();
    EXPECT_EQ(first->GetInFlightCount(), 0);
    while (queue->CountDataSetups() != 0)
        queue->ProcessData();
    for (RawResource* r : {a, b, s})
        EXPECT_TRUE(r->IsSetUp() && !r->IsFailed());
    // The published pair steps the same way.
    EXPECT_EQ(System::ResourceLoader::Get(0), first);
    EXPECT_FALSE(System::ResourceLoader::Get(0)->Step());
    EXPECT_EQ(System::ResourceLoader::Get(2), nullptr);
    Drop({a, b, s});
}

TEST_F(ResourceLoaderTest, FailedImageAllocationIsRetriedAndHoldsTheJobsBehind)
{
    temp.Write("a.bin", Pattern(48));
    testsupport::RecordingAllocator own;
    auto* blocked = System::NewResource<RawResource>("RES:/a.bin", &own);
    RawResource* behind = MakeRaw("RES:/a.bin");
    ASSERT_NE(blocked, nullptr);
    blocked->ownAllocator = true;
    ASSERT_TRUE(first->Queue(blocked));
    ASSERT_TRUE(first->Queue(behind));

    own.FailNext(3);
    for (int step = 0; step < 3; ++step) {
        EXPECT_FALSE(first->Step(second)) << step;
        EXPECT_EQ(first->GetPendingCount(), 2) << step;
        EXPECT_EQ(first->GetInFlightCount(), 0) << step;
    }
    EXPECT_EQ(own.LiveCount(), 0);
    // Memory is back: the job starts, then the one behind it.
    EXPECT_TRUE(first->Step(second));
    EXPECT_EQ(first->GetPendingCount(), 1);
    LoadAll();
    EXPECT_TRUE(blocked->IsSetUp() && !blocked->IsFailed());
    EXPECT_TRUE(behind->IsSetUp() && !behind->IsFailed());
    EXPECT_EQ(std::memcmp(blocked->GetData(), Pattern(48).data(), 48), 0);
    Drop({blocked, behind});
    EXPECT_EQ(own.LiveCount(), 0);
}

TEST_F(ResourceLoaderTest, ARunningLoadIsNotStartedAgainAndARestartReplacesTheImage)
{
    temp.Write("a.bin", Pattern(40, 1));
    RawResource* resource = MakeRaw("RES:/a.bin");
    System::FileJobOperations const* operations = System::ResourceLoader::OperationsOf<RawResource>();
    qmgl::IMemoryAllocator* buffers = System::get_file_buffer_allocator();
    const int32_t baseline = buffers->GetAllocationCount();
    {
        SchedulerGate gate(first->GetScheduler());
        EXPECT_TRUE(operations->start(resource, first, false));
        // Its image and handle belong to the scheduler thread until it ends.
        EXPECT_FALSE(operations->start(resource, first, false));
    }
    first->GetScheduler()->Flush();
    EXPECT_EQ(buffers->GetAllocationCount(), baseline + 1);
    while (queue->CountDataSetups() != 0)
        queue->ProcessData();
    temp.Write("a.bin", Pattern(40, 2));
    EXPECT_TRUE(operations->start(resource, first, false));
    first->GetScheduler()->Flush();
    EXPECT_EQ(buffers->GetAllocationCount(), baseline + 1);
    while (queue->CountDataSetups() != 0)
        queue->ProcessData();
    ASSERT_NE(resource->GetData(), nullptr);
    EXPECT_EQ(std::memcmp(resource->GetData(), Pattern(40, 2).data(), 40), 0);
    Drop({resource});
    EXPECT_EQ(buffers->GetAllocationCount(), baseline);
}

TEST_F(ResourceLoaderTest, CancelAllSkipsTheSetupAndStillDrainsTheJobs)
{
    temp.Write("a.bin", Pattern(4000));
    RawResource* started[2] = {MakeRaw("RES:/a.bin"), MakeRaw("RES:/a.bin")};
    RawResource* pending = MakeRaw("RES:/a.bin");
    for (RawResource* r : started)
        ASSERT_TRUE(first->Queue(r));
    ASSERT_TRUE(first->Queue(pending));
    {
        SchedulerGate gate(first->GetScheduler());
        first->Step(second);
        first->Step(second);
        ASSERT_EQ(first->GetInFlightCount(), 2);
        first->CancelAll();
        EXPECT_EQ(first->GetPendingCount(), 0);
    }
    first->GetScheduler()->Flush();
    EXPECT_EQ(first->GetInFlightCount(), 0);
    EXPECT_EQ(queue->CountDataSetups(), 0);
    for (RawResource* r : started) {
        EXPECT_TRUE(r->IsCancelled());
        EXPECT_FALSE(r->IsSetUp());
        EXPECT_EQ(r->fileHandle, nullptr);
    }
    EXPECT_FALSE(pending->IsCancelled());
    queue->ProcessData();
    EXPECT_FALSE(pending->IsSetUp());
    Drop({started[0], started[1], pending});
}

TEST_F(ResourceLoaderTest, CancelJobsRemovesOnlyThatResourcesJobs)
{
    temp.Write("a.bin", Pattern(8));
    RawResource* keep1 = MakeRaw("RES:/a.bin");
    RawResource* gone = MakeRaw("RES:/a.bin");
    RawResource* keep2 = MakeRaw("RES:/a.bin");
    for (RawResource* r : {keep1, gone, keep2, gone})
        ASSERT_TRUE(first->Queue(r));
    first->CancelJobs(gone);
    EXPECT_TRUE(gone->IsCancelled());
    ASSERT_EQ(first->GetPendingCount(), 2);
    {
        SchedulerGate gate(first->GetScheduler());
        first->Step(second);
        EXPECT_TRUE(keep1->inFlight.load());
        EXPECT_FALSE(keep2->inFlight.load());
        first->Step(second);
        EXPECT_TRUE(keep2->inFlight.load());
    }
    LoadAll();
    EXPECT_TRUE(keep1->IsSetUp() && keep2->IsSetUp());
    EXPECT_FALSE(gone->IsSetUp());
    Drop({keep1, gone, keep2});
}

// What the set-up of a BuiltResource did, kept outside it: the resource is
// gone when the test reads it.
struct BuildLog {
    int32_t parses = 0;
    int32_t destroyed = 0;
};

// A graphics resource whose set-up builds a product, as a model package
// builds its buffers on the device: a product that outlives its resource
// leaks.
class BuiltResource final : public System::FileBackedResource<System::GraphicsResource> {
public:
    BuiltResource(const char* path, testsupport::RecordingAllocator* products, BuildLog* log)
        : FileBackedResource(path, products), m_log(log)
    {
    }
    ~BuiltResource() override
    {
        if (m_product != nullptr)
            m_allocator->Free(m_product);
        ++m_log->destroyed;
    }
    void Parse(System::GraphicsSetupContext* /*renderer*/) override
    {
        ++m_log->parses;
        if (TakeImage())
            m_product = m_allocator->Allocate(size + 1, &qmgl::kDefaultTag);
        FreeImage();
    }

private:
    BuildLog* m_log;
    void* m_product = nullptr;
};

// An owner lets go of its resource, without cancelling its load, at each
// point of that load: while its job waits, while its file is read, while it
// waits for its set-up. The resource and what its set-up built go once the
// render side has run, and the job queued behind it still loads. (A job that
// held no reference named a resource already queued for destruction, and its
// load built the products into an object nobody owned, or freed.)
TEST_F(ResourceLoaderTest, AnOwnerMayLetGoOfAQueuedResourceAtAnyPointOfItsLoad)
{
    temp.Write("model.bin", Pattern(3000));
    enum class Point { kJobPending, kFileRead, kSetupQueued };
    struct Case {
        const char* what;
        Point point;
        int32_t parses;  // a load under way still builds; a pending one never starts
    };
    const Case cases[] = {
        {"while its job is pending", Point::kJobPending, 0},
        {"while its file is read", Point::kFileRead, 1},
        {"while it waits for its set-up", Point::kSetupQueued, 1},
    };
    qmgl::IMemoryAllocator* handles = System::get_file_handle_allocator();
    qmgl::IMemoryAllocator* buffers = System::get_file_buffer_allocator();
    for (const Case& c : cases) {
        const int32_t handleBase = handles->GetAllocationCount();
        const int32_t bufferBase = buffers->GetAllocationCount();
        testsupport::RecordingAllocator products;
        BuildLog log;
        auto* resource = System::NewResource<BuiltResource>("RES:/model.bin", &products, &log);
        ASSERT_NE(resource, nullptr);
        RawResource* behind = MakeRaw("RES:/model.bin");
        ASSERT_TRUE(first->Queue(resource)) << c.what;
        ASSERT_TRUE(first->Queue(behind)) << c.what;
        switch (c.point) {
        case Point::kJobPending: {
            SchedulerGate gate(first->GetScheduler());
            Release(resource);
            // The job of a resource nobody holds is dropped: the step starts
            // the one behind it.
            first->Step(second);
            ASSERT_TRUE(behind->inFlight.load()) << c.what;
            ASSERT_EQ(first->GetInFlightCount(), 1) << c.what;
            break;
        }
        case Point::kFileRead: {
            SchedulerGate gate(first->GetScheduler());
            first->Step(second);
            ASSERT_EQ(first->GetInFlightCount(), 1) << c.what;
            Release(resource);
            break;
        }
        case Point::kSetupQueued:
            first->Step(second);
            Drain();
            ASSERT_EQ(queue->CountGraphicsSetups(), 1) << c.what;
            Release(resource);
            break;
        }
        LoadAll();
        for (int32_t pass = 0; pass < 4 * System::kGraphicsPassCount &&
                               queue->CountGraphicsSetups() + queue->CountGraphicsDestroys() != 0;
             ++pass)
            queue->ProcessGraphics(nullptr);
        EXPECT_EQ(queue->CountGraphicsSetups(), 0) << c.what;
        EXPECT_EQ(queue->CountGraphicsDestroys(), 0) << c.what;
        EXPECT_EQ(log.parses, c.parses) << c.what;
        EXPECT_EQ(log.destroyed, 1) << c.what;
        EXPECT_EQ(products.LiveCount(), 0) << c.what;
        EXPECT_TRUE(behind->IsSetUp() && !behind->IsFailed()) << c.what;
        Drop({behind});
        EXPECT_EQ(handles->GetAllocationCount(), handleBase) << c.what;
        EXPECT_EQ(buffers->GetAllocationCount(), bufferBase) << c.what;
    }
}

// The pending queue's references: a job cancelled, dropped by CancelAll or
// left when the loader goes gives its reference back, and the owner's
// release then destroys the resource.
TEST_F(ResourceLoaderTest, PendingJobsGiveTheirReferencesBackWhenTheyGo)
{
    temp.Write("a.bin", Pattern(8));
    qmgl::IMemoryAllocator* handles = System::get_file_handle_allocator();
    const int32_t handleBase = handles->GetAllocationCount();
    RawResource* cancelled = MakeRaw("RES:/a.bin");
    RawResource* all = MakeRaw("RES:/a.bin");
    RawResource* left = MakeRaw("RES:/a.bin");
    for (RawResource* r : {cancelled, cancelled, all})
        ASSERT_TRUE(first->Queue(r));
    ASSERT_TRUE(second->Queue(left));
    EXPECT_EQ(cancelled->GetReferenceCount(), 3);
    first->CancelJobs(cancelled);
    EXPECT_EQ(cancelled->GetReferenceCount(), 1);
    first->CancelAll();
    EXPECT_EQ(all->GetReferenceCount(), 1);
    EXPECT_EQ(left->GetReferenceCount(), 2);
    System::ResourceLoader::DestroyLoaders();
    EXPECT_EQ(left->GetReferenceCount(), 1);
    Drop({cancelled, all, left});
    ASSERT_TRUE(System::ResourceLoader::CreateLoaders(context));
    first = System::ResourceLoader::Get(0);
    second = System::ResourceLoader::Get(1);
    // The loaders' own blocks are back, the resources are not.
    EXPECT_EQ(handles->GetAllocationCount(), handleBase);
}

// Pending and running loads, and owners still holding their resources, when
// the application shuts down: the loaders drain, the resources go once
// their owners let go, and every arena gets its blocks back.
TEST_F(ResourceLoaderTest, ShutdownWithLoadsInFlightLeavesNothingBehind)
{
    temp.Write("a.bin", Pattern(70000));
    for (const bool cancelFirst : {true, false}) {
        System::ResourceLoader::DestroyLoaders();
        qmgl::IMemoryAllocator* const arenas[] = {
            System::get_file_handle_allocator(), System::get_file_buffer_allocator(),
            System::get_file_buffer_alt_allocator(), System::get_loadset_allocator()};
        int32_t baseline[4];
        for (int i = 0; i < 4; ++i)
            baseline[i] = arenas[i]->GetAllocationCount();

        ASSERT_TRUE(System::ResourceLoader::CreateLoaders(context));
        first = System::ResourceLoader::Get(0);
        second = System::ResourceLoader::Get(1);
        std::vector<RawResource*> owned;
        for (int i = 0; i < 5; ++i)
            owned.push_back(MakeRaw("RES:/a.bin"));
        owned.push_back(MakeRaw("RES:/missing.bin"));
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(first->Queue(owned[i], i % 2 == 1));
        for (int i = 4; i < 6; ++i)
            ASSERT_TRUE(second->Queue(owned[i]));
        {
            SchedulerGate firstGate(first->GetScheduler());
            SchedulerGate secondGate(second->GetScheduler());
            first->Step(nullptr);
            first->Step(nullptr);
            first->Step(second);
            ASSERT_EQ(first->GetInFlightCount(), 2);
            ASSERT_EQ(second->GetInFlightCount(), 1);
            if (cancelFirst) {
                first->CancelAll();
                second->CancelAll();
            }
        }
        // The render thread's order: the loaders (second first), then the queue.
        System::ResourceLoader::DestroyLoaders();
        EXPECT_EQ(System::ResourceLoader::Get(0), nullptr);
        queue->Flush();
        // Owners let go after the flush: each resource is destroyed on the spot.
        for (RawResource* r : owned)
            Release(r);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(arenas[i]->GetAllocationCount(), baseline[i]) << cancelFirst << " arena " << i;

        queue = System::ResourceSetupQueue::Create(context);
        ASSERT_NE(queue, nullptr);
        ASSERT_TRUE(System::ResourceLoader::CreateLoaders(context));
        first = System::ResourceLoader::Get(0);
        second = System::ResourceLoader::Get(1);
    }
}

}  // namespace

namespace {

// What a watcher of the loads sees: the path of the load in front, pending
// or in flight, and a progress count that stands while the scheduler is
// held and grows with every chunk once it reads (a large file moves it many
// times, not once at its end).
TEST_F(ResourceLoaderTest, TheProgressGrowsWithEveryChunkAndTheFrontLoadIsNamed)
{
    constexpr size_t kChunks = 4;
    temp.Write("big.bin", Pattern(kChunks * System::kLoaderBufferSize));
    temp.Write("next.bin", Pattern(16));
    RawResource* big = MakeRaw("RES:/big.bin");
    RawResource* next = MakeRaw("RES:/next.bin");
    EXPECT_EQ(first->GetOldestLoadPath(), "");
    ASSERT_TRUE(first->Queue(big));
    ASSERT_TRUE(first->Queue(next));
    EXPECT_EQ(first->GetOldestLoadPath(), "RES:/big.bin") << "the first pending";
    uint64_t held = 0;
    {
        SchedulerGate gate(first->GetScheduler());
        const uint64_t before = first->GetProgress();
        EXPECT_TRUE(first->Step(second));
        EXPECT_EQ(first->GetOldestLoadPath(), "RES:/big.bin") << "in flight, ahead of the pending one";
        EXPECT_TRUE(first->Step(second));
        held = first->GetProgress();
        EXPECT_EQ(held, before + 2) << "the two jobs taken, and nothing read behind the gate";
        EXPECT_EQ(first->GetProgress(), held);
    }
    Drain();
    // The gate, the open, every chunk of the read, the result, the close,
    // the set-up push and the completion of the big file at least.
    EXPECT_GE(first->GetProgress(), held + 1 + 1 + kChunks + 4);
    EXPECT_EQ(first->GetOldestLoadPath(), "");
    while (queue->CountDataSetups() != 0)
        queue->ProcessData();
    EXPECT_TRUE(big->IsSetUp() && !big->IsFailed());
    Drop({big, next});
}

}  // namespace

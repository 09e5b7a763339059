// The file scheduler: request order on its own thread, chunked reads and
// writes, front callbacks, flush and cancel, and failures on the handle.
#include "qmx/file/file_scheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/os/thread.h"
#include "qmgl/core/file/file_types.h"
#include "qmgl/core/file/memory_device.h"
#include "qmgl/core/native_event.h"
#include "qmgl/core/thread_object.h"
#include "qmx/file/block_stream.h"
#include "scheduler_fixture.h"

namespace {

using namespace qmx::file;
using qmtest::SchedulerFixture;

constexpr int32_t kLoaderBuffer = 128 * 1024;

// What the callbacks saw, in the order they ran. Written on the scheduler
// thread; the test reads it after Flush.
struct Journal {
    std::mutex lock;
    std::vector<std::string> events;
    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> guard(lock);
        events.push_back(event);
    }
};

// A callback that records a name and what it saw of a handle.
struct FileSchedulerProbe {
    FileSchedulerProbe(Journal* journal_, std::string name_, CFileHandle* handle_ = nullptr,
          const CAsyncScheduler* scheduler_ = nullptr)
        : journal(journal_), name(std::move(name_)), handle(handle_), scheduler(scheduler_)
    {
    }

    Journal* journal = nullptr;
    std::string name;
    CFileHandle* handle = nullptr;
    const CAsyncScheduler* scheduler = nullptr;
    int32_t state = -2;
    uint64_t position = 0;
    int32_t pending = -1;
    bool onSchedulerThread = false;
    std::string threadName;

    static void Run(void* argument)
    {
        auto* probe = static_cast<FileSchedulerProbe*>(argument);
        if (probe->handle != nullptr) {
            probe->state = probe->handle->GetState();
            probe->position = probe->handle->GetPosition();
            probe->pending = probe->handle->GetPendingRequestCount();
        }
        if (probe->scheduler != nullptr) {
            const qmgl::CThreadObject* thread = probe->scheduler->GetThread();
            probe->onSchedulerThread = thread->GetThreadId() == host::os::CurrentThreadId();
            probe->threadName = thread->GetName();
        }
        probe->journal->Add(probe->name);
    }
};

// A callback that holds the scheduler thread until the test lets it go.
struct Gate {
    qmgl::NativeEvent entered{true, false};
    qmgl::NativeEvent release{true, false};
    static void Run(void* argument)
    {
        auto* gate = static_cast<Gate*>(argument);
        gate->entered.Set();
        gate->release.Wait(qmgl::kInfiniteWait);
    }
};

class FileSchedulerTest : public SchedulerFixture {};

TEST_F(FileSchedulerTest, RequestsRunInPostingOrderOnTheSchedulerThread)
{
    const std::vector<uint8_t> data = Pattern(5000);
    temp.Write("data.bin", data);
    MakeScheduler(16, kLoaderBuffer);
    CFileHandle* handle = MakeHandle();
    std::vector<uint8_t> destination(data.size(), 0);
    Journal journal;
    FileSchedulerProbe afterOpen{&journal, "after open", handle, scheduler};
    FileSchedulerProbe afterClose{&journal, "after close", handle, scheduler};
    int owner = 0;
    // The thread is held until every request is posted, so that the probe
    // after the open sees the read and the close queued however the two
    // threads are scheduled.
    Gate gate;
    ASSERT_TRUE(scheduler->PostCallback(&Gate::Run, &gate, &owner));
    gate.entered.Wait(qmgl::kInfiniteWait);
    ASSERT_TRUE(scheduler->PostOpen(handle, "ROOT:data.bin", kOpenModeRead, 2, 77, &owner));
    ASSERT_TRUE(scheduler->PostCallback(&FileSchedulerProbe::Run, &afterOpen, &owner));
    ASSERT_TRUE(scheduler->PostRead(handle, destination.data(), destination.size(), &owner));
    ASSERT_TRUE(scheduler->PostClose(handle, &owner));
    ASSERT_TRUE(scheduler->PostCallback(&FileSchedulerProbe::Run, &afterClose, &owner));
    gate.release.Set();
    ASSERT_TRUE(scheduler->Flush());

    EXPECT_EQ(journal.events, (std::vector<std::string>{"after open", "after close"}));
    // After the open, before the read: open and idle, at position 0, with
    // the read and the close still pending.
    EXPECT_EQ(afterOpen.state, static_cast<int32_t>(qmgl::kHandleReady));
    EXPECT_EQ(afterOpen.position, 0u);
    EXPECT_EQ(afterOpen.pending, 2);
    EXPECT_TRUE(afterOpen.onSchedulerThread);
    EXPECT_EQ(afterOpen.threadName, "qmx::file::CAsyncScheduler");
    // After the close: the file is gone from the handle and the data is in place.
    EXPECT_EQ(afterClose.state, 0);
    EXPECT_EQ(afterClose.pending, 0);
    EXPECT_EQ(destination, data);
    EXPECT_FALSE(scheduler->IsHandleBusy(handle));
    qmgl::CSafeResource::Release(handle);
}

// A file served by an in-memory device, seen through a range handle, so
// that the test sees every transfer and can hold the first one.
class DeviceReadTest : public FileSchedulerTest {
protected:
    void SetUp() override
    {
        FileSchedulerTest::SetUp();
        device.AddFile("big", 300000);
        const qmgl::S_FILE_DEVICE record = device.Record(0);
        ASSERT_EQ(fs->OpenDevice("big", qmgl::kFileModeRead, 2, &record, device.User(), &parent,
                                 false),
                  0);
    }
    void TearDown() override
    {
        if (parent != 0)
            fs->CloseAndWait(parent);
        FileSchedulerTest::TearDown();
    }
    CFileHandle* RangeHandle()
    {
        CFileHandle* handle = MakeHandle();
        EXPECT_TRUE(handle->OpenRange(parent, 0, 300000, kOpenModeRead, 2));
        return handle;
    }
    std::vector<uint64_t> ReadSizes()
    {
        std::vector<uint64_t> sizes;
        for (const qmtest::DeviceCall& call : device.Log())
            sizes.push_back(call.size);
        return sizes;
    }

    qmtest::MemoryDevice device;
    uint64_t parent = 0;
};

TEST_F(DeviceReadTest, LongReadTakesBufferSizedChunksAndLetsAFrontCallbackIn)
{
    MakeScheduler(8, kLoaderBuffer);
    CFileHandle* handle = RangeHandle();
    std::vector<uint8_t> destination(300000, 0);
    Journal journal;
    FileSchedulerProbe front{&journal, "front", handle, scheduler};
    FileSchedulerProbe after{&journal, "after", handle, scheduler};
    device.HoldFirstReadOf("big");
    ASSERT_TRUE(scheduler->PostRead(handle, destination.data(), destination.size(), nullptr));
    ASSERT_TRUE(scheduler->PostCallback(&FileSchedulerProbe::Run, &after, nullptr));
    device.WaitUntilHeld();  // the first chunk is being read
    ASSERT_TRUE(scheduler->PostCallbackFront(&FileSchedulerProbe::Run, &front, nullptr));
    device.OpenGate();
    ASSERT_TRUE(scheduler->Flush());

    EXPECT_EQ(ReadSizes(), (std::vector<uint64_t>{131072, 131072, 37856}));
    EXPECT_EQ(journal.events, (std::vector<std::string>{"front", "after"}));
    EXPECT_EQ(front.position, 131072u);  // between the first and second chunk
    EXPECT_EQ(destination, device.Contents("big"));
    qmgl::CSafeResource::Release(handle);
}

TEST_F(DeviceReadTest, CancellingAReadStopsItAfterItsCurrentChunk)
{
    MakeScheduler(8, kLoaderBuffer);
    CFileHandle* handle = RangeHandle();
    std::vector<uint8_t> destination(300000, 0xEE);
    Journal journal;
    FileSchedulerProbe mine{&journal, "mine", nullptr, nullptr};
    FileSchedulerProbe other{&journal, "other", nullptr, nullptr};
    FileSchedulerProbe ownerless{&journal, "ownerless", nullptr, nullptr};
    int owner = 0;
    int otherOwner = 0;
    device.HoldFirstReadOf("big");
    ASSERT_TRUE(scheduler->PostRead(handle, destination.data(), destination.size(), &owner));
    ASSERT_TRUE(scheduler->PostCallback(&FileSchedulerProbe::Run, &mine, &owner));
    ASSERT_TRUE(scheduler->PostCallback(&FileSchedulerProbe::Run, &other, &otherOwner));
    ASSERT_TRUE(scheduler->PostCallback(&FileSchedulerProbe::Run, &ownerless, nullptr));
    device.WaitUntilHeld();
    scheduler->CancelRequests(&owner);
    scheduler->CancelRequests(nullptr);  // names nothing
    device.OpenGate();
    ASSERT_TRUE(scheduler->Flush());

    EXPECT_EQ(ReadSizes(), (std::vector<uint64_t>{131072}));
    EXPECT_EQ(journal.events, (std::vector<std::string>{"other", "ownerless"}));
    const std::vector<uint8_t> contents = device.Contents("big");
    EXPECT_TRUE(std::equal(contents.begin(), contents.begin() + 131072, destination.begin()));
    EXPECT_EQ(destination[131072], 0xEE);
    EXPECT_FALSE(scheduler->IsHandleBusy(handle));
    qmgl::CSafeResource::Release(handle);
}

// A marker's ticket is waited for apart from its post, so that one caller
// can flush several schedulers in one wait; the scheduler's own thread gets
// no ticket (it would wait for itself).
struct MarkerProbe {
    CAsyncScheduler* scheduler = nullptr;
    std::atomic<int> runs{0};
    uint64_t ticketOnThread = 1;
    static void Run(void* argument)
    {
        auto* probe = static_cast<MarkerProbe*>(argument);
        probe->ticketOnThread = probe->scheduler->PostMarker();
        probe->runs.fetch_add(1, std::memory_order_relaxed);
    }
};

TEST_F(FileSchedulerTest, AMarkerIsPassedOnlyAfterEverythingPostedBeforeIt)
{
    MakeScheduler(16, kLoaderBuffer);
    MarkerProbe probe;
    probe.scheduler = scheduler;
    int owner = 0;
    Gate gate;
    ASSERT_TRUE(scheduler->PostCallback(&Gate::Run, &gate, &owner));
    gate.entered.Wait(qmgl::kInfiniteWait);
    ASSERT_TRUE(scheduler->PostCallback(&MarkerProbe::Run, &probe, &owner));
    const uint64_t first = scheduler->PostMarker();
    ASSERT_TRUE(scheduler->PostCallback(&MarkerProbe::Run, &probe, &owner));
    const uint64_t second = scheduler->PostMarker();
    EXPECT_NE(first, 0u);
    EXPECT_GT(second, first);
    gate.release.Set();
    scheduler->WaitForMarker(first);
    EXPECT_GE(probe.runs.load(), 1);
    scheduler->WaitForMarker(second);
    EXPECT_EQ(probe.runs.load(), 2);
    EXPECT_EQ(probe.ticketOnThread, 0u);
}

TEST_F(FileSchedulerTest, FrontCallbacksGoAheadOfWaitingRequestsWithoutLosingAny)
{
    MakeScheduler(8, 16);
    Journal journal;
    Gate gate;
    FileSchedulerProbe b{&journal, "b"}, c{&journal, "c"}, f1{&journal, "f1"}, f2{&journal, "f2"};
    ASSERT_TRUE(scheduler->PostCallback(&Gate::Run, &gate, nullptr));
    ASSERT_TRUE(scheduler->PostCallback(&FileSchedulerProbe::Run, &b, nullptr));
    ASSERT_TRUE(scheduler->PostCallback(&FileSchedulerProbe::Run, &c, nullptr));
    gate.entered.Wait(qmgl::kInfiniteWait);  // the thread is inside a request
    ASSERT_TRUE(scheduler->PostCallbackFront(&FileSchedulerProbe::Run, &f1, nullptr));
    ASSERT_TRUE(scheduler->PostCallbackFront(&FileSchedulerProbe::Run, &f2, nullptr));
    gate.release.Set();
    ASSERT_TRUE(scheduler->Flush());
    // The latest front callback is ahead of the earlier one, which waited.
    EXPECT_EQ(journal.events, (std::vector<std::string>{"f2", "f1", "b", "c"}));
}

// From a callback, posts until the ring refuses: the free entries of a ring
// whose only busy entry is that callback.
struct CapacityProbe {
    explicit CapacityProbe(CAsyncScheduler* scheduler_) : scheduler(scheduler_) {}
    // Posts that would take an entry meanwhile wait for this.
    qmgl::NativeEvent done{true, false};
    CAsyncScheduler* scheduler = nullptr;
    int accepted = 0;
    static void Noop(void*) {}
    static void Run(void* argument)
    {
        auto* probe = static_cast<CapacityProbe*>(argument);
        while (probe->scheduler->PostCallback(&Noop, nullptr, nullptr))
            ++probe->accepted;
        probe->done.Set();
    }
};

// Front callbacks posted from callbacks, thousands deep, while the client
// thread keeps the ring full with ordinary callbacks and front callbacks of
// its own: every accepted callback runs exactly once, ordinary ones in
// posting order, and the ring keeps all its entries.
struct Storm {
    static constexpr int kChain = 3000;
    CAsyncScheduler* scheduler = nullptr;
    std::atomic<int> chainRun{0};
    std::atomic<int> chainRefused{0};
    std::atomic<int> chainAccepted{0};
    std::atomic<int> frontsRun{0};
    std::vector<int> ordinaryOrder;  // scheduler thread only
    int lastChainLink = -1;          // scheduler thread only
    bool chainInOrder = true;        // scheduler thread only

    struct Link {
        Storm* storm;
        int index;
    };
    std::vector<Link> links;
    std::vector<Link> ordinary;

    static void RunChain(void* argument)
    {
        auto* link = static_cast<Link*>(argument);
        Storm* storm = link->storm;
        storm->chainRun.fetch_add(1, std::memory_order_relaxed);
        storm->chainInOrder = storm->chainInOrder && link->index == storm->lastChainLink + 1;
        storm->lastChainLink = link->index;
        if (link->index + 1 < kChain) {
            if (storm->scheduler->PostCallbackFront(&RunChain, &storm->links[link->index + 1], nullptr))
                storm->chainAccepted.fetch_add(1, std::memory_order_relaxed);
            else
                storm->chainRefused.fetch_add(1, std::memory_order_relaxed);
        }
    }
    static void RunOrdinary(void* argument)
    {
        auto* link = static_cast<Link*>(argument);
        link->storm->ordinaryOrder.push_back(link->index);
    }
    static void RunFront(void* argument)
    {
        static_cast<Storm*>(argument)->frontsRun.fetch_add(1, std::memory_order_relaxed);
    }
};

TEST_F(FileSchedulerTest, FrontCallbacksFromCallbacksSurviveAStorm)
{
    constexpr int kRequests = 8;
    constexpr int kOrdinary = 4000;
    MakeScheduler(kRequests, 16);
    {
        CapacityProbe fresh{scheduler};
        ASSERT_TRUE(scheduler->PostCallback(&CapacityProbe::Run, &fresh, nullptr));
        fresh.done.Wait(qmgl::kInfiniteWait);
        ASSERT_TRUE(scheduler->Flush());
        EXPECT_EQ(fresh.accepted, kRequests - 1) << "fresh";
    }
    Storm storm;
    storm.scheduler = scheduler;
    for (int i = 0; i < Storm::kChain; ++i)
        storm.links.push_back({&storm, i});
    for (int i = 0; i < kOrdinary; ++i)
        storm.ordinary.push_back({&storm, i});

    ASSERT_TRUE(scheduler->PostCallback(&Storm::RunChain, &storm.links[0], nullptr));
    int frontsPosted = 0;
    for (int i = 0; i < kOrdinary; ++i) {
        ASSERT_TRUE(scheduler->PostCallback(&Storm::RunOrdinary, &storm.ordinary[i], nullptr));
        if (i % 3 == 0) {
            ASSERT_TRUE(scheduler->PostCallbackFront(&Storm::RunFront, &storm, nullptr));
            ++frontsPosted;
        }
    }
    ASSERT_TRUE(scheduler->Flush());

    // A refused link ends the chain; every accepted one ran once, in order.
    EXPECT_EQ(storm.chainRun.load(), 1 + storm.chainAccepted.load());
    EXPECT_LE(storm.chainRefused.load(), 1);
    EXPECT_TRUE(storm.chainInOrder);
    EXPECT_EQ(storm.frontsRun.load(), frontsPosted);
    ASSERT_EQ(storm.ordinaryOrder.size(), static_cast<size_t>(kOrdinary));
    for (int i = 0; i < kOrdinary; ++i)
        ASSERT_EQ(storm.ordinaryOrder[i], i);

    // With nothing else queued, a callback finds every other entry free.
    CapacityProbe capacity{scheduler};
    ASSERT_TRUE(scheduler->PostCallback(&CapacityProbe::Run, &capacity, nullptr));
    capacity.done.Wait(qmgl::kInfiniteWait);
    ASSERT_TRUE(scheduler->Flush());
    EXPECT_EQ(capacity.accepted, kRequests - 1);

    // The same chain on a quiet scheduler runs all its links.
    Storm quiet;
    quiet.scheduler = scheduler;
    for (int i = 0; i < Storm::kChain; ++i)
        quiet.links.push_back({&quiet, i});
    ASSERT_TRUE(scheduler->PostCallback(&Storm::RunChain, &quiet.links[0], nullptr));
    ASSERT_TRUE(scheduler->Flush());
    EXPECT_EQ(quiet.chainRun.load(), Storm::kChain);
    EXPECT_TRUE(quiet.chainInOrder);
}

TEST_F(FileSchedulerTest, FlushAndCancelAllNeverStrandEachOther)
{
    MakeScheduler(8, 16);
    // An idle scheduler flushes at once.
    ASSERT_TRUE(scheduler->Flush());
    Journal journal;
    Gate gate;
    FileSchedulerProbe a{&journal, "a"};
    ASSERT_TRUE(scheduler->PostCallback(&Gate::Run, &gate, nullptr));
    ASSERT_TRUE(scheduler->PostCallback(&FileSchedulerProbe::Run, &a, nullptr));
    gate.entered.Wait(qmgl::kInfiniteWait);
    // A second client's flush is queued when CancelAll comes: its marker
    // must survive, or that flush would never return.
    std::thread flusher([&] { EXPECT_TRUE(scheduler->Flush()); });
    while (scheduler->GetQueuedCount() < 3)
        std::this_thread::yield();
    scheduler->CancelAll();
    gate.release.Set();
    flusher.join();
    EXPECT_TRUE(journal.events.empty());
}

// A short callback runs without first giving back the entries finished
// before it; an ordinary one still gives them back, so that it may wait for
// a poster that waits for a free entry. Here the ring of eight is full and
// the one entry the short callback left held is the only way the ninth post
// gets in, which the waiting callback needs before it can end.
TEST_F(FileSchedulerTest, ShortCallbacksKeepOrderAndOrdinaryOnesStillFreeTheirPosters)
{
    MakeScheduler(8, 16);
    Journal journal;
    std::vector<FileSchedulerProbe> probes;
    for (int i = 0; i < 8; ++i)
        probes.push_back(FileSchedulerProbe{&journal, std::to_string(i)});
    qmgl::NativeEvent posted{true, false};
    struct Waiter {
        Journal* journal;
        qmgl::NativeEvent* posted;
        static void Run(void* argument)
        {
            auto* waiter = static_cast<Waiter*>(argument);
            waiter->posted->Wait(qmgl::kInfiniteWait);
            waiter->journal->Add("waiter");
        }
    } waiter{&journal, &posted};
    ASSERT_TRUE(scheduler->PostShortCallback(&FileSchedulerProbe::Run, &probes[0], nullptr));
    ASSERT_TRUE(scheduler->PostCallback(&Waiter::Run, &waiter, nullptr));
    for (int i = 1; i < 8; ++i) {
        if (i % 2 == 0)
            ASSERT_TRUE(scheduler->PostShortCallback(&FileSchedulerProbe::Run, &probes[i], nullptr));
        else
            ASSERT_TRUE(scheduler->PostCallback(&FileSchedulerProbe::Run, &probes[i], nullptr));
    }
    posted.Set();
    ASSERT_TRUE(scheduler->Flush());
    EXPECT_EQ(journal.events,
              (std::vector<std::string>{"0", "waiter", "1", "2", "3", "4", "5", "6", "7"}));
}

TEST_F(FileSchedulerTest, DestroyRunsEverythingStillQueued)
{
    MakeScheduler(4, 16);
    Journal journal;
    std::vector<FileSchedulerProbe> probes;
    for (int i = 0; i < 20; ++i)
        probes.push_back(FileSchedulerProbe{&journal, std::to_string(i)});
    for (FileSchedulerProbe& probe : probes)
        ASSERT_TRUE(scheduler->PostCallback(&FileSchedulerProbe::Run, &probe, nullptr));
    qmgl::CSafeResource::Release(scheduler);
    scheduler = nullptr;
    ASSERT_EQ(journal.events.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(journal.events[i], std::to_string(i));
}

TEST_F(FileSchedulerTest, CreateRefusesBadRecordsAndLeavesNothingBehind)
{
    S_ASYNC_SCHEDULER_PARAM good;
    good.allocator = &allocator;
    good.engineContext = context;
    good.requestCount = 8;
    good.bufferSize = 64;
    good.priorityIndex = 3;
    struct Case {
        const char* name;
        S_ASYNC_SCHEDULER_PARAM param;
    };
    std::vector<Case> cases;
    cases.push_back({"no allocator", good});
    cases.back().param.allocator = nullptr;
    cases.push_back({"no context", good});
    cases.back().param.engineContext = nullptr;
    cases.push_back({"no requests", good});
    cases.back().param.requestCount = 0;
    cases.push_back({"no buffer", good});
    cases.back().param.bufferSize = 0;
    cases.push_back({"priority out of range", good});
    cases.back().param.priorityIndex = 7;
    for (const Case& c : cases)
        EXPECT_EQ(CAsyncScheduler::Create(&c.param), nullptr) << c.name;
    EXPECT_EQ(CAsyncScheduler::Create(nullptr), nullptr);
    // A failure at any step (object, ring, two buffers, two semaphores)
    // gives null and hands back what was taken.
    for (int passes = 0; passes < 6; ++passes) {
        allocator.FailAfter(passes, 1);
        EXPECT_EQ(CAsyncScheduler::Create(&good), nullptr) << passes;
        EXPECT_EQ(allocator.LiveCount(), 0) << passes;
    }
    allocator.FailNext(0);
    CAsyncScheduler* made = CAsyncScheduler::Create(&good);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRequestCount(), 8);
    qmgl::CSafeResource::Release(made);
}

}  // namespace

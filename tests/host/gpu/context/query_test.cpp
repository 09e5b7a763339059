#include "host/gpu/context/query.h"

#include <gtest/gtest.h>

#include <thread>

#include "../gpu_test_support.h"
#include "host/os/clock.h"

namespace {

using namespace gputest;

Ref<Query> MakeQuery(Device& device, QueryType type)
{
    QueryDesc desc;
    desc.type = type;
    Query* query = nullptr;
    EXPECT_EQ(device.CreateQuery(desc, &query), kOk);
    return Ref<Query>::Adopt(query);
}

TEST(QueryTest, QueriesEndedOnTheImmediateContextAnswerAtOnce)
{
    TestDevice t;
    Ref<Query> event = MakeQuery(*t.device, QueryType::Event);
    Ref<Query> begin = MakeQuery(*t.device, QueryType::Timestamp);
    Ref<Query> end = MakeQuery(*t.device, QueryType::Timestamp);
    Ref<Query> disjoint = MakeQuery(*t.device, QueryType::TimestampDisjoint);
    Ref<Query> occlusion = MakeQuery(*t.device, QueryType::Occlusion);

    t.context->Begin(disjoint.Get());
    t.context->End(begin.Get());
    t.context->Begin(occlusion.Get());
    t.context->End(occlusion.Get());
    t.context->End(end.Get());
    t.context->End(disjoint.Get());
    t.context->End(event.Get());

    uint32_t done = 0;
    EXPECT_EQ(t.context->GetData(event.Get(), &done, sizeof done, kGetDataDoNotFlush), kOk);
    EXPECT_EQ(done, 1u);
    uint64_t first = 0, last = 0;
    ASSERT_EQ(t.context->GetData(begin.Get(), &first, sizeof first, 0), kOk);
    ASSERT_EQ(t.context->GetData(end.Get(), &last, sizeof last, 0), kOk);
    EXPECT_LE(first, last);
    TimestampDisjointData frequency;
    ASSERT_EQ(t.context->GetData(disjoint.Get(), &frequency, sizeof frequency, 0), kOk);
    EXPECT_EQ(frequency.frequency, static_cast<uint64_t>(host::os::QueryCounterFrequency()));
    EXPECT_EQ(frequency.disjoint, 0u);
    uint64_t samples = 99;
    ASSERT_EQ(t.context->GetData(occlusion.Get(), &samples, sizeof samples, 0), kOk);
    EXPECT_EQ(samples, 0u);
    EXPECT_EQ(t.context->GetData(event.Get(), nullptr, 0, 0), kOk) << "asking without a buffer";
}

TEST(QueryTest, QueriesNeverIssuedOrStillOpenAreInvalidRatherThanPending)
{
    // A loop that waits while the answer is kFalse must never spin on these.
    TestDevice t;
    Ref<Query> never = MakeQuery(*t.device, QueryType::TimestampDisjoint);
    EXPECT_EQ(t.context->GetData(never.Get(), nullptr, 0, 0), kErrorInvalidCall);
    t.context->Begin(never.Get());
    EXPECT_EQ(t.context->GetData(never.Get(), nullptr, 0, 0), kErrorInvalidCall);
    t.context->End(never.Get());
    EXPECT_EQ(t.context->GetData(never.Get(), nullptr, 0, 0), kOk);
}

TEST(QueryTest, QueriesEndedInACommandListArePendingUntilItRuns)
{
    TestDevice t;
    Context* made = nullptr;
    ASSERT_EQ(t.device->CreateDeferredContext(0, &made), kOk);
    Ref<Context> deferred = Ref<Context>::Adopt(made);
    Ref<Query> fence = MakeQuery(*t.device, QueryType::Event);
    deferred->End(fence.Get());
    CommandList* list = nullptr;
    ASSERT_EQ(deferred->FinishCommandList(false, &list), kOk);
    uint32_t done = 0;
    EXPECT_EQ(t.context->GetData(fence.Get(), &done, sizeof done, kGetDataDoNotFlush), kFalse);
    t.context->ExecuteCommandList(list, false);
    list->Release();
    EXPECT_EQ(t.context->GetData(fence.Get(), &done, sizeof done, kGetDataDoNotFlush), kOk);
    EXPECT_EQ(done, 1u);
}

TEST(QueryTest, AWaitingReadSleepsUntilAnotherThreadRunsTheList)
{
    TestDevice t;
    Context* made = nullptr;
    ASSERT_EQ(t.device->CreateDeferredContext(0, &made), kOk);
    Ref<Context> deferred = Ref<Context>::Adopt(made);
    Ref<Query> fence = MakeQuery(*t.device, QueryType::Event);
    deferred->End(fence.Get());
    CommandList* list = nullptr;
    ASSERT_EQ(deferred->FinishCommandList(false, &list), kOk);

    // The waiter must not hold the context while it sleeps, or the list
    // that answers it could never run.
    uint32_t done = 0;
    Result waited = kFalse;
    std::thread waiter([&] { waited = t.context->GetData(fence.Get(), &done, sizeof done, kGetDataWait); });
    t.context->ExecuteCommandList(list, false);
    list->Release();
    waiter.join();
    EXPECT_EQ(waited, kOk);
    EXPECT_EQ(done, 1u);

    // Answered, never issued and deferred-context reads do not wait.
    EXPECT_EQ(t.context->GetData(fence.Get(), nullptr, 0, kGetDataWait), kOk);
    Ref<Query> never = MakeQuery(*t.device, QueryType::Event);
    EXPECT_EQ(t.context->GetData(never.Get(), nullptr, 0, kGetDataWait), kErrorInvalidCall);
    EXPECT_EQ(deferred->GetData(fence.Get(), nullptr, 0, kGetDataWait), kErrorInvalidCall);
}

TEST(QueryTest, GetDataChecksItsArguments)
{
    TestDevice t;
    Ref<Query> stats = MakeQuery(*t.device, QueryType::PipelineStatistics);
    EXPECT_EQ(stats->GetDataSize(), 88u);
    t.context->Begin(stats.Get());
    t.context->End(stats.Get());
    PipelineStatisticsData data;
    EXPECT_EQ(t.context->GetData(stats.Get(), &data, 80, 0), kErrorInvalidCall);
    EXPECT_EQ(t.context->GetData(stats.Get(), nullptr, 88, 0), kErrorInvalidCall);
    EXPECT_EQ(t.context->GetData(nullptr, nullptr, 0, 0), kErrorInvalidCall);
    Context* made = nullptr;
    ASSERT_EQ(t.device->CreateDeferredContext(0, &made), kOk);
    EXPECT_EQ(made->GetData(stats.Get(), &data, sizeof data, 0), kErrorInvalidCall) << "deferred contexts cannot read";
    made->Release();

    t.device->Failures().Inject(Call::GetData, kErrorDeviceRemoved);
    EXPECT_EQ(t.context->GetData(stats.Get(), &data, sizeof data, 0), kErrorDeviceRemoved);
    EXPECT_EQ(t.context->GetData(stats.Get(), &data, sizeof data, 0), kOk);

    QueryDesc unknown;
    unknown.type = static_cast<QueryType>(9);
    Query* query = nullptr;
    EXPECT_EQ(t.device->CreateQuery(unknown, &query), kErrorInvalidArg);
    const uint64_t invalid = t.context->GetStatistics().invalidCalls;
    Ref<Query> timestamp = MakeQuery(*t.device, QueryType::Timestamp);
    t.context->Begin(timestamp.Get());
    EXPECT_EQ(t.context->GetStatistics().invalidCalls, invalid + 1) << "timestamps have no Begin";
}

}  // namespace

namespace {

// A scripted GPU clock: timestamps read its value, the disjoint query its
// frequency and flag.
class StepClock final : public GpuClock {
public:
    uint64_t Now() override { return now += 250; }
    uint64_t Frequency() override { return 1000; }
    bool Disjoint() override { return disjoint; }
    uint64_t now = 0;
    bool disjoint = false;
};

TEST(QueryTest, TimestampsReadTheScriptedClock)
{
    StepClock clock;
    SystemSetup setup = DefaultSystemSetup();
    setup.device.clock = &clock;
    SetSystemSetup(setup);
    Device* made = nullptr;
    Context* immediate = nullptr;
    ASSERT_EQ(CreateDevice(nullptr, DriverType::Hardware, 0, nullptr, 0, &made, nullptr, &immediate), kOk);
    Ref<Device> device = Ref<Device>::Adopt(made);
    Ref<Context> context = Ref<Context>::Adopt(immediate);
    Ref<Query> stamp = MakeQuery(*device, QueryType::Timestamp);
    Ref<Query> disjoint = MakeQuery(*device, QueryType::TimestampDisjoint);

    for (bool flag : {false, true}) {
        clock.disjoint = flag;
        context->Begin(disjoint.Get());
        context->End(stamp.Get());
        context->End(disjoint.Get());
        uint64_t value = 0;
        ASSERT_EQ(context->GetData(stamp.Get(), &value, sizeof value, 0), kOk);
        EXPECT_EQ(value, clock.now);
        TimestampDisjointData data;
        ASSERT_EQ(context->GetData(disjoint.Get(), &data, sizeof data, 0), kOk);
        EXPECT_EQ(data.frequency, 1000u);
        EXPECT_EQ(data.disjoint, flag ? 1u : 0u);
    }
    ResetSystemSetup();
}

TEST(QueryTest, DeviceCreatedHookSeesEveryNewDeviceFirst)
{
    struct Seen {
        int count = 0;
    } seen;
    SetDeviceCreatedHook(
        [](Device& device, void* user) {
            ++static_cast<Seen*>(user)->count;
            device.Failures().Inject(Call::CreateQuery);
        },
        &seen);
    TestDevice t;
    SetDeviceCreatedHook(nullptr, nullptr);
    EXPECT_EQ(seen.count, 1);
    // The failure scripted by the hook reaches the caller's first query.
    QueryDesc desc;
    Query* query = nullptr;
    EXPECT_EQ(t.device->CreateQuery(desc, &query), kErrorOutOfMemory);
    EXPECT_EQ(query, nullptr);
    TestDevice later;
    EXPECT_EQ(seen.count, 1);
}

}  // namespace

#include "host/gpu/call_log.h"

#include <gtest/gtest.h>

#include "host/gpu/failure_injector.h"

namespace {

using namespace host::gpu;

CallRecord Entry(Call call, uint32_t argument)
{
    CallRecord record;
    record.call = call;
    record.args[0] = argument;
    return record;
}

TEST(CallLogTest, KeepsTheNewestEntriesButCountsEveryCall)
{
    for (CallLogWriters writers : {CallLogWriters::Any, CallLogWriters::One}) {
        SCOPED_TRACE(writers == CallLogWriters::One ? "one writer" : "any writer");
        CallLog log(writers);
        log.SetCapacity(3);
        for (uint32_t i = 0; i < 4; ++i)
            log.Append(Entry(i % 2 == 0 ? Call::Draw : Call::Map, i));
        {
            CallLog::Batch batch(log);  // the same as one more Append
            batch.Append(Entry(Call::Draw, 4));
        }
        const std::vector<CallRecord> kept = log.Entries();
        ASSERT_EQ(kept.size(), 3u);
        EXPECT_EQ(kept[0].args[0], 2u);
        EXPECT_EQ(kept[2].args[0], 4u);
        EXPECT_EQ(log.Count(Call::Draw), 3u);
        EXPECT_EQ(log.Count(Call::Map), 2u);
        EXPECT_EQ(log.Entries(Call::Map).size(), 1u);
        log.SetCapacity(0);
        log.Append(Entry(Call::Draw, 9));
        EXPECT_TRUE(log.Entries().empty());
        EXPECT_EQ(log.Count(Call::Draw), 4u);
        log.Clear();
        EXPECT_EQ(log.Count(Call::Draw), 0u);
    }
    EXPECT_STREQ(CallName(Call::CreateTexture2D), "CreateTexture2D");
}

TEST(CallLogTest, InjectedFailuresSkipThenFireInOrder)
{
    FailureInjector injector;
    injector.Inject(Call::Map, kErrorDeviceRemoved, 2, 1);
    injector.Inject(Call::Map, kErrorOutOfMemory, 0, 2);
    const Result expected[] = {kOk, kOk, kErrorDeviceRemoved, kErrorOutOfMemory, kErrorOutOfMemory, kOk};
    for (Result result : expected)
        EXPECT_EQ(injector.Check(Call::Map), result);
    EXPECT_EQ(injector.Check(Call::Draw), kOk);
    EXPECT_EQ(injector.FiredCount(), 3u);
    injector.Inject(Call::Draw, kErrorFail, 0, FailureInjector::kForever);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(injector.Check(Call::Draw), kErrorFail);
    injector.Clear();
    EXPECT_EQ(injector.Check(Call::Draw), kOk);
}

}  // namespace

// A stream wake's lock ends with the wake. A player's block comes from the
// sound arena, which hands the same bytes out again: a lock laid where a
// wake's lay must be a new lock in the lock order, or the mixer's "graph
// lock, then the wake" and a later owner's "its lock, then the graph lock"
// close a cycle through two different locks. The ThreadSanitizer build
// reports that cycle (and a report fails the test); elsewhere the orders
// just run.
#include <gtest/gtest.h>

#include <algorithm>
#include <new>

#include "qmgl/core/native_critical_section.h"
#include "qmsl/stream/stream_wake.h"

namespace {

TEST(StreamWakeLife, ALockLaidWhereAWakeLayTakesANewPlaceInTheLockOrder)
{
    qmgl::NativeCriticalSection graph;  // held while a buffer end signals the wake, as the mixer does
    constexpr size_t kAlign = std::max(alignof(qmsl::QmslStreamWake), alignof(qmgl::NativeCriticalSection));
    constexpr size_t kSize = std::max(sizeof(qmsl::QmslStreamWake), sizeof(qmgl::NativeCriticalSection));
    alignas(kAlign) unsigned char block[kSize];

    // The wake's lock is its first member, like the section's: the second
    // life's lock lies where the wake's did.
    auto* wake = new (block) qmsl::QmslStreamWake(true, 5);
    {
        qmgl::ScopedCriticalSection hold(graph);
        EXPECT_TRUE(wake->ReleaseUnit());
    }
    EXPECT_EQ(wake->Wait(0, qmsl::StreamWakeOrder::UnitsOnly), qmsl::StreamWakeResult::Unit);
    wake->~QmslStreamWake();

    auto* section = new (block) qmgl::NativeCriticalSection;
    {
        qmgl::ScopedCriticalSection hold(*section);
        qmgl::ScopedCriticalSection inner(graph);
    }
    section->~NativeCriticalSection();
}

}  // namespace

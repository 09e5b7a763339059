// The engine's critical section and event end their locks' lives with
// themselves: the arenas hand the same bytes out again, and a lock laid
// where an older one lay must take a new place in the lock order, or two
// lives' orders close a cycle through different locks. The ThreadSanitizer
// build reports that cycle (and a report fails the test); elsewhere the
// orders just run.
#include <gtest/gtest.h>

#include <algorithm>
#include <new>

#include "qmgl/core/native_critical_section.h"
#include "qmgl/core/native_event.h"

namespace {

using qmgl::NativeCriticalSection;
using qmgl::NativeEvent;
using qmgl::ScopedCriticalSection;

constexpr size_t kAlign = std::max(alignof(NativeEvent), alignof(NativeCriticalSection));
constexpr size_t kSize = std::max(sizeof(NativeEvent), 2 * sizeof(NativeCriticalSection));

TEST(NativeLockLife, TwoSectionsLaidAgainInTheSameBytesMayBeTakenTheOtherWayRound)
{
    alignas(kAlign) unsigned char block[kSize];
    auto* first = new (block) NativeCriticalSection;
    auto* second = new (block + sizeof(NativeCriticalSection)) NativeCriticalSection;
    {
        ScopedCriticalSection a(*first);
        ScopedCriticalSection b(*second);
    }
    second->~NativeCriticalSection();
    first->~NativeCriticalSection();

    first = new (block) NativeCriticalSection;
    second = new (block + sizeof(NativeCriticalSection)) NativeCriticalSection;
    {
        ScopedCriticalSection b(*second);
        ScopedCriticalSection a(*first);
    }
    second->~NativeCriticalSection();
    first->~NativeCriticalSection();
}

TEST(NativeLockLife, ASectionLaidWhereAnEventLayTakesANewPlaceInTheLockOrder)
{
    NativeCriticalSection outer;
    alignas(kAlign) unsigned char block[kSize];
    // The event's lock is its first member, like the section's: the second
    // life's lock lies where the event's did.
    auto* event = new (block) NativeEvent(true, false);
    {
        ScopedCriticalSection hold(outer);
        event->Set();
    }
    EXPECT_EQ(event->Wait(0), qmgl::WaitResult::Signaled);
    event->~NativeEvent();

    auto* section = new (block) NativeCriticalSection;
    {
        ScopedCriticalSection hold(*section);
        ScopedCriticalSection inner(outer);
    }
    section->~NativeCriticalSection();
}

}  // namespace

#include "host/gpu/display/profiler_markers.h"

#include <deque>
#include <mutex>

#include "host/gpu/display/display_setup.h"

namespace host::gpu {
namespace {

std::mutex& EventLock()
{
    static std::mutex lock;
    return lock;
}

std::deque<ProfilerEvent>& Events()
{
    static std::deque<ProfilerEvent> events;
    return events;
}

// A frame opens a few events every frame: the record keeps the latest.
void Keep(ProfilerEvent event)
{
    std::deque<ProfilerEvent>& events = Events();
    if (events.size() == kProfilerEventCapacity)
        events.pop_front();
    events.push_back(std::move(event));
}

// Begin answers the nesting level of the event it opens and End the level
// left open after it (-1 when nothing was open), so that a caller can see
// whether its begins and ends pair up.
int32_t g_depth = 0;  // guarded by EventLock

int32_t BeginEvent(uint32_t colour, const char16_t* name)
{
    std::lock_guard<std::mutex> hold(EventLock());
    Keep({true, colour, name != nullptr ? std::u16string(name) : std::u16string()});
    return g_depth++;
}

int32_t EndEvent()
{
    std::lock_guard<std::mutex> hold(EventLock());
    Keep({false, 0, std::u16string()});
    return g_depth > 0 ? --g_depth : -1;
}

}  // namespace

bool GetProfilerEventFunctions(ProfilerBeginEvent* begin, ProfilerEndEvent* end)
{
    if (!GetSystemSetup().profilerFunctions)
        return false;
    *begin = BeginEvent;
    *end = EndEvent;
    return true;
}

std::vector<ProfilerEvent> ProfilerEvents()
{
    std::lock_guard<std::mutex> hold(EventLock());
    return std::vector<ProfilerEvent>(Events().begin(), Events().end());
}

void ClearProfilerEvents()
{
    std::lock_guard<std::mutex> hold(EventLock());
    Events().clear();
    g_depth = 0;
}

}  // namespace host::gpu

// The older pair of profiler event functions that the engine falls back to
// when a context offers no annotations: begin takes a colour (alpha, red,
// green, blue from the top byte down) and a name, end takes nothing. Here
// they record into a process-wide list that tests read, which keeps the
// latest kProfilerEventCapacity events.
//
// Thread rules: any thread (one lock).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host::gpu {

using ProfilerBeginEvent = int32_t (*)(uint32_t colour, const char16_t* name);
using ProfilerEndEvent = int32_t (*)();

// False when the setup says the functions are missing (SystemSetup::profilerFunctions).
bool GetProfilerEventFunctions(ProfilerBeginEvent* begin, ProfilerEndEvent* end);

struct ProfilerEvent {
    bool begin = true;
    uint32_t colour = 0;
    std::u16string name;
};

constexpr size_t kProfilerEventCapacity = 4096;

// The kept events, oldest first.
std::vector<ProfilerEvent> ProfilerEvents();
void ClearProfilerEvents();

}  // namespace host::gpu

// The processor time the calling thread has used: what a frame's work
// costs, apart from the time the thread waited or was not scheduled.
#pragma once
#include <cstdint>

namespace host::os {

// Nanoseconds of processor time of the calling thread since it started; 0
// where the host cannot tell.
int64_t GetThreadCpuNanoseconds();

}  // namespace host::os

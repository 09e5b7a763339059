// Native threads of the host, with an explicit stack size and a 32-bit exit
// code. Thread objects of the engine are built on these.
//
// A NativeThread is owned by whoever created it: exactly one ReleaseThread
// ends its life, after which the thread (if still running) runs on detached.
// JoinThread may be called any number of times, from one thread at a time.
#pragma once
#include <cstddef>
#include <cstdint>

namespace host::os {

struct NativeThread;

using ThreadProcedure = uint32_t (*)(void* argument);

// The smallest stack a thread gets, whatever its creator asked. Workers ask
// for 16-64 KiB, which AddressSanitizer's padded frames overflow; a floor of
// 256 KiB keeps the checked builds running and costs only address space.
constexpr size_t kMinimumStackSize = 256 * 1024;

// Starts `procedure(argument)` on a new thread. `niceDelta` is a best-effort
// scheduling hint (positive = lower priority); failures to apply it are ignored.
// Returns null when the thread cannot be created.
NativeThread* StartThread(ThreadProcedure procedure, void* argument, size_t stackSize,
                          int niceDelta);

// Waits for the thread to end. True with the exit code when it could be read.
bool JoinThread(NativeThread* thread, uint32_t* exitCode);

// The OS id of the thread (as CurrentThreadId answers on it).
uint64_t GetThreadId(const NativeThread* thread);

// Gives up the handle; a thread still running is detached.
void ReleaseThread(NativeThread* thread);

// The OS keeps at most 15 characters of a thread name: longer names are cut
// there (the engine's thread objects keep the full name).
constexpr size_t kMaxThreadNameLength = 15;
void SetCurrentThreadName(const char* name);

// Name as the OS holds it for the calling thread ("" when unknown).
void GetCurrentThreadName(char* buffer, size_t capacity);

// A number that identifies the calling thread while it runs.
uint64_t CurrentThreadId();

// The calling thread's nice value (-20 most favoured .. 19 least).
int CurrentThreadNice();

// Processors the calling thread may run on (its affinity, which a launcher
// may have narrowed); at least 1.
uint32_t UsableProcessorCount();

}  // namespace host::os

// The engine memory block: one block reserved on the main thread before the
// engine context exists, in which the engine context and its built-in
// allocator are built. Main thread only.
#pragma once
#include <cstdint>

namespace System {

// Bytes of the engine memory block: 6 MiB.
constexpr uint64_t kEngineMemorySize = 6291456;

// Allocates the block and records it; answers it (null when the heap has no
// 6 MiB). An earlier block is given back first.
void* ReserveEngineMemory();

// The recorded block and its size (null and 0 when none).
void* GetEngineMemory();
uint64_t GetEngineMemorySize();

// Frees the block and clears pointer and size; the last act of the program.
void ReleaseEngineMemory();

}  // namespace System

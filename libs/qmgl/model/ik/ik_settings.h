// The full-body IK solver's settings: the allocator its worker uses and the
// worker's priority. Set once while the application is built.
#pragma once
#include <cstdint>

namespace qmgl {

class IMemoryAllocator;

// Stores the allocator for the IK worker and sets the worker priority to
// the lowest; returns 0.
int32_t SetIkSettings(IMemoryAllocator* allocator);

// The same under the names the start-up and shutdown steps use: the first
// is SetIkSettings; the second takes the priority index from `priority`
// (ignored when null or outside the engine's priority indices); the last
// does nothing and returns 0.
int32_t InitializeFbIk(IMemoryAllocator* allocator);
int32_t InitializeFbIkWithPriority(IMemoryAllocator* allocator, const int32_t* priority);
int32_t ShutdownFbIk();

IMemoryAllocator* GetIkAllocator();
// The priority index the IK worker runs at (0 is the lowest).
int32_t GetIkWorkerPriority();

}  // namespace qmgl

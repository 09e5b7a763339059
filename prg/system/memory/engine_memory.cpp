#include "system/memory/engine_memory.h"

#include <cstdlib>

namespace System {
namespace {

// Main thread only: set before the other threads exist, cleared after
// they have ended.
void* g_engineMemory = nullptr;
uint64_t g_engineMemorySize = 0;

}  // namespace

void* ReserveEngineMemory()
{
    ReleaseEngineMemory();
    g_engineMemory = std::malloc(kEngineMemorySize);
    g_engineMemorySize = g_engineMemory != nullptr ? kEngineMemorySize : 0;
    return g_engineMemory;
}

void* GetEngineMemory()
{
    return g_engineMemory;
}

uint64_t GetEngineMemorySize()
{
    return g_engineMemorySize;
}

void ReleaseEngineMemory()
{
    std::free(g_engineMemory);
    g_engineMemory = nullptr;
    g_engineMemorySize = 0;
}

}  // namespace System

// The one process-wide engine object: the default allocator, the three locks
// every thread-safe engine object relies on (reference counts, lock-guarded
// allocators, the global lock hook), the CPU feature flags, the timer rate
// and the engine file system.
//
// Created on the main thread before any other engine thread exists and
// released after they have ended; any thread may use it in between.
#pragma once
#include <cstdint>

#include "qmgl/core/file/file_system_param.h"
#include "qmgl/core/native_critical_section.h"
#include "qmgl/core/resource.h"
#include "qmgl/core/safe_memory_allocator.h"

namespace qmgl {

class CCriticalSectionObject;
class CFileSystem;
class CThreadObject;
class IMemoryAllocator;

struct S_ENGINE_CONTEXT_PARAM {
    S_FILE_SYSTEM_PARAM fileSystem;                    // flags 0: no file system
    class CEngineContext* existingContext = nullptr;  // adopted when not null
};

// An object told of the context's shutdown; the newest registered first.
class CEngineShutdownObject {
public:
    virtual ~CEngineShutdownObject() = default;
    virtual void OnEngineShutdown() = 0;
    CEngineShutdownObject* next = nullptr;
};

// The procedure a thread object runs; its result is the exit code.
using ThreadProcedure = uint32_t (*)(CThreadObject* thread, void* argument);

class CEngineContext final : public CSafeResource {
public:
    // Builds the context at the end of the caller's block; the front of the
    // block becomes the built-in allocator. A context named in `params`, or an
    // existing one, is referenced instead. Null when the block is too small.
    static CEngineContext* Create(void* block, uint64_t blockSize,
                                  const S_ENGINE_CONTEXT_PARAM* params);

    // References the existing context, adopts one named in `params`, or
    // allocates a new one from `allocator`, which must be thread-safe.
    static CEngineContext* Acquire(IMemoryAllocator* allocator,
                                   const S_ENGINE_CONTEXT_PARAM* params);

    // The default parameters: file-system flags 0x20007, 5 files, no mounts,
    // thread priority 1, no caches.
    static S_ENGINE_CONTEXT_PARAM DefaultParams();

    // Enters (false) or leaves (true) the global lock of the live context.
    static void GlobalLockHook(bool leave);

    // Pushes an object at the head of the shutdown list; returns the old head.
    CEngineShutdownObject* AddShutdownObject(CEngineShutdownObject* object);

    // Threads and critical-section objects, allocated from the context's
    // allocator and handed out with one reference.
    CThreadObject* CreateThread(ThreadProcedure procedure, void* argument, uint32_t stackSize,
                                int32_t priorityIndex, uint32_t reserved, const char* name);
    void DestroyThread(CThreadObject* thread);
    CCriticalSectionObject* CreateCriticalSection();
    void DestroyCriticalSection(CCriticalSectionObject* object);

    IMemoryAllocator* GetAllocator() const { return m_allocator; }
    CFileSystem* GetFileSystem() const { return m_fileSystem; }
    int64_t GetTickRate() const { return m_tickRate; }
    bool HasCpuid() const { return m_cpuidAvailable; }
    bool HasTimeStampCounter() const { return m_timeStampCounter; }
    bool UsesHighResolutionCounter() const { return m_highResolutionCounter; }

    NativeCriticalSection& GetReferenceCountLock() { return m_referenceCountLock; }
    NativeCriticalSection& GetAllocatorLock() { return m_allocatorLock; }
    NativeCriticalSection& GetGlobalLock() { return m_globalLock; }

    // Shutdown: runs when the last reference is released.
    void Destroy() override;

private:
    CEngineContext() = default;
    ~CEngineContext() override = default;

    CEngineContext* Initialize(void* block, uint64_t size, const S_ENGINE_CONTEXT_PARAM& params);
    void Release();

    bool m_cpuidAvailable = false;
    bool m_timeStampCounter = false;
    bool m_highResolutionCounter = false;
    int64_t m_tickRate = 1000;
    IMemoryAllocator* m_allocator = nullptr;
    CSafeMemoryAllocator m_builtInAllocator{&m_allocatorLock};
    NativeCriticalSection m_referenceCountLock;
    NativeCriticalSection m_allocatorLock;
    NativeCriticalSection m_globalLock;
    CFileSystem* m_fileSystem = nullptr;
    CEngineShutdownObject* m_shutdownObjects = nullptr;
};

// The live engine context, or null.
CEngineContext* GetEngineContext();

// The current time in ticks of GetTimerTickRate. Safe without a context: the
// host's monotonic counter is read directly then.
int64_t GetTimerTicks();
int64_t GetTimerTickRate();

// The process-wide lock hook: called with false to enter, true to leave; null
// while no context exists.
using LockHook = void (*)(bool leave);
LockHook GetLockHook();

}  // namespace qmgl

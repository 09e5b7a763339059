#include "qmgl/core/engine_context.h"

#include <atomic>
#include <new>

#include "host/os/clock.h"
#include "host/os/cpuid.h"
#include "qmgl/core/file/file_system.h"

namespace qmgl {
namespace {

// Written on the main thread before other engine threads exist and after they
// end; read by every thread in between.
std::atomic<CEngineContext*> g_context{nullptr};
std::atomic<LockHook> g_lockHook{nullptr};

// The built-in allocator: 16-byte blocks, size classes of 16 bytes, 16 classes.
constexpr uint32_t kBuiltInAlignmentShift = 4;
constexpr uint32_t kBuiltInClassShift = 4;
constexpr uint32_t kBuiltInClassCount = 16;

// Flags of the default file system: all three drive threads and a mount of
// the start-up drive.
constexpr uint32_t kDefaultFileSystemFlags = 0x20007;
constexpr int32_t kDefaultFileCount = 5;
constexpr int32_t kDefaultThreadPriority = 1;

// The tick rate when no high-resolution counter is used: milliseconds.
constexpr int64_t kMillisecondTickRate = 1000;

}  // namespace

CEngineContext* GetEngineContext()
{
    return g_context.load(std::memory_order_acquire);
}

LockHook GetLockHook()
{
    return g_lockHook.load(std::memory_order_acquire);
}

int64_t GetTimerTicks()
{
    const CEngineContext* context = GetEngineContext();
    if (context == nullptr || context->UsesHighResolutionCounter())
        return host::os::QueryCounter();
    // The low-resolution fallback still reads the monotonic clock, never CPU
    // time, so that waits and frame pacing measure wall time.
    return host::os::MonotonicMilliseconds();
}

int64_t GetTimerTickRate()
{
    const CEngineContext* context = GetEngineContext();
    return context != nullptr ? context->GetTickRate() : host::os::QueryCounterFrequency();
}

S_ENGINE_CONTEXT_PARAM CEngineContext::DefaultParams()
{
    S_ENGINE_CONTEXT_PARAM params;
    params.fileSystem.flags = kDefaultFileSystemFlags;
    params.fileSystem.fileCount = kDefaultFileCount;
    params.fileSystem.threadPriority = kDefaultThreadPriority;
    return params;
}

CEngineContext* CEngineContext::Create(void* block, uint64_t blockSize,
                                       const S_ENGINE_CONTEXT_PARAM* params)
{
    if (params != nullptr && params->existingContext != nullptr) {
        CEngineContext* adopted = params->existingContext;
        g_context.store(adopted, std::memory_order_release);
        AddRef(adopted);
        return adopted;
    }
    if (CEngineContext* existing = GetEngineContext()) {
        AddRef(existing);
        return existing;
    }
    if (block == nullptr || blockSize <= sizeof(CEngineContext))
        return nullptr;

    // The context takes the last bytes of the block (aligned down); the front
    // becomes the built-in allocator's range.
    const uintptr_t end = reinterpret_cast<uintptr_t>(block) + blockSize;
    const uintptr_t place = (end - sizeof(CEngineContext)) & ~uintptr_t{alignof(CEngineContext) - 1};
    if (place < reinterpret_cast<uintptr_t>(block))
        return nullptr;
    auto* context = new (reinterpret_cast<void*>(place)) CEngineContext;
    context->m_allocator = &context->m_builtInAllocator;
    g_context.store(context, std::memory_order_release);
    const S_ENGINE_CONTEXT_PARAM chosen = params != nullptr ? *params : DefaultParams();
    return context->Initialize(block, place - reinterpret_cast<uintptr_t>(block), chosen);
}

CEngineContext* CEngineContext::Acquire(IMemoryAllocator* allocator,
                                        const S_ENGINE_CONTEXT_PARAM* params)
{
    if (CEngineContext* existing = GetEngineContext()) {
        AddRef(existing);
        return existing;
    }
    if (params != nullptr && params->existingContext != nullptr) {
        CEngineContext* adopted = params->existingContext;
        g_context.store(adopted, std::memory_order_release);
        AddRef(adopted);
        return adopted;
    }
    if (allocator == nullptr || !allocator->IsThreadSafe())
        return nullptr;
    void* memory = allocator->AllocateAligned(sizeof(CEngineContext), alignof(CEngineContext),
                                              &kEngineTag);
    if (memory == nullptr)
        return nullptr;
    auto* context = new (memory) CEngineContext;
    context->m_allocator = allocator;
    g_context.store(context, std::memory_order_release);
    const S_ENGINE_CONTEXT_PARAM chosen = params != nullptr ? *params : DefaultParams();
    return context->Initialize(nullptr, 0, chosen);
}

CEngineContext* CEngineContext::Initialize(void* block, uint64_t size,
                                           const S_ENGINE_CONTEXT_PARAM& params)
{
    const host::os::CpuidRegisters leaf0 = host::os::Cpuid(0);
    m_cpuidAvailable = leaf0.eax > 0;
    m_timeStampCounter = m_cpuidAvailable && (host::os::Cpuid(1).edx & (1u << 4)) != 0;
    const int64_t frequency = host::os::QueryCounterFrequency();
    m_highResolutionCounter = m_timeStampCounter && frequency > 0;
    m_tickRate = m_highResolutionCounter ? frequency : kMillisecondTickRate;

    if (block != nullptr && size != 0) {
        m_builtInAllocator.Initialize(block, size, kBuiltInAlignmentShift, kBuiltInClassShift,
                                      kBuiltInClassCount);
    }
    g_lockHook.store(&CEngineContext::GlobalLockHook, std::memory_order_release);
    AddRef(this);

    if (params.fileSystem.flags == 0)
        return this;

    const uint32_t required = CFileSystem::GetRequiredSize(&params.fileSystem);
    void* memory = m_allocator->Allocate(required, &kEngineTag);
    if (memory != nullptr &&
        CFileSystem::Create(&m_fileSystem, &params.fileSystem, memory, required) == 0)
        return this;

    if (memory != nullptr)
        m_allocator->Free(memory);
    m_fileSystem = nullptr;
    CSafeResource::Release(this);
    g_context.store(nullptr, std::memory_order_release);
    return nullptr;
}

void CEngineContext::GlobalLockHook(bool leave)
{
    CEngineContext* context = GetEngineContext();
    if (context == nullptr)
        return;
    if (leave)
        context->m_globalLock.Leave();
    else
        context->m_globalLock.Enter();
}

CEngineShutdownObject* CEngineContext::AddShutdownObject(CEngineShutdownObject* object)
{
    CEngineShutdownObject* previous = m_shutdownObjects;
    if (object != nullptr) {
        object->next = previous;
        m_shutdownObjects = object;
    }
    return previous;
}

void CEngineContext::Destroy()
{
    // Each object is told in list order; its link is cleared once told.
    CEngineShutdownObject* object = m_shutdownObjects;
    m_shutdownObjects = nullptr;
    while (object != nullptr) {
        object->OnEngineShutdown();
        CEngineShutdownObject* next = object->next;
        object->next = nullptr;
        object = next;
    }

    if (m_fileSystem != nullptr) {
        void* memory = CFileSystem::Destroy(m_fileSystem);
        m_allocator->Free(memory);
        m_fileSystem = nullptr;
    }
    m_builtInAllocator.Finalize();
    g_lockHook.store(nullptr, std::memory_order_release);
    Release();
}

void CEngineContext::Release()
{
    IMemoryAllocator* owner = m_allocator;
    const bool ownBlock = owner == &m_builtInAllocator;
    // Cleared first, so that no thread picks up a lock that is about to die.
    if (GetEngineContext() == this)
        g_context.store(nullptr, std::memory_order_release);
    this->~CEngineContext();
    if (!ownBlock)
        owner->Free(this);
}

}  // namespace qmgl

#include "qmx/xml/xml_memory.h"

#include <atomic>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/thread_object.h"
#include "qmx/xml/xml_object_memory.h"

namespace qmx::xml {
namespace {

// Blocks of 16 bytes, classes of 16 bytes, 16 classes: the engine's layout.
constexpr uint32_t kAlignmentShift = 4;
constexpr uint32_t kClassShift = 4;
constexpr uint32_t kClassCount = 16;

// Installed at start-up or by tests; read by any thread that allocates.
std::atomic<qmgl::IAllocationFailureHandler*> g_failureHandler{nullptr};
// Set during application build and teardown; read by the XML code on any
// thread in between.
std::atomic<qmgl::CCriticalSectionObject*> g_lock{nullptr};
// Written by InitializeMemory and ShutDownMemory, read from any thread.
std::atomic<bool> g_ready{false};

}  // namespace

namespace Detail::Memory {

qmgl::IAllocationFailureHandler* CAllocator::FailureHandler()
{
    return SetAllocationFailureHandler(nullptr, true);
}

CAllocator& GetAllocator()
{
    static CAllocator allocator;
    return allocator;
}

qmgl::CCriticalSectionObject* GetCriticalSection()
{
    return g_lock.load(std::memory_order_acquire);
}

qmgl::IAllocationFailureHandler* SetAllocationFailureHandler(
    qmgl::IAllocationFailureHandler* handler, bool getOnly)
{
    if (getOnly)
        return g_failureHandler.load(std::memory_order_acquire);
    g_failureHandler.store(handler, std::memory_order_release);
    return handler;
}

}  // namespace Detail::Memory

bool SetUpMemory(qmgl::CCriticalSectionObject* lock, void* base, uint64_t size)
{
    Detail::Memory::GetAllocator().Initialize(base, size, kAlignmentShift, kClassShift,
                                              kClassCount);
    // Referenced before the old one is let go, so handing in the kept object
    // again does not destroy it on the way.
    if (lock != nullptr)
        qmgl::CSafeResource::AddRef(lock);
    if (qmgl::CCriticalSectionObject* previous = g_lock.exchange(lock, std::memory_order_acq_rel))
        qmgl::CSafeResource::Release(previous);
    // The layer's own objects (documents, printers, ...) now come from here.
    Detail::SetObjectMemory(&Detail::Memory::GetAllocator(),
                            lock != nullptr ? &lock->Section() : nullptr);
    return true;
}

void ShutDownMemory()
{
    Detail::SetObjectMemory(nullptr, nullptr);
    if (qmgl::CCriticalSectionObject* kept = g_lock.exchange(nullptr, std::memory_order_acq_rel))
        qmgl::CSafeResource::Release(kept);
    Detail::Memory::GetAllocator().Finalize();
    // A finalised range is not ready memory, whatever came before.
    g_ready.store(false, std::memory_order_release);
}

bool InitializeMemory(const S_MEMORY_PARAM* param)
{
    if (param == nullptr || param->context == nullptr || param->base == nullptr ||
        param->size == 0)
        return false;
    // Without the lock the layer could not guard its allocator: report it.
    qmgl::CCriticalSectionObject* lock = param->context->CreateCriticalSection();
    if (lock == nullptr)
        return false;
    SetUpMemory(lock, param->base, param->size);
    qmgl::CSafeResource::Release(lock);
    g_ready.store(true, std::memory_order_release);
    return true;
}

bool IsMemoryReady()
{
    return g_ready.load(std::memory_order_acquire);
}

}  // namespace qmx::xml

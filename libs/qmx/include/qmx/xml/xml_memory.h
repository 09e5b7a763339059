// The XML layer's own memory: one free-list allocator over a fixed range,
// shared by every document and guarded by one critical-section object that
// the layer keeps. It reports failures to a handler of its own, so that XML
// exhaustion can be told apart from the engine's.
//
// Thread rules: SetUpMemory, InitializeMemory and ShutDownMemory run while no
// XML work is in flight (application build and teardown). In between, the
// XML code enters the kept critical section around every call of the global
// allocator.
#pragma once
#include <cstdint>

#include "qmgl/core/free_list_allocator.h"

namespace qmgl {
class CCriticalSectionObject;
class CEngineContext;
}  // namespace qmgl

namespace qmx::xml {

namespace Detail::Memory {

// The engine's free-list allocator with the XML layer's failure handler. It
// owns no lock (IsThreadSafe false), names no underlying engine allocator and
// does not answer ownership questions.
class CAllocator final : public qmgl::CMemoryAllocator {
public:
    qmgl::CMemoryAllocator* GetMemoryAllocator() override { return nullptr; }
    bool SupportsContains() override { return false; }
    bool Contains(const void* /*pointer*/) override { return false; }

protected:
    qmgl::IAllocationFailureHandler* FailureHandler() override;
};

// The one global instance.
CAllocator& GetAllocator();

// The critical-section object the layer keeps (null while not set up).
qmgl::CCriticalSectionObject* GetCriticalSection();

// With getOnly false installs `handler` as the XML allocator's failure
// handler and returns it; with getOnly true returns the installed one.
qmgl::IAllocationFailureHandler* SetAllocationFailureHandler(
    qmgl::IAllocationFailureHandler* handler, bool getOnly);

}  // namespace Detail::Memory

// What the application hands the XML layer at start-up.
struct S_MEMORY_PARAM {
    qmgl::CEngineContext* context = nullptr;
    void* base = nullptr;
    uint64_t size = 0;
};

// Sets the global allocator up over [base, base + size) (16-byte blocks,
// classes of 16 bytes, 16 classes) and keeps a reference to `lock`, letting
// go of the one kept before. Returns true.
bool SetUpMemory(qmgl::CCriticalSectionObject* lock, void* base, uint64_t size);

// Lets go of the kept critical-section object and forgets the range.
void ShutDownMemory();

// Creates a critical-section object from the context and sets the memory up
// with it. False, with nothing changed, when the context, the base or the
// size is missing or the lock cannot be made.
bool InitializeMemory(const S_MEMORY_PARAM* param);

// Whether InitializeMemory succeeded and no ShutDownMemory has run since.
bool IsMemoryReady();

}  // namespace qmx::xml

// Where the XML layer's own objects live: documents, printers and their
// text, declarations and standalone elements. By default they come from the
// process heap; once the XML memory is set up, the layer allocates from that
// allocator under its critical section.
//
// The nodes of a parsed or copied tree are made by TinyXML itself, which
// allocates them with the global operator new; only the layer's own objects
// and the tree roots it constructs are placed in this memory.
//
// Thread rules: SetObjectMemory is called while no XML object is being made
// or destroyed (start-up and teardown); allocation and release may then run
// on any thread.
#pragma once
#include <cstddef>

namespace qmgl {
class IMemoryAllocator;
class NativeCriticalSection;
}  // namespace qmgl

namespace qmx::xml::Detail {

// Routes later allocations to `allocator`, each inside `guard` when given;
// null restores the process heap. Blocks remember where they came from, so
// objects made before a change are still released correctly.
void SetObjectMemory(qmgl::IMemoryAllocator* allocator, qmgl::NativeCriticalSection* guard);

// At least `size` bytes aligned to 16, or null when the memory is exhausted.
void* AllocateObject(size_t size);
// Returns a block of AllocateObject; null is ignored.
void FreeObject(void* block);

// Base of the layer's classes: `new` takes their storage from the layer's
// memory and yields null when it is exhausted.
class CObject {
public:
    static void* operator new(size_t size) noexcept { return AllocateObject(size); }
    static void operator delete(void* block) noexcept { FreeObject(block); }
};

}  // namespace qmx::xml::Detail

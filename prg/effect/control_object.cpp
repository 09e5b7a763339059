#include "effect/control_object.h"

#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/arenas.h"

namespace Effect {
namespace {

// Each object is preceded by the allocator it came from, so that an object
// made before the arenas existed (or after they went) is freed correctly.
constexpr uint64_t kObjectPrefix = 16;

}  // namespace

void* AllocateControlObject(uint64_t bytes)
{
    qmgl::IMemoryAllocator* arena = System::get_effect_allocator();
    void* block = nullptr;
    if (arena != nullptr) {
        qmgl::S_ALLOCATION_TAG tag;
        tag.category = 48;
        block = arena->AllocateAligned(bytes + kObjectPrefix, 16, &tag);
    } else {
        block = ::operator new(bytes + kObjectPrefix, std::nothrow);
    }
    if (block == nullptr)
        return nullptr;
    *static_cast<qmgl::IMemoryAllocator**>(block) = arena;
    return static_cast<uint8_t*>(block) + kObjectPrefix;
}

void FreeControlObject(ControlObject* object)
{
    if (object == nullptr)
        return;
    object->~ControlObject();
    void* block = reinterpret_cast<uint8_t*>(object) - kObjectPrefix;
    qmgl::IMemoryAllocator* arena = *static_cast<qmgl::IMemoryAllocator**>(block);
    if (arena != nullptr)
        arena->Free(block);
    else
        ::operator delete(block, std::nothrow);
}

}  // namespace Effect

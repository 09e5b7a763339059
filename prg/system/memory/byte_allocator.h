// Standard-library allocators over a named arena, the arena given as its
// accessor at compile time: std::vector<int, System::arena_allocator<int,
// System::get_game_allocator>>. Containers of a fixed arena need no
// allocator object and compare equal across instances.
//
// An arena that is exhausted (or not set up) makes allocate call
// System::OnAllocationFailure and throw std::bad_alloc, as the standard asks
// of an allocator; a null result would be undefined behaviour for the
// container. Thread rules are those of the arena.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>

#include "qmgl/core/memory_allocator.h"
#include "system/memory/allocation_failure.h"
#include "system/memory/arenas.h"

namespace System {

template <class T, ArenaGetter Getter>
class arena_allocator {
public:
    using value_type = T;

    template <class U>
    struct rebind {
        using other = arena_allocator<U, Getter>;
    };

    arena_allocator() noexcept = default;
    template <class U>
    arena_allocator(const arena_allocator<U, Getter>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        qmgl::IMemoryAllocator* arena = Getter();
        void* memory = nullptr;
        if (arena != nullptr && count <= UINT64_MAX / sizeof(T)) {
            const uint64_t bytes = static_cast<uint64_t>(count) * sizeof(T);
            memory = alignof(T) > 16 ? arena->AllocateAligned(bytes, alignof(T), &qmgl::kDefaultTag)
                                     : arena->Allocate(bytes, &qmgl::kDefaultTag);
        }
        if (memory == nullptr) {
            OnAllocationFailure();
            throw std::bad_alloc();
        }
        return static_cast<T*>(memory);
    }

    void deallocate(T* pointer, std::size_t /*count*/) noexcept
    {
        if (qmgl::IMemoryAllocator* arena = Getter())
            arena->Free(pointer);
    }

    template <class U>
    bool operator==(const arena_allocator<U, Getter>&) const noexcept
    {
        return true;
    }
};

// The untyped form that containers rebind to their node types.
template <ArenaGetter Getter>
using byte_allocator = arena_allocator<unsigned char, Getter>;

}  // namespace System

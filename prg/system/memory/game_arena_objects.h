// Objects of their own kind in the game arena: made with the arena's aligned
// allocation under a tag (a failed allocation reports to the allocation
// failure hook and gives null) and destroyed back into it.
//
// Thread rules: those of the game arena.
#pragma once
#include <new>
#include <utility>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/allocation_failure.h"
#include "system/memory/arenas.h"

namespace System {

// The same in any arena (null: none).
template <class T, class... Args>
T* NewInArena(qmgl::IMemoryAllocator* arena, const qmgl::S_ALLOCATION_TAG* tag, Args&&... args)
{
    void* memory = arena != nullptr ? arena->AllocateAligned(sizeof(T), alignof(T), tag) : nullptr;
    if (memory == nullptr) {
        OnAllocationFailure();
        return nullptr;
    }
    return ::new (memory) T(std::forward<Args>(args)...);
}

template <class T, class... Args>
T* NewInGameArena(const qmgl::S_ALLOCATION_TAG* tag, Args&&... args)
{
    return NewInArena<T>(get_game_allocator(), tag, std::forward<Args>(args)...);
}

// Null does nothing. T is the object's own type or a base with a virtual
// destructor.
template <class T>
void DeleteInArena(qmgl::IMemoryAllocator* arena, T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    if (arena != nullptr)
        arena->Free(object);
}

template <class T>
void DeleteInGameArena(T* object)
{
    DeleteInArena(get_game_allocator(), object);
}

}  // namespace System

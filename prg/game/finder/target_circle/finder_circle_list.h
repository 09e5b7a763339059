// The Finder's circle lists: circles made in an arena and appended to a
// list, destroyed (destructor, then the arena) all at once or as a rule
// picks them. Both Finders keep their circles this way.
//
// Thread rules: update thread only; the callers hold the layout system's
// lock while they destroy circles, whose displays the render side reads.
#pragma once
#include <cstddef>
#include <new>
#include <vector>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"

namespace Game::Player {

// A circle made in the arena and appended to its list; null without room.
template <class T, class... Args>
T* AppendCircle(std::vector<T*>* list, qmgl::IMemoryAllocator* allocator, Args... args)
{
    if (allocator == nullptr)
        return nullptr;
    void* memory = allocator->AllocateAligned(sizeof(T), alignof(T), &qmgl::kDefaultTag);
    if (memory == nullptr)
        return nullptr;
    T* circle = ::new (memory) T(args...);
    list->push_back(circle);
    return circle;
}

// Destroys the circles `lost` picks, keeping the order of the others.
template <class T, class Lost>
void RemoveCircles(std::vector<T*>* list, qmgl::IMemoryAllocator* allocator, Lost lost)
{
    size_t kept = 0;
    for (T* circle : *list) {
        if (lost(*circle)) {
            circle->~T();
            if (allocator != nullptr)
                allocator->Free(circle);
        } else {
            (*list)[kept++] = circle;
        }
    }
    list->resize(kept);
}

template <class T>
void DestroyCircles(std::vector<T*>* list, qmgl::IMemoryAllocator* allocator)
{
    RemoveCircles(list, allocator, [](const T&) { return true; });
}

}  // namespace Game::Player

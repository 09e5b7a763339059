#include "character/work/character_work_slot.h"

#include "character/character_manager.h"
#include "qmgl/core/memory_allocator.h"

namespace Character {

void ReplaceWork(CharacterObject* character, CharacterWork* work, qmgl::IMemoryAllocator* arena, const void* tag)
{
    CharacterWork* old = character->work;
    qmgl::IMemoryAllocator* oldAllocator = character->workAllocator;
    character->work = work;
    character->workAllocator = arena;
    character->workRef.work = work;
    character->workRef.tag = tag;
    if (old != nullptr) {
        old->~CharacterWork();
        if (oldAllocator != nullptr)
            oldAllocator->Free(old);
    }
}

}  // namespace Character
